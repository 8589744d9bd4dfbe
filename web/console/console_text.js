// @ts-check
// What the console's text holds besides printable characters, known once for the cursor, the keys
// and the listing reader: escape sequences, and control characters in caret notation.

// A CSI sequence (ESC [) runs through its parameter bytes to a final byte, one of 0x40 to 0x7e.
const csiBody = String.raw`\x1b\[[^\x40-\x7e]*`;
const finalByte = String.raw`[\x40-\x7e]`;
const csiAt = new RegExp(`${csiBody}${finalByte}?`, 'y');
const csiSequences = new RegExp(`${csiBody}${finalByte}`, 'g');

// The index of the last character of the CSI sequence whose ESC stands at `i`: its final byte, or
// the text's last character when the text ends inside the sequence.
export function csiEnd(text, i) {
  csiAt.lastIndex = i;
  csiAt.exec(text);
  return csiAt.lastIndex - 1;
}

// `text` without its complete CSI sequences (the screen clearing, cursor moves).
export const withoutEscapes = (text) => text.replace(csiSequences, '');

// Where in `text` the character stands that stands at `index` in `withoutEscapes(text)` (before
// any sequence that comes just there).
export function indexWithEscapes(text, index) {
  let removed = 0;
  for (const sequence of text.matchAll(csiSequences)) {
    if (sequence.index - removed >= index) {
      break;
    }
    removed += sequence[0].length;
  }
  return index + removed;
}

// A control character as a terminal echoes it: ^Z for byte 26, ^? for delete.
export const caret = (c) => `^${String.fromCharCode(c.charCodeAt(0) ^ 0x40)}`;

// `text` less what a console that keeps `lines` rows (its screen and scrollback) would scroll out
// of sight before it could be seen: the lines before the last `lines` line ends, up to the first
// escape sequence (which may change how what follows is shown). A line end stands for them, which
// leaves the cursor where they would: at the start of a fresh row.
export function withoutUnseen(text, lines) {
  let end = text.length;
  for (let counted = 0; counted <= lines; counted++) {
    end = text.lastIndexOf('\n', end - 1);
    if (end <= 0) {
      return text;
    }
  }
  const escape = text.indexOf('\x1b');
  if (escape >= 0 && escape < end) {
    end = text.lastIndexOf('\n', escape);
  }
  return end > 0 ? text.slice(end) : text;
}
