// @ts-check
// What is typed at the page's console, as a program's standard input, taken as a terminal takes
// it in the mode a shell leaves: Enter sends the line, Backspace erases, Ctrl-D on an empty
// line ends the input (after text it sends the text without a line end), Ctrl-Z sends byte 26,
// the end of the input on the Windows console and for the programs everywhere, and keys that send
// escape sequences type nothing. Keys are taken when the program reads, as many as make one line,
// and echoed then: a paste of many lines is read as a file would be, each line echoed after the
// prompt that asks for it, so that a pasted session reads like a typed one.
//
// Both inputs of a run (this, and given_input.js for a file's bytes) answer the program's reads
// the same way: `take` gives the bytes of one line at most, an empty array at the end of the
// input, or WAIT when no line is there yet, and `arrival()` is kept once `take` has something else
// to give; `prompted()` says that the program has written a prompt.
import { caret, csiEnd } from '../console/console_text.js';
import { LineEditor } from '../console/line_editor.js';
import { encodeText } from './text_codecs.js';
import { WAIT } from './wasi_calls.js';

// What the End of input control puts among the keys.
const endOfInputControl = Symbol('end of input');

export class TypedInput {
  // `screen`, the console (console_screen.js), where the keys' echo is shown.
  constructor(screen) {
    this.screen = screen;
    this.keysWaiting = []; // keys given and not yet looked at: strings, or the End of input control
    this.keyAt = 0; // how far the first of them has been looked at
    this.line = new LineEditor(screen);
    this.screenDue = false; // a key waits for the console to show all it was given
    this.ready = null; // a line sent and not yet taken whole by the program
    this.endOfInput = false; // Ctrl-D on an empty line, not yet read as the end
    this.endAfterLine = false; // the end of input is due once the line sent is read
    this.afterCarriageReturn = false; // the last key was CR, whose LF after it is the same Enter
    this.closed = false;
    this.wakers = []; // the program's wait for the next key, to be kept when it comes
  }

  // The keys `data`, as the console gives them (a key, or a whole paste).
  keys(data) {
    if (data.length > 0) {
      this.queue(data);
    }
  }

  queue(keys) {
    if (this.closed) {
      return;
    }
    this.keysWaiting.push(keys);
    // The program goes on in a task of its own, not in the one that brought the keys (a paste's
    // is long enough already).
    const wakers = this.wakers.splice(0);
    if (wakers.length > 0) {
      setTimeout(() => wakers.forEach((wake) => wake()), 0);
    }
  }

  // What is typed is shown as it is taken, after whatever the program wrote before.
  prompted() {}

  // The End of input control ends the input at once, after the line being typed, if any, as Enter
  // then Ctrl-D would (Ctrl-D alone sends a line's text without its line end).
  endInput() {
    this.queue(endOfInputControl);
  }

  // After the program: keys are no longer taken, nor echoed.
  close() {
    this.closed = true;
    this.keysWaiting = [];
  }

  arrival() {
    if (this.screenDue) {
      return this.screen.shown();
    }
    if (this.keysWaiting.length > 0 || this.ready || this.endOfInput) {
      return Promise.resolve();
    }
    return new Promise((resolve) => this.wakers.push(resolve));
  }

  take(size) {
    if (!this.ready && !this.endOfInput) {
      this.lookAtKeys();
    }
    if (this.ready) {
      const part = this.ready.subarray(0, size);
      this.ready = part.length < this.ready.length ? this.ready.subarray(part.length) : null;
      if (!this.ready && this.endAfterLine) {
        this.endAfterLine = false;
        this.endOfInput = true;
      }
      return part;
    }
    if (this.endOfInput) {
      this.endOfInput = false;
      return new Uint8Array(0);
    }
    return WAIT;
  }

  // Takes keys until a line is sent or the keys run out, or a key must know where the console's
  // cursor stands and the console has yet to show what it was given; and echoes what they draw.
  lookAtKeys() {
    let echoed = '';
    const show = (text) => {
      echoed += text;
    };
    this.screenDue = false;
    while (!this.ready && !this.endOfInput && !this.screenDue && this.keysWaiting.length > 0) {
      const data = this.keysWaiting[0];
      if (data === endOfInputControl) {
        this.keysWaiting.shift();
        if (this.line.empty) {
          this.endOfInput = true;
        } else {
          show('\r\n');
          this.send('\n');
          this.endAfterLine = true;
        }
        continue;
      }
      let i = this.keyAt;
      for (; i < data.length && !this.ready && !this.endOfInput; i++) {
        if (this.line.needsScreen(data[i]) && (echoed !== '' || !this.screen.caughtUp)) {
          this.screenDue = true;
          break;
        }
        i = this.key(data, i, show);
      }
      if (i >= data.length) {
        this.keysWaiting.shift();
        this.keyAt = 0;
      } else {
        this.keyAt = i;
      }
    }
    this.screen.write(echoed);
  }

  // The key at `data[i]`; returns the index of its last character.
  key(data, i, show) {
    const c = data[i];
    const afterCarriageReturn = this.afterCarriageReturn;
    this.afterCarriageReturn = c === '\r';
    if (c === '\n' && afterCarriageReturn) {
      return i; // CR LF, as a phone's keyboard or an input method may send Enter: one Enter
    }
    if (c === '\r' || c === '\n') {
      show('\r\n');
      this.send('\n');
    } else if (c === '\x7f' || c === '\b') {
      show(this.line.erase());
    } else if (c === '\x04') {
      if (this.line.empty) {
        this.endOfInput = true;
      } else {
        this.send('');
      }
    } else if (c === '\x1a') {
      show(caret(c));
      this.send(c);
    } else if (c === '\x1b') {
      return skipEscape(data, i);
    } else if (c === '\t' || c >= ' ') {
      const key = c === '\t' ? c : String.fromCodePoint(data.codePointAt(i));
      show(this.line.type(key));
      return i + key.length - 1;
    }
    return i;
  }

  send(ending) {
    this.ready = encodeText(this.line.take() + ending);
  }
}

// A key that sends an escape sequence (an arrow, a function key, Alt with a key) types nothing:
// CSI sequences run to their final byte, SS3 ones (F1 to F4) take one character more, and any
// other escape one. Returns the index of the sequence's last character.
function skipEscape(data, i) {
  const next = data[i + 1];
  if (next === '[') {
    return csiEnd(data, i);
  }
  if (next === 'O') {
    return Math.min(i + 2, data.length - 1);
  }
  return next === undefined ? i : i + 1;
}
