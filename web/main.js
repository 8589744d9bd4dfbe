// The page: the console (xterm.js) and the drawing, wired to one Session. Everything the page
// does with a program is in session.js; here are the keys, the buttons, and what is shown.
import { Terminal } from './xterm/xterm.js';
import { drawTree, labelSize } from './drawing.js';
import { Session } from './session.js';

document.getElementById('serve-hint').remove(); // the modules have loaded: the hint does not apply

const fontSize = 14;
const fontFamily = 'ui-monospace, monospace';
const terminal = new Terminal({
  cols: 80, rows: 24, fontSize, fontFamily, convertEol: true, cursorBlink: true, scrollback: 100000,
  screenReaderMode: true,
});
const consoleElement = document.getElementById('console');
terminal.open(consoleElement);

// As many columns as fit, 80 at most, so that a phone never scrolls sideways (longer lines wrap);
// as many rows as fit the window, 24 at most, so that the line being typed is always in view.
function fit() {
  const context = document.createElement('canvas').getContext('2d');
  context.font = `${fontSize}px ${fontFamily}`;
  const cell = context.measureText('W').width;
  const padding = 12;
  const room = document.querySelector('main').clientWidth - padding;
  const cols = Math.max(20, Math.min(80, Math.floor(room / cell)));
  const screen = consoleElement.querySelector('.xterm-screen');
  const rowHeight = screen && screen.clientHeight > 0 ? screen.clientHeight / terminal.rows : fontSize * 1.2;
  const rows = Math.max(4, Math.min(24, Math.floor((window.innerHeight - 2 * padding) / rowHeight)));
  if (cols !== terminal.cols || rows !== terminal.rows) {
    terminal.resize(cols, rows);
  }
}
fit();
window.addEventListener('resize', fit);

// The keys as at a terminal, where the browser has its own use for them: Tab and Shift+Tab move to
// the next control; Ctrl+V and Ctrl+Shift+V paste; Ctrl+C copies when text is selected (without a
// selection it reaches the program as an interrupt). Returning false leaves a key to the browser.
terminal.attachCustomKeyEventHandler((event) => {
  const key = event.key.toLowerCase();
  if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
    return false;
  }
  if ((event.ctrlKey || event.metaKey) && key === 'v') {
    return false;
  }
  if ((event.ctrlKey || event.metaKey) && key === 'c' && (event.shiftKey || terminal.hasSelection())) {
    // The browser's own copy reaches xterm's selection in some engines only (not WebKit's).
    if (event.type === 'keydown' && terminal.hasSelection()) {
      navigator.clipboard?.writeText(terminal.getSelection()).catch(() => {});
    }
    return false;
  }
  return true;
});

const status = document.getElementById('status');
const announce = document.getElementById('announce');
const drawing = document.getElementById('drawing');
const caption = document.getElementById('tree-caption');
const textVersion = document.getElementById('tree-text');
const emptyCaption = 'The tree is drawn here after each listing.';
const measureContext = document.createElement('canvas').getContext('2d');
measureContext.font = `${labelSize}px ${fontFamily}`;
let listings = 0;

let toDraw = null; // the newest listing, not yet drawn

function drawNewest() {
  if (!toDraw) {
    return;
  }
  const { nodes, kind } = toDraw;
  toDraw = null;
  const tree = drawTree(nodes, kind, (text) => measureContext.measureText(text).width);
  drawing.innerHTML = tree.svg;
  // A tree wider than the box opens with its root in view, not its leftmost leaves.
  drawing.scrollLeft = Math.max(0, tree.rootX - drawing.clientWidth / 2);
  caption.textContent = `${tree.title} ${tree.note}`.trim();
  textVersion.textContent = tree.description || tree.title;
  drawing.dataset.nodes = String(nodes.length);
  announce.textContent = tree.title;
  listings++;
}

function clearDrawing() {
  toDraw = null;
  drawing.innerHTML = '';
  caption.textContent = emptyCaption;
  textVersion.textContent = 'No tree yet.';
  delete drawing.dataset.nodes;
}

// The page as one file carries its programs, as base64 in blocks of their own; served as a
// folder, it downloads them.
const carried = (name) => document.getElementById(`${name}.wasm`);
const fromPage = carried('avl-count')
  ? async (name) => Uint8Array.from(atob(carried(name).textContent.trim()), (c) => c.charCodeAt(0))
  : undefined;

const session = new Session({
  write: (text) => terminal.write(text),
  columns: () => terminal.cols,
  status: (text) => {
    status.textContent = text;
  },
  // Drawn in a task of its own, after the program's slice in which the listing ended: a large
  // tree's drawing and the program's work then never make one long task together. Only the
  // newest of several listings is drawn.
  listing: (nodes, kind) => {
    if (!toDraw) {
      setTimeout(drawNewest, 0);
    }
    toDraw = { nodes, kind };
  },
}, fromPage);
terminal.onResize(({ cols }) => session.resized(cols));

const programButtons = [...document.querySelectorAll('button[data-program]')];
const chosen = () => programButtons.find((b) => b.getAttribute('aria-pressed') === 'true').dataset.program;

let runs = 0;

function start(name, { focus }) {
  runs++;
  for (const button of programButtons) {
    button.setAttribute('aria-pressed', String(button.dataset.program === name));
  }
  terminal.reset();
  clearDrawing();
  announce.textContent = '';
  session.start(name);
  if (focus) {
    terminal.focus();
  }
}

// A program button, by a click or by Enter or Space on it, starts that program (again, when it is
// the one chosen) and takes the keys to the console; moving between the buttons starts nothing.
for (const button of programButtons) {
  button.addEventListener('click', () => start(button.dataset.program, { focus: true }));
}
document.getElementById('restart').addEventListener('click', () => start(chosen(), { focus: true }));
document.getElementById('end-input').addEventListener('click', () => {
  session.endInput();
  terminal.focus();
});
// Text that arrives with no key behind it (an input method inserting a character, a phone's
// on-screen keyboard, whose keys are unidentified) comes as an input event alone, which xterm
// leaves to the page in screen-reader mode.
terminal.onData((data) => session.keys(data));
let keyBehind = false;
const keysArea = consoleElement.querySelector('textarea');
keysArea.addEventListener('keydown', (event) => {
  keyBehind = event.key !== 'Unidentified' && event.keyCode !== 229;
}, true);
keysArea.addEventListener('keyup', () => {
  keyBehind = false;
}, true);
keysArea.addEventListener('input', (event) => {
  if (event.inputType === 'insertText' && event.data && !keyBehind) {
    session.keys(event.data);
  }
  keyBehind = false;
});

// For the page's own tests: what the program wrote, and the console's text as shown.
// The console's text is left out when `withScreen` is false, as it costs a walk of every row.
window.pageState = (withScreen = true) => ({
  program: session.run?.name,
  output: session.run?.output ?? '',
  errors: session.run?.errors ?? '',
  exitStatus: session.run?.exitStatus,
  ended: (session.run?.ended ?? false) && toDraw === null,
  status: status.textContent,
  listings,
  runs,
  // The rows as lines: a row that continues a wrapped line joins it.
  screen: withScreen
    ? Array.from({ length: terminal.buffer.active.length }, (_, i) => terminal.buffer.active.getLine(i))
      .map((row, i) => (i > 0 && row.isWrapped ? '' : '\n') + row.translateToString(true)).join('')
      .slice(1).replace(/\n+$/, '')
    : undefined,
});
window.pageConsole = {
  selectAll: () => terminal.selectAll(),
  clearSelection: () => terminal.clearSelection(),
  selection: () => terminal.getSelection(),
};

clearDrawing();
start(chosen(), { focus: false });
