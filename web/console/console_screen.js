// @ts-check
// What the console shows, as xterm.js holds it: the text handed to the terminal in order, a few
// pieces at a time (it parses each between the page's other work), and where its cursor stands,
// read from the terminal's own buffer once it has shown all it was given. Nothing here touches the
// page: this works on a terminal never opened in one, as the page's tests run it.
import { withoutUnseen } from './console_text.js';

const piece = 4 * 1024;
const piecesHanded = 16;
// Beyond this much text waiting, what would scroll past unseen is let go (see withoutUnseen).
const lookForUnseen = 4 * 1024 * 1024;
// How the page's terminal takes what it is given: a line end as at a terminal whose driver adds
// the carriage return; and as much of the session as fits a scrollback. The line being typed is
// reflowed with the rest when the console is resized, as nothing else redraws it.
export const terminalOptions = { convertEol: true, scrollback: 100000, reflowCursorLine: true };

export class ConsoleScreen {
  // `terminal`, an xterm.js Terminal.
  constructor(terminal) {
    this.terminal = terminal;
    this.queued = []; // texts not yet handed to the terminal, and functions that make one
    this.queuedLength = 0;
    this.handed = 0; // pieces handed and not yet parsed
    this.handing = false;
    this.waiting = []; // what waits for the terminal to have shown all it was given
    // Reflowing the cursor's line to a greater width leaves the cursor where it stood; it belongs
    // after the line's last character, where the next key is echoed.
    this.resized = terminal.onResize(() => this.writeWhenShown(() => this.toLineEnd()));
  }

  // Its listener on the terminal given back.
  dispose() {
    this.resized.dispose();
  }

  // What puts the cursor after the last character of the line it is on: that character drawn
  // again, from its cell (so that a full row leaves the next character due on the next one).
  toLineEnd() {
    const buffer = this.terminal.buffer.active;
    const cell = buffer.getNullCell();
    let y = buffer.baseY + buffer.cursorY;
    while (buffer.getLine(y + 1)?.isWrapped) {
      y++;
    }
    for (;;) {
      const line = buffer.getLine(y);
      for (let x = this.terminal.cols - 1; line && x >= 0; x--) {
        line.getCell(x, cell);
        if (cell.getWidth() > 0 && cell.getChars() !== '') {
          return `\x1b[${y - buffer.baseY + 1};${x + 1}H${cell.getChars()}`;
        }
      }
      if (!line?.isWrapped || y <= buffer.baseY) {
        return `\x1b[${Math.max(1, y - buffer.baseY + 1)};1H`;
      }
      y--;
    }
  }

  get columns() {
    return this.terminal.cols;
  }

  // Shows `text` after all written before. Gathered while the program runs and handed over once it
  // pauses, so that a paste of many lines costs the terminal a few writes, not one a line.
  write(text) {
    if (text !== '') {
      this.queue(text, text.length);
    }
  }

  // Shows `text` at the start of a row: after a line end, unless the cursor is already there.
  writeOnFreshRow(text) {
    this.writeWhenShown(() => (this.column > 0 ? '\r\n' : ''));
    this.write(text);
  }

  // Shows what `make()` gives once the terminal has shown all written before: what depends on
  // where that leaves the cursor.
  writeWhenShown(make) {
    this.queue(make, 1);
  }

  queue(item, length) {
    // Short texts are joined as they come, so that a paste's many prompts and echoes make a few
    // pieces, not an entry each.
    const last = this.queued.length - 1;
    if (typeof item === 'string' && typeof this.queued[last] === 'string' && this.queued[last].length < piece) {
      this.queued[last] += item;
    } else {
      this.queued.push(item);
    }
    this.queuedLength += length;
    if (!this.handing) {
      this.handing = true;
      queueMicrotask(() => {
        this.handing = false;
        this.handOver();
      });
    }
  }

  get caughtUp() {
    return !this.handing && this.handed === 0 && this.queuedLength === 0;
  }

  // A promise kept once the terminal has shown all it was given.
  shown() {
    return this.caughtUp ? Promise.resolve() : new Promise((resolve) => this.waiting.push(resolve));
  }

  // Drops what is still to be shown; the terminal is reset once it has shown what it was handed.
  reset() {
    this.queued = [];
    this.queuedLength = 0;
    this.write('\x1bc');
  }

  handOver() {
    if (this.queuedLength > lookForUnseen && this.queued.every((item) => typeof item === 'string')) {
      const text = withoutUnseen(this.queued.join(''), this.terminal.options.scrollback + this.terminal.rows);
      this.queued = [text];
      this.queuedLength = text.length;
    }
    while (this.handed < piecesHanded && this.queuedLength > 0) {
      if (typeof this.queued[0] === 'function') {
        if (this.handed > 0) {
          return; // made once all before it is shown
        }
        this.queued[0] = this.queued[0]();
        this.queuedLength += this.queued[0].length - 1;
        if (this.queued[0] === '') {
          this.queued.shift();
          continue;
        }
      }
      // A piece of as many of the first texts as fit whole, or of the first one cut.
      let taken = 0;
      let length = 0;
      while (
        taken < this.queued.length &&
        typeof this.queued[taken] === 'string' &&
        length + this.queued[taken].length <= piece
      ) {
        length += this.queued[taken++].length;
      }
      let text;
      if (taken === 0) {
        text = this.queued[0].slice(0, piece);
        this.queued[0] = this.queued[0].slice(piece);
      } else {
        text = this.queued.splice(0, taken).join('');
      }
      this.queuedLength -= text.length;
      this.handed++;
      this.terminal.write(text, () => {
        this.handed--;
        this.handOver();
      });
    }
    if (this.caughtUp) {
      for (const resolve of this.waiting.splice(0)) {
        resolve();
      }
    }
  }

  // The cursor's column (the columns' count when the row is full and the next character is due on
  // the next row); only once the terminal has caught up.
  get column() {
    return this.terminal.buffer.active.cursorX;
  }

  // Where `text`, the last thing shown before the cursor, begins on the screen: its row and column
  // (from 1, as a cursor move takes them), and what else of the cell it begins in (a combining mark
  // joins the character before it). Read back from the terminal's cells, so that it holds however
  // the text's characters were drawn (wide, combined) and the rows wrapped or reflowed. Only once
  // the terminal has caught up; null when the text is not all there.
  startOf(text) {
    const buffer = this.terminal.buffer.active;
    const cell = buffer.getNullCell();
    let y = buffer.baseY + buffer.cursorY;
    let x = buffer.cursorX;
    let rest = text;
    let before = '';
    while (rest !== '') {
      if (x === 0) {
        if (!buffer.getLine(y)?.isWrapped) {
          return null;
        }
        y--;
        x = this.terminal.cols;
      }
      x--;
      buffer.getLine(y)?.getCell(x, cell);
      const chars = cell.getChars();
      if (cell.getWidth() === 0 || chars === '') {
        continue; // the right half of a wide character, or the room a wide one left at a row's end
      }
      if (rest.endsWith(chars)) {
        rest = rest.slice(0, -chars.length);
      } else if (chars.endsWith(rest)) {
        before = chars.slice(0, -rest.length);
        rest = '';
      } else {
        return null;
      }
    }
    const row = y - buffer.baseY + 1;
    return row >= 1 ? { row, column: x + 1, before } : null;
  }

  // The terminal's text as shown: the rows as lines, a row that continues a wrapped line joining it.
  text() {
    const rows = this.terminal.buffer.active;
    return Array.from({ length: rows.length }, (_, i) => rows.getLine(i))
      .map((row, i) => (i > 0 && row.isWrapped ? '' : '\n') + row.translateToString(true))
      .join('')
      .slice(1)
      .replace(/\n+$/, '');
  }
}
