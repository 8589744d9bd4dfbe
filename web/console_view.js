// @ts-check
// The page's console: xterm.js, sized to the page, with the keys as at a terminal where the
// browser has its own use for them, and the text it shows.
import { withoutUnseen } from './console_text.js';
import { Terminal } from './xterm/xterm.js';

const fontSize = 14;
// The console is handed what it shows in pieces, a few at a time, and parses each between the
// page's other work; the rest waits here, where what would only scroll past unseen can be let go.
const consolePiece = 16 * 1024;
const piecesHanded = 8;
const scrollback = 100000;
const lookForUnseen = 4 * 1024 * 1024;
export const fontFamily = 'ui-monospace, monospace';

export class ConsoleView {
  // In `element`; `keys(data)` takes what is typed or pasted.
  constructor(element, keys) {
    this.element = element;
    this.terminal = new Terminal({
      cols: 80,
      rows: 24,
      fontSize,
      fontFamily,
      convertEol: true,
      cursorBlink: true,
      scrollback,
      screenReaderMode: true,
    });
    this.terminal.open(element);
    this.queued = []; // text not yet handed to the console
    this.queuedLength = 0;
    this.handed = 0; // pieces handed and not yet parsed
    this.handing = false;
    this.fit();
    window.addEventListener('resize', () => this.fit());
    this.terminal.attachCustomKeyEventHandler((event) => this.consoleTakes(event));
    this.terminal.onData(keys);
    this.takeTextWithoutKeys(keys);
  }

  // As many columns as fit, 80 at most, so that a phone never scrolls sideways (longer lines wrap);
  // as many rows as fit the window, 24 at most, so that the line being typed is always in view.
  fit() {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${fontSize}px ${fontFamily}`;
    const cell = context.measureText('W').width;
    const padding = 12;
    const room = document.querySelector('main').clientWidth - padding;
    const cols = Math.max(20, Math.min(80, Math.floor(room / cell)));
    const screen = this.element.querySelector('.xterm-screen');
    const rowHeight = screen && screen.clientHeight > 0 ? screen.clientHeight / this.terminal.rows : fontSize * 1.2;
    const rows = Math.max(4, Math.min(24, Math.floor((window.innerHeight - 2 * padding) / rowHeight)));
    if (cols !== this.terminal.cols || rows !== this.terminal.rows) {
      this.terminal.resize(cols, rows);
    }
  }

  // Tab and Shift+Tab move to the next control; Ctrl+V and Ctrl+Shift+V paste; Ctrl+C copies when
  // text is selected (without a selection it reaches the program as an interrupt). False for a key
  // the console leaves to the browser.
  consoleTakes(event) {
    const key = event.key.toLowerCase();
    const command = event.ctrlKey || event.metaKey;
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      return false;
    }
    if (command && key === 'v') {
      return false;
    }
    if (command && key === 'c' && (event.shiftKey || this.terminal.hasSelection())) {
      // The browser's own copy reaches xterm's selection in some engines only (not WebKit's).
      if (event.type === 'keydown' && this.terminal.hasSelection()) {
        navigator.clipboard?.writeText(this.terminal.getSelection()).catch(() => {});
      }
      return false;
    }
    return true;
  }

  // Text that arrives with no key behind it (an input method inserting a character, a phone's
  // on-screen keyboard, whose keys are unidentified) comes as an input event alone, which xterm
  // leaves to the page in screen-reader mode.
  takeTextWithoutKeys(keys) {
    let keyBehind = false;
    const area = this.element.querySelector('textarea');
    area.addEventListener(
      'keydown',
      (event) => {
        keyBehind = event.key !== 'Unidentified' && event.keyCode !== 229;
      },
      true,
    );
    area.addEventListener(
      'keyup',
      () => {
        keyBehind = false;
      },
      true,
    );
    area.addEventListener('input', (event) => {
      if (event.inputType === 'insertText' && event.data && !keyBehind) {
        keys(event.data);
      }
      keyBehind = false;
    });
  }

  // Shows `text` after all written before. Gathered while the program runs and handed over once it
  // pauses, so that a paste of many lines costs the console a few writes, not one a line.
  write(text) {
    this.queued.push(text);
    this.queuedLength += text.length;
    if (!this.handing) {
      this.handing = true;
      queueMicrotask(() => {
        this.handing = false;
        this.handOver();
      });
    }
  }

  get writesPending() {
    return this.handed + this.queuedLength;
  }

  // Drops what is still to be shown; the console is reset once it has shown what it was handed.
  reset() {
    this.queued = [];
    this.queuedLength = 0;
    this.write('\x1bc');
  }

  handOver() {
    if (this.queuedLength > lookForUnseen) {
      const text = withoutUnseen(this.queued.join(''), scrollback + this.terminal.rows);
      this.queued = [text];
      this.queuedLength = text.length;
    }
    while (this.handed < piecesHanded && this.queuedLength > 0) {
      // A piece of at most consolePiece characters, of as many of the first texts as fit whole,
      // or of the first one cut.
      let taken = 0;
      let length = 0;
      while (taken < this.queued.length && length + this.queued[taken].length <= consolePiece) {
        length += this.queued[taken++].length;
      }
      let piece;
      if (taken === 0) {
        piece = this.queued[0].slice(0, consolePiece);
        this.queued[0] = this.queued[0].slice(consolePiece);
      } else {
        piece = this.queued.splice(0, taken).join('');
      }
      this.queuedLength -= piece.length;
      this.handed++;
      this.terminal.write(piece, () => {
        this.handed--;
        this.handOver();
      });
    }
  }

  // The console's text as shown: the rows as lines, a row that continues a wrapped line joining it.
  text() {
    const rows = this.terminal.buffer.active;
    return Array.from({ length: rows.length }, (_, i) => rows.getLine(i))
      .map((row, i) => (i > 0 && row.isWrapped ? '' : '\n') + row.translateToString(true))
      .join('')
      .slice(1)
      .replace(/\n+$/, '');
  }
}
