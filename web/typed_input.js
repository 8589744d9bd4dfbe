// What is typed at the page's console, taken as a terminal in the mode a shell leaves takes it:
// Enter sends the line, Backspace erases, Ctrl-D on an empty line ends the input (after text it
// sends the text without a line end), Ctrl-Z sends byte 26, the end of the input on the Windows
// console and for the programs everywhere, and keys that send escape sequences type nothing.
//
// Keys are taken when the program reads, as many as make one line, and echoed then: a paste of
// many lines is read as a file would be, each line echoed after the prompt that asks for it, so
// that a pasted session reads like a typed one. Nothing here looks at a key twice, so a paste costs
// time in proportion to its size.

const tabStop = 8;

// The columns a character takes on the console: two for the wide ones of East Asian scripts and
// for emoji, one for the rest.
export function cellWidth(c) {
  const code = c.codePointAt(0);
  const wide = (code >= 0x1100 && code <= 0x115f) || (code >= 0x2e80 && code <= 0xa4cf && code !== 0x303f) ||
    (code >= 0xac00 && code <= 0xd7a3) || (code >= 0xf900 && code <= 0xfaff) || (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) || (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x1f300 && code <= 0x1f64f) || (code >= 0x1f900 && code <= 0x1f9ff) || (code >= 0x20000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

// Where the console's cursor stands, followed through everything written to it: its column, and
// whether the row is full with the next character due on the next row (the terminal's pending
// wrap). Knows the few controls the programs and the echo write.
export class CursorColumn {
  constructor(columns) {
    this.columns = columns;
    this.column = 0;
    this.full = false;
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
      if (c === '\r' || c === '\n') {
        this.column = 0;
        this.full = false;
      } else if (c === '\b') {
        this.column = Math.max(0, this.column - (this.full ? 0 : 1));
        this.full = false;
      } else if (c === '\x1b' && text[i + 1] === '[') {
        let end = i + 2;
        while (end < text.length && !(text.charCodeAt(end) >= 0x40 && text.charCodeAt(end) <= 0x7e)) {
          end++;
        }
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
    }
    this.full = false;
    this.column += width;
    if (this.column >= this.columns) {
      this.column = this.columns - 1;
      this.full = true;
    }
  }
}

export class TypedInput {
  // `echo(text)` shows on the console what the keys draw there; `cursor`, a CursorColumn, follows
  // what the console shows: the owner of the console advances it for everything else, and this
  // input for its echo.
  constructor(echo, cursor) {
    this.echo = echo;
    this.cursor = cursor;
    this.keysWaiting = [];   // keys given and not yet looked at, as strings
    this.keyAt = 0;          // how far the first of them has been looked at
    this.items = [];         // the line being typed: what each key put there, and what it shows
    this.start = null;       // where the line began on the console: its column
    this.ready = null;       // a line sent and not yet taken whole by the program
    this.endOfInput = false; // Ctrl-D on an empty line, not yet read as the end
    this.closed = false;
    this.waiting = [];
    this.encoder = new TextEncoder();
  }

  // The keys `data`, as the console gives them (a key, or a whole paste).
  keys(data) {
    if (this.closed || data.length === 0) {
      return;
    }
    this.keysWaiting.push(data);
    this.wake();
  }

  // The end-of-input control: what Ctrl-D does.
  endInput() {
    this.keys('\x04');
  }

  // After the program: keys are no longer taken, nor echoed.
  close() {
    this.closed = true;
    this.keysWaiting = [];
  }

  wake() {
    for (const resolve of this.waiting.splice(0)) {
      resolve();
    }
  }

  arrival() {
    if (this.keysWaiting.length > 0 || this.ready || this.endOfInput) {
      return Promise.resolve();
    }
    return new Promise((resolve) => this.waiting.push(resolve));
  }

  // For the program: the bytes of the line sent (at most `size`), an empty array at the end of the
  // input, or null when no line is there yet.
  take(size) {
    if (!this.ready && !this.endOfInput) {
      this.lookAtKeys();
    }
    if (this.ready) {
      const part = this.ready.subarray(0, size);
      this.ready = part.length < this.ready.length ? this.ready.subarray(part.length) : null;
      return part;
    }
    if (this.endOfInput) {
      this.endOfInput = false;
      return new Uint8Array(0);
    }
    return null;
  }

  // Takes keys until a line is sent or the keys run out, and echoes what they draw.
  lookAtKeys() {
    let shown = '';
    const show = (text) => {
      shown += text;
      this.cursor.advance(text);
    };
    while (!this.ready && !this.endOfInput && this.keysWaiting.length > 0) {
      const data = this.keysWaiting[0];
      let i = this.keyAt;
      for (; i < data.length && !this.ready && !this.endOfInput; i++) {
        i = this.key(data, i, show);
      }
      if (i >= data.length) {
        this.keysWaiting.shift();
        this.keyAt = 0;
      } else {
        this.keyAt = i;
      }
    }
    if (shown) {
      this.echo(shown);
    }
  }

  // The key at `data[i]`; returns the index of its last character.
  key(data, i, show) {
    const c = data[i];
    if (c === '\r' || c === '\n') {
      show('\r\n');
      this.send('\n');
    } else if (c === '\x7f' || c === '\b') {
      this.erase(show);
    } else if (c === '\x04') {
      if (this.items.length === 0) {
        this.endOfInput = true;
      } else {
        this.send('');
      }
    } else if (c === '\x1a') {
      show('^Z');
      this.send('\x1a');
    } else if (c === '\x1b') {
      return skipEscape(data, i);
    } else if (c === '\t' || c >= ' ') {
      const key = c === '\t' ? c : String.fromCodePoint(data.codePointAt(i));
      this.type(key, show);
      return i + key.length - 1;
    }
    return i;
  }

  type(key, show) {
    if (this.items.length === 0) {
      // On a full row the line begins at the start of the next one, where its first key goes.
      this.start = { column: this.cursor.full ? 0 : this.cursor.column };
    }
    // A tab shows as the blanks up to the next tab stop, which Backspace then erases together.
    const column = this.cursor.full ? 0 : this.cursor.column;
    const shows = key === '\t'
      ? ' '.repeat(Math.max(1, Math.min(tabStop - (column % tabStop), this.cursor.columns - column)))
      : key;
    this.items.push({ key, shows });
    show(shows);
  }

  // Erases the last key's mark: back to where the line began, clear from there on, and the line
  // drawn again without it, which holds across a row the line wrapped onto.
  erase(show) {
    if (this.items.length === 0) {
      return;
    }
    const rows = this.rowsFromStart();
    this.items.pop();
    let redraw = rows > 0 ? `\x1b[${rows}A` : '';
    redraw += '\r' + (this.start.column > 0 ? `\x1b[${this.start.column}C` : '') + '\x1b[J';
    show(redraw);
    show(this.items.map((item) => item.shows).join(''));
  }

  // How many rows below the line's start the cursor stands.
  rowsFromStart() {
    let rows = 0;
    let column = this.start.column;
    let full = false;
    for (const item of this.items) {
      for (const ch of item.shows) {
        const width = cellWidth(ch);
        if (full || column + width > this.cursor.columns) {
          rows++;
          column = 0;
        }
        full = false;
        column += width;
        if (column >= this.cursor.columns) {
          column = this.cursor.columns - 1;
          full = true;
        }
      }
    }
    return rows;
  }

  send(ending) {
    const line = this.items.map((item) => item.key).join('') + ending;
    // Most lines are a few ASCII characters, which need no encoder.
    if (line.length <= 256 && /^[\x00-\x7f]*$/.test(line)) {
      this.ready = Uint8Array.from(line, (c) => c.charCodeAt(0));
    } else {
      this.ready = this.encoder.encode(line);
    }
    this.items = [];
  }
}

// A key that sends an escape sequence (an arrow, a function key, Alt with a key) types nothing:
// CSI sequences run to their final byte, SS3 ones (F1 to F4) take one character more, and any
// other escape one. Returns the index of the sequence's last character.
function skipEscape(data, i) {
  const next = data[i + 1];
  if (next === '[') {
    let end = i + 2;
    while (end < data.length && !(data.charCodeAt(end) >= 0x40 && data.charCodeAt(end) <= 0x7e)) {
      end++;
    }
    return Math.min(end, data.length - 1);
  }
  if (next === 'O') {
    return Math.min(i + 2, data.length - 1);
  }
  return next === undefined ? i : i + 1;
}
