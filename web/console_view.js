// @ts-check
// The page's console: xterm.js, sized to the page, with the keys as at a terminal where the
// browser has its own use for them; what it shows is its `screen` (console_screen.js).
import { ConsoleScreen, terminalOptions } from './console_screen.js';
import { Terminal } from './xterm/xterm.js';

const fontSize = 14;
export const fontFamily = 'ui-monospace, monospace';
// The window in which the tree stands beside the console, as page.css lays it out.
const besideQuery = '(min-width: 800px)';

export class ConsoleView {
  // In `element`; `keys(data)` takes what is typed or pasted; `strings`, xterm's own words
  // (promptLabel, tooMuchOutput) in the page's language.
  constructor(element, keys, strings) {
    this.element = element;
    Object.assign(Terminal.strings, strings);
    this.terminal = new Terminal({
      cols: 80,
      rows: 24,
      fontSize,
      fontFamily,
      ...terminalOptions,
      cursorBlink: true,
      screenReaderMode: true,
    });
    this.terminal.open(element);
    this.screen = new ConsoleScreen(this.terminal);
    /** @type {((beside: boolean) => void) | null} what else fits the window with the console */
    this.onFit = null;
    this.fit();
    window.addEventListener('resize', () => this.fit());
    this.terminal.attachCustomKeyEventHandler((event) => this.consoleTakes(event));
    this.terminal.onData(keys);
    this.takeTextWithoutKeys(keys);
  }

  // As many columns as fit, 80 at most, so that a phone never scrolls sideways (longer lines wrap);
  // as many rows as fit the window, 24 at most, so that the line being typed is always in view.
  // Where the tree stands beside the console (page.css: a window 800 pixels wide or more), the
  // console takes a little over half the width, and its rows end at the window's bottom, so that
  // the prompt and the tree are in view together on a projector: the programs' lines are under 60
  // columns.
  fit() {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${fontSize}px ${fontFamily}`;
    const cell = context.measureText('W').width;
    const padding = 12;
    const beside = window.matchMedia?.(besideQuery).matches ?? false;
    const room = document.querySelector('main').clientWidth * (beside ? 0.56 : 1) - padding;
    const cols = Math.max(20, Math.min(80, Math.floor(room / cell)));
    const screen = this.element.querySelector('.xterm-screen');
    const rowHeight = screen && screen.clientHeight > 0 ? screen.clientHeight / this.terminal.rows : fontSize * 1.2;
    const top = beside ? this.element.getBoundingClientRect().top + window.scrollY : 0;
    const rows = Math.max(4, Math.min(24, Math.floor((window.innerHeight - top - 2 * padding) / rowHeight)));
    if (cols !== this.terminal.cols || rows !== this.terminal.rows) {
      this.terminal.resize(cols, rows);
    }
    this.onFit?.(beside);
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
    // xterm takes a paste's text from the event; the browser's own insertion of it into xterm's
    // hidden text area, which follows unless refused, costs a second for a long paste.
    area.addEventListener('paste', (event) => event.preventDefault());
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
}
