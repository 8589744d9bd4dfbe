// @ts-check
// What a program's output is as bytes, and how they are shown: text or not (UTF-16, binary), each
// byte that is no UTF-8 kept as itself, what one cannot see made visible, the line around a place,
// and where two outputs first differ.
const utf8 = new TextDecoder('utf-8');
const strict = new TextDecoder('utf-8', { fatal: true });

// The length of the UTF-8 sequence that begins at `bytes[i]`, or 0 where none does (RFC 3629).
function sequenceLength(bytes, i) {
  const b = bytes[i];
  if (b < 0x80) {
    return 1;
  }
  const [low, high, length] =
    b >= 0xc2 && b <= 0xdf
      ? [0x80, 0xbf, 2]
      : b >= 0xe0 && b <= 0xef
        ? [b === 0xe0 ? 0xa0 : 0x80, b === 0xed ? 0x9f : 0xbf, 3]
        : b >= 0xf0 && b <= 0xf4
          ? [b === 0xf0 ? 0x90 : 0x80, b === 0xf4 ? 0x8f : 0xbf, 4]
          : [0, 0, 0];
  if (length === 0 || i + length > bytes.length || bytes[i + 1] < low || bytes[i + 1] > high) {
    return 0;
  }
  for (let k = 2; k < length; k++) {
    if ((bytes[i + k] & 0xc0) !== 0x80) {
      return 0;
    }
  }
  return length;
}

// `bytes` as text, each byte that begins no UTF-8 sequence kept as itself, a code unit of its own
// (U+DC80 to U+DCFF, which no text holds alone), so that it is shown as the byte it is.
export function textKeepingBytes(bytes) {
  // Text as it should be is decoded at once; only bytes that are not are walked one by one.
  try {
    return strict.decode(bytes);
  } catch {
    // below
  }
  let text = '';
  let start = 0;
  for (let i = 0; i < bytes.length;) {
    const length = sequenceLength(bytes, i);
    if (length > 0) {
      i += length;
      continue;
    }
    text += utf8.decode(bytes.subarray(start, i)) + String.fromCharCode(0xdc00 + bytes[i]);
    start = ++i;
  }
  return text + utf8.decode(bytes.subarray(start));
}

// What kind of bytes `bytes` are, where they are not text a program of this kind writes: 'utf-16'
// (a byte-order mark, or every other byte 0), 'binary' (other bytes 0), or null. Read from the
// first 64 KiB: a byte 0 further on is shown where it differs, as any byte one cannot see.
export function encodingOf(bytes) {
  if ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff)) {
    return 'utf-16';
  }
  const zero = bytes.subarray(0, 65536).indexOf(0);
  if (zero < 0) {
    return null;
  }
  let zeros = 0;
  const sample = Math.min(bytes.length, 4096);
  for (let i = 1; i < sample; i += 2) {
    zeros += bytes[i] === 0 ? 1 : 0;
  }
  return zeros > sample / 4 ? 'utf-16' : 'binary';
}

// `text` with what one cannot see made visible, as a programmer writes it: a carriage return as
// \r, a line end as \n, a tab as \t, another control byte, or a byte that is no UTF-8
// (textKeepingBytes), as \xNN, a blank at a line's end as a middle dot, and a letter beyond ASCII
// followed by its code.
export function visible(text) {
  const escapes = { '\n': '\\n', '\r': '\\r', '\t': '\\t' };
  return Array.from(text)
    .map((c, i, all) => {
      const code = c.codePointAt(0);
      if (c === ' ') {
        return all[i + 1] === '\n' || all[i + 1] === '\r' || i === all.length - 1 ? '\u00b7' : ' ';
      }
      if (code < 32 || code === 127) {
        return escapes[c] ?? `\\x${code.toString(16).padStart(2, '0')}`;
      }
      if (code >= 0xdc80 && code <= 0xdcff) {
        return `\\x${(code - 0xdc00).toString(16)}`;
      }
      return code > 126 ? `${c}\u2009(U+${code.toString(16).toUpperCase().padStart(4, '0')})` : c;
    })
    .join('');
}

// The line of `text` around `offset`, its line end included and made visible: up to 30 characters
// before the offset and 30 after, a line cut there marked with an ellipsis.
export function lineAround(text, offset) {
  const start = text.lastIndexOf('\n', offset - 1) + 1;
  const end = text.indexOf('\n', offset);
  const stop = end < 0 ? text.length : end + 1;
  const from = Math.max(start, offset - 30);
  const to = Math.min(stop, offset + 30);
  return `${from > start ? '\u2026' : ''}${visible(text.slice(from, to))}${to < stop ? '\u2026' : ''}`;
}

// Where `a` and `b` (bytes) first differ: the length of the shorter when one begins the other. Four
// bytes at a time where both are aligned so.
export function firstDifference(a, b) {
  const shortest = Math.min(a.length, b.length);
  let at = 0;
  if (a.byteOffset % 4 === 0 && b.byteOffset % 4 === 0) {
    const words = Math.floor(shortest / 4);
    const x = new Uint32Array(a.buffer, a.byteOffset, words);
    const y = new Uint32Array(b.buffer, b.byteOffset, words);
    let w = 0;
    while (w < words && x[w] === y[w]) {
      w++;
    }
    at = w * 4;
  }
  while (at < shortest && a[at] === b[at]) {
    at++;
  }
  return at;
}
