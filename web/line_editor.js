// @ts-check
// The line being typed at the console, before Enter sends it: each key with what it shows, a tab
// as the blanks up to the next tab stop, and Backspace, which erases the last key's mark however
// the line has wrapped.
import { CursorColumn } from './cursor.js';

const tabStop = 8;

export class LineEditor {
  // `cursor`, a CursorColumn, follows what the console shows.
  constructor(cursor) {
    this.cursor = cursor;
    this.items = []; // what each key put in the line, and what it shows
    this.startColumn = 0; // where the line began on the console
  }

  get empty() {
    return this.items.length === 0;
  }

  // Types `key` (one character, or a tab); gives what it shows.
  type(key) {
    // On a full row the line begins at the start of the next one, where its first key goes.
    const column = this.cursor.full ? 0 : this.cursor.column;
    if (this.items.length === 0) {
      this.startColumn = column;
    }
    const shows =
      key === '\t'
        ? ' '.repeat(Math.max(1, Math.min(tabStop - (column % tabStop), this.cursor.columns - column)))
        : key;
    this.items.push({ key, shows });
    return shows;
  }

  // Erases the last key; gives what redraws the line without it: back to where the line began,
  // clear from there on, and the line drawn again, which holds across a row the line wrapped onto.
  erase() {
    if (this.items.length === 0) {
      return '';
    }
    // How many rows below the line's start the cursor stands: the line followed again from there.
    const fromStart = new CursorColumn(this.cursor.columns, this.startColumn);
    for (const item of this.items) {
      fromStart.advance(item.shows);
    }
    const rows = fromStart.wraps;
    this.items.pop();
    const up = rows > 0 ? `\x1b[${rows}A` : '';
    const across = this.startColumn > 0 ? `\x1b[${this.startColumn}C` : '';
    return `${up}\r${across}\x1b[J${this.items.map((item) => item.shows).join('')}`;
  }

  // The line's text, which leaves the editor empty.
  take() {
    const text = this.items.map((item) => item.key).join('');
    this.items = [];
    return text;
  }
}
