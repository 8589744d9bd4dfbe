// @ts-check
// The line being typed at the console, before Enter sends it: each key with what it shows, a tab
// as the blanks up to the next tab stop, and Backspace, which erases the last key's mark however
// the line has wrapped. Where the cursor stands, and how wide each character was drawn, is read
// from the console (console_screen.js), which must have shown all it was given: see `needsScreen`.

const tabStop = 8;

export class LineEditor {
  // `screen`: the console, a ConsoleScreen.
  constructor(screen) {
    this.screen = screen;
    this.items = []; // what each key put in the line, and what it shows
  }

  get empty() {
    return this.items.length === 0;
  }

  // Whether typing `key` reads where the console's cursor stands.
  needsScreen(key) {
    return key === '\t' || ((key === '\x7f' || key === '\b') && !this.empty);
  }

  // Types `key` (one character, or a tab); gives what it shows.
  type(key) {
    let shows = key;
    if (key === '\t') {
      const { columns } = this.screen;
      // On a full row the next character goes at the start of the next one.
      const column = this.screen.column >= columns ? 0 : this.screen.column;
      shows = ' '.repeat(Math.max(1, Math.min(tabStop - (column % tabStop), columns - column)));
    }
    this.items.push({ key, shows });
    return shows;
  }

  // Erases the last key; gives what redraws the line without it: back to where the line began on
  // the console, clear from there on, and the line drawn again.
  erase() {
    if (this.items.length === 0) {
      return '';
    }
    const start = this.screen.startOf(this.items.map((item) => item.shows).join(''));
    this.items.pop();
    const rest = this.items.map((item) => item.shows).join('');
    if (start === null) {
      return `\r\x1b[K${rest}`; // the line's start scrolled out of the console: this row alone
    }
    return `\x1b[${start.row};${start.column}H\x1b[J${start.before}${rest}`;
  }

  // The line's text, which leaves the editor empty.
  take() {
    const text = this.items.map((item) => item.key).join('');
    this.items = [];
    return text;
  }
}
