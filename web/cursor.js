// @ts-check
// Where the console's cursor stands, followed through everything written to it: its column, and
// whether the row is full with the next character due on the next row (the terminal's pending
// wrap). Knows the few controls the programs and the echo write.
import { csiEnd } from './console_text.js';

// The columns a character takes on the console: two for the wide ones of East Asian scripts and
// for emoji, one for the rest.
export function cellWidth(c) {
  const code = c.codePointAt(0);
  const wide =
    (code >= 0x1100 && code <= 0x115f) ||
    (code >= 0x2e80 && code <= 0xa4cf && code !== 0x303f) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x1f300 && code <= 0x1f64f) ||
    (code >= 0x1f900 && code <= 0x1f9ff) ||
    (code >= 0x20000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

export class CursorColumn {
  // A cursor on a console `columns` wide, at `column` of its row.
  constructor(columns, column = 0) {
    this.columns = columns;
    this.column = column;
    this.full = false;
    this.wraps = 0; // how many times a character has gone on to the next row
  }

  advance(text) {
    // Only what follows the last line end or carriage return can move the cursor from the margin.
    const lineEnd = Math.max(text.lastIndexOf('\n'), text.lastIndexOf('\r'));
    if (lineEnd >= 0) {
      this.column = 0;
      this.full = false;
    }
    for (let i = lineEnd + 1; i < text.length; i++) {
      const c = text[i];
      if (c === '\b') {
        this.column = Math.max(0, this.column - (this.full ? 0 : 1));
        this.full = false;
      } else if (c === '\x1b' && text[i + 1] === '[') {
        const end = csiEnd(text, i);
        const n = Number(text.slice(i + 2, end)) || 1;
        if (text[end] === 'C') {
          this.column = Math.min(this.columns - 1, this.column + n);
          this.full = false;
        } else if (text[end] === 'H' || text[end] === 'G') {
          this.column = text[end] === 'G' ? Math.min(this.columns - 1, n - 1) : 0;
          this.full = false;
        }
        i = end;
      } else if (c >= ' ') {
        const ch = String.fromCodePoint(text.codePointAt(i));
        i += ch.length - 1;
        this.place(cellWidth(ch));
      }
    }
  }

  // A character of `width` columns written at the cursor.
  place(width) {
    if (this.full || this.column + width > this.columns) {
      this.column = 0;
      this.wraps++;
    }
    this.full = false;
    this.column += width;
    if (this.column >= this.columns) {
      this.column = this.columns - 1;
      this.full = true;
    }
  }
}
