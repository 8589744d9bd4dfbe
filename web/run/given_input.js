// @ts-check
// A file's bytes (or a link's session) as a program's standard input; see typed_input.js for what
// both inputs of a run answer.
import { caret } from '../console/console_text.js';
import { Utf8Stream } from './text_codecs.js';

// Input given whole, read as `program < file` reads it: a line at a time. Keys are not taken. Each
// line is shown on the console after the prompt that asks for it, as a typed line would be, even
// when the program read it before (a program looks at the first bytes of a file before it clears
// the screen): as read, its controls in caret notation (^Z), carriage returns left out.
export class GivenInput {
  constructor(bytes, show) {
    this.bytes = bytes;
    this.at = 0;
    this.show = show;
    this.decoder = new Utf8Stream();
    this.unshown = ''; // what the program has read and the console not yet shown
    this.owed = 0; // prompts whose line the console has not yet shown
  }

  take(size) {
    const lineEnd = this.bytes.indexOf(10, this.at);
    const end = Math.min(lineEnd < 0 ? this.bytes.length : lineEnd + 1, this.at + size);
    const part = this.bytes.subarray(this.at, end);
    this.at = end;
    if (part.length > 0) {
      this.unshown += this.decoder
        .decode(part)
        .replace(/\r/g, '')
        .replace(/[\x00-\x08\x0b-\x1f\x7f]/g, caret);
      this.showOwed();
    }
    return part;
  }

  // The program has written a prompt: the line it reads is shown after it.
  prompted() {
    this.owed++;
    this.showOwed();
  }

  showOwed() {
    while (this.owed > 0 && this.unshown !== '') {
      const lineEnd = this.unshown.indexOf('\n');
      if (lineEnd < 0) {
        this.show(this.unshown); // a line read in parts, or the input's last, without a line end
        this.unshown = '';
        return;
      }
      this.show(this.unshown.slice(0, lineEnd + 1));
      this.unshown = this.unshown.slice(lineEnd + 1);
      this.owed--;
    }
  }

  arrival() {
    return Promise.resolve();
  }

  keys() {}

  endInput() {
    this.at = this.bytes.length;
  }

  close() {}
}
