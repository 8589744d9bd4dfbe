// What is typed at the page's console, taken as a terminal in the mode a shell leaves takes it:
// each key echoes, Backspace erases, Enter sends the line, Ctrl-D on an empty line ends the input
// (after text it sends the text without a line end), and Ctrl-Z sends byte 26, the end of the
// input on the Windows console and for the programs everywhere. A paste is taken as the same keys
// typed one after another, so many lines feed the program in order, as a file would.
export class TypedInput {
  // `echo(text)` shows on the console what the keys draw there.
  constructor(echo) {
    this.echo = echo;
    this.line = '';
    this.sent = []; // byte arrays sent and not yet taken by the program
    this.ended = false;
    this.waiting = [];
    this.encoder = new TextEncoder();
  }

  send(text) {
    this.sent.push(this.encoder.encode(text));
    this.wake();
  }

  end() {
    this.ended = true;
    this.wake();
  }

  wake() {
    for (const resolve of this.waiting.splice(0)) {
      resolve();
    }
  }

  // The keys `data`, as the console gives them (a key, or a whole paste).
  keys(data) {
    let shown = '';
    for (let i = 0; i < data.length; i++) {
      const c = data[i];
      if (c === '\r' || c === '\n') {
        shown += '\r\n';
        this.send(this.line + '\n');
        this.line = '';
      } else if (c === '\x7f' || c === '\b') {
        if (this.line.length > 0) {
          const chars = Array.from(this.line);
          chars.pop();
          this.line = chars.join('');
          shown += '\b \b';
        }
      } else if (c === '\x04') {
        if (this.line.length === 0) {
          this.end();
        } else {
          this.send(this.line);
          this.line = '';
        }
      } else if (c === '\x1a') {
        shown += '^Z';
        this.send(this.line + '\x1a');
        this.line = '';
      } else if (c === '\x1b') {
        // A key that sends an escape sequence (an arrow, a function key) types nothing.
        while (i + 1 < data.length && !/[A-Za-z~]/.test(data[i + 1])) {
          i++;
        }
        i++;
      } else if (c >= ' ' || c === '\t') {
        this.line += c;
        shown += c;
      }
    }
    if (shown) {
      this.echo(shown);
    }
  }

  // For the program: the bytes sent (at most `size`), an empty array at the end of the input, or
  // null when nothing has been sent yet.
  take(size) {
    if (this.sent.length === 0) {
      return this.ended ? new Uint8Array(0) : null;
    }
    // As much as fits, across sends: a paste makes many at once.
    const parts = [];
    let total = 0;
    while (this.sent.length > 0 && total < size) {
      const part = this.sent[0].subarray(0, size - total);
      if (part.length === this.sent[0].length) {
        this.sent.shift();
      } else {
        this.sent[0] = this.sent[0].subarray(part.length);
      }
      parts.push(part);
      total += part.length;
    }
    if (parts.length === 1) {
      return parts[0];
    }
    const joined = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      joined.set(part, at);
      at += part.length;
    }
    return joined;
  }

  arrival() {
    if (this.sent.length > 0 || this.ended) {
      return Promise.resolve();
    }
    return new Promise((resolve) => this.waiting.push(resolve));
  }
}
