// @ts-check
// The page's console: xterm.js, sized to the page, with the keys as at a terminal where the
// browser has its own use for them; what it shows is its `screen` (console_screen.js).
import { Listeners } from '../browser/listeners.js';
import { ConsoleScreen, terminalOptions } from './console_screen.js';
import { Terminal } from '../xterm/xterm.js';

export const fontFamily = 'ui-monospace, monospace';
// The windows in which the tree stands beside the console, as page.css lays them out: a wide one,
// and a phone held sideways.
const besideQuery = '(min-width: 800px), (min-width: 560px) and (max-height: 500px)';
// A phone's window, or one as small, where the page scrolls to the console when it takes the keys.
const smallQuery = '(max-width: 799px), (max-height: 500px)';
const matches = (query) => window.matchMedia?.(query).matches ?? false;

// Where the console stands in the window: `beside` the tree or above it, on a `small` screen or not.
export function consoleLayout() {
  return { beside: matches(besideQuery), small: matches(smallQuery) };
}

export class ConsoleView {
  // In `element`; `keys(data)` takes what is typed or pasted; `strings`, xterm's own words
  // (promptLabel, tooMuchOutput) in the page's language.
  constructor(element, keys, strings) {
    this.element = element;
    Object.assign(Terminal.strings, strings);
    this.terminal = new Terminal({
      cols: 80,
      rows: 24,
      fontSize: 14,
      fontFamily,
      ...terminalOptions,
      cursorBlink: true,
      screenReaderMode: true,
    });
    this.terminal.open(element);
    this.screen = new ConsoleScreen(this.terminal);
    /** @type {((layout: { beside: boolean, small: boolean, top: number }) => void) | null} what else
     * fits the window with the console; `top`, where the window's top stands in the page as the
     * console is used */
    this.onFit = null;
    this.listeners = new Listeners();
    this.listeners.add(this.screen);
    this.fit();
    this.listeners.on(window, 'resize', () => this.fit());
    this.terminal.attachCustomKeyEventHandler((event) => this.consoleTakes(event));
    this.listeners.add(this.terminal.onData(keys));
    this.takeTextWithoutKeys(keys);
    this.keepCaretInView();
  }

  // Every listener of the console given back, and the terminal with them.
  dispose() {
    this.listeners.dispose();
    this.terminal.dispose();
  }

  // A new run's console. What the screen reader was given of the run before goes with it (xterm.js
  // reads its live region whole when it grows, and clears it only on a key or a blur): the new
  // program's first prompt is read alone.
  reset() {
    this.screen.reset();
    this.screen.writeWhenShown(() => {
      const spoken = this.element.querySelector('.live-region');
      if (spoken) {
        spoken.textContent = '';
      }
      return '';
    });
  }

  // Where the window's top stands in the page while the console is used: on a small screen the page
  // scrolls to the console's top when it takes the keys (see keepCaretInView).
  usedFrom(small) {
    return small ? this.element.getBoundingClientRect().top + window.scrollY - 4 : 0;
  }

  // The line being typed stays in view: on a small screen the page scrolls to the console when the
  // console takes the keys, and the tree stands below it or beside it; and whenever the cursor
  // leaves the visible part of the window (the visual viewport, above a phone's on-screen
  // keyboard), after a listing or as the keyboard opens, the page scrolls to it.
  keepCaretInView() {
    const area = this.element.querySelector('textarea');
    const on = this.listeners.on.bind(this.listeners);
    on(area, 'focus', () => {
      const { small } = consoleLayout();
      if (small && Math.abs(window.scrollY - this.usedFrom(true)) > 1) {
        window.scrollTo({ top: this.usedFrom(true) });
      }
    });
    let due = false;
    const look = () => {
      due = false;
      if (document.activeElement !== area) {
        return;
      }
      const caret = area.getBoundingClientRect();
      const seen = window.visualViewport ?? { offsetTop: 0, height: window.innerHeight };
      const margin = 8;
      const below = caret.bottom + margin - (seen.offsetTop + seen.height);
      const above = seen.offsetTop - (caret.top - margin);
      if (below > 0 || above > 0) {
        window.scrollBy({ top: below > 0 ? below : -above });
      }
    };
    const soon = () => {
      if (!due) {
        due = true;
        requestAnimationFrame(look);
      }
    };
    this.listeners.add(this.terminal.onCursorMove(soon));
    if (window.visualViewport) {
      on(window.visualViewport, 'resize', soon);
    }
  }

  // As many columns as fit, 80 at most, so that a phone never scrolls sideways (longer lines wrap),
  // in a smaller font on a small screen. Where the tree stands beside the console (page.css), the
  // console takes half the width (a little more on a phone held sideways), and its rows end at the
  // window's bottom, so that the prompt and the tree are in view together on a projector or a phone
  // held sideways: the programs' lines are under 60 columns, and at 1024 pixels the tree of a
  // dozen keys is then whole with labels of 12 pixels. Above the tree (a phone held upright), the console takes
  // some two fifths of the window's height, and the tree the rest.
  fit() {
    const { beside, small } = consoleLayout();
    const fontSize = small ? 12 : 14;
    if (this.terminal.options.fontSize !== fontSize) {
      this.terminal.options.fontSize = fontSize;
      requestAnimationFrame(() => this.fit()); // once its rows are measured in the new font
    }
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${fontSize}px ${fontFamily}`;
    const cell = context.measureText('W').width;
    const padding = 12;
    const room = document.querySelector('main').clientWidth * (beside ? (small ? 0.55 : 0.5) : 1) - padding;
    const cols = Math.max(20, Math.min(80, Math.floor(room / cell)));
    const screen = this.element.querySelector('.xterm-screen');
    const measured = screen && screen.clientHeight > 0 ? screen.clientHeight / this.terminal.rows : 0;
    const rowHeight = Math.max(measured, fontSize * 1.15);
    const windowTop = this.usedFrom(small);
    const top = this.element.getBoundingClientRect().top + window.scrollY - windowTop;
    const height = beside ? window.innerHeight - top : window.innerHeight * 0.42;
    const rows = Math.max(4, Math.min(24, Math.floor((height - 2 * padding) / rowHeight)));
    if (cols !== this.terminal.cols || rows !== this.terminal.rows) {
      this.terminal.resize(cols, rows);
    }
    this.onFit?.({ beside, small, top: windowTop });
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
    const on = this.listeners.on.bind(this.listeners);
    on(area, 'paste', (event) => event.preventDefault());
    on(
      area,
      'keydown',
      (event) => {
        keyBehind = event.key !== 'Unidentified' && event.keyCode !== 229;
      },
      true,
    );
    on(
      area,
      'keyup',
      () => {
        keyBehind = false;
      },
      true,
    );
    // Text committed whole with its line ends (an input method's, a dictation's) comes whole only
    // before the input: the input events after it carry each line's text without its end. Taken
    // there, each line end an Enter.
    on(area, 'beforeinput', (event) => {
      if (event.inputType === 'insertText' && /[\r\n]/.test(event.data ?? '') && !keyBehind) {
        event.preventDefault();
        keys(event.data.replace(/\r\n?|\n/g, '\r'));
      }
    });
    on(area, 'input', (event) => {
      if (event.inputType === 'insertText' && event.data && !keyBehind) {
        keys(event.data);
      }
      keyBehind = false;
    });
  }
}
