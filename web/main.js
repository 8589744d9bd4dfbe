// The page: the console (xterm.js) and the drawing, wired to one Session. Everything the page
// does with a program is in session.js; here are the keys, the buttons, and what is shown.
import { Terminal } from './xterm/xterm.js';
import { labelSize } from './drawing.js';
import { linkFragment, longestLinkInput, sessionOfFragment } from './link.js';
import { Session } from './session.js';
import { inputForKeys } from './steps.js';
import { TreeView } from './tree_view.js';
import { wordsFor } from './words.js';

const byId = (id) => document.getElementById(id);
byId('serve-hint').remove(); // the modules have loaded: the hint does not apply

// The page's words in the reader's language; the console keeps the programs' Portuguese.
const words = wordsFor(navigator.languages ?? [], navigator.language);
document.documentElement.lang = words.lang;
for (const element of document.querySelectorAll('[data-w]')) {
  element.textContent = words.static[element.dataset.w];
}
for (const element of document.querySelectorAll('[data-w-label]')) {
  element.setAttribute('aria-label', words.static[element.dataset.wLabel]);
}

const fontSize = 14;
const fontFamily = 'ui-monospace, monospace';
const terminal = new Terminal({
  cols: 80, rows: 24, fontSize, fontFamily, convertEol: true, cursorBlink: true, scrollback: 100000,
  screenReaderMode: true,
});
const consoleElement = byId('console');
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

const status = byId('status');
const say = (text) => {
  status.textContent = text;
};
byId('legend').textContent = words.legend;
const measureContext = document.createElement('canvas').getContext('2d');
measureContext.font = `${labelSize}px ${fontFamily}`;
const view = new TreeView({
  drawing: byId('drawing'), caption: byId('tree-caption'), stepCaption: byId('step-caption'), text: byId('tree-text'),
  changes: byId('tree-changes'), announce: byId('announce'), previous: byId('previous'), next: byId('next'),
  newest: byId('newest'), figures: byId('figures'),
}, (text) => measureContext.measureText(text).width, words);

// The page as one file carries its programs, as base64 in blocks of their own; served as a
// folder, it downloads them.
const carried = (name) => document.getElementById(`${name}.wasm`);
const fromPage = carried('avl-count')
  ? async (name) => Uint8Array.from(atob(carried(name).textContent.trim()), (c) => c.charCodeAt(0))
  : undefined;

// The console parses what it is given in its own time; until it has, the screen lags behind.
let writesPending = 0;
const session = new Session({
  write: (text) => {
    writesPending++;
    terminal.write(text, () => writesPending--);
  },
  columns: () => terminal.cols,
  status: say,
  listing: (nodes, kind, about) => view.listed(nodes, about),
  // Each run has trees of its own. The tree after its first k keys: the same program, run again on
  // the count k and those keys.
  started: (run) => view.reset(run.kind, async (k) => {
    const [tree] = await session.replay(run.name, inputForKeys(run.read.bytes(), k));
    return tree ?? [];
  }),
}, fromPage, words);
terminal.onResize(({ cols }) => session.resized(cols));

const programButtons = [...document.querySelectorAll('button[data-program]')];
const chosen = () => programButtons.find((b) => b.getAttribute('aria-pressed') === 'true').dataset.program;

let runs = 0;
// The page's address without its fragment.
const pageAddress = () => location.href.replace(/#.*$/, '');

// Starts `name` on what is typed, or on `given` bytes (a file, a link's session).
function start(name, { focus, given = null }) {
  runs++;
  for (const button of programButtons) {
    button.setAttribute('aria-pressed', String(button.dataset.program === name));
  }
  terminal.reset();
  byId('announce').textContent = '';
  if (given === null && location.hash) {
    // A link's session is over once another begins: reloading the page does not replay it.
    history.replaceState(null, '', pageAddress());
  }
  session.start(name, given);
  if (focus) {
    terminal.focus();
  }
}

// A program button, by a click or by Enter or Space on it, starts that program (again, when it is
// the one chosen) and takes the keys to the console; moving between the buttons starts nothing.
for (const button of programButtons) {
  button.addEventListener('click', () => start(button.dataset.program, { focus: true }));
}
byId('restart').addEventListener('click', () => start(chosen(), { focus: true }));
byId('end-input').addEventListener('click', () => {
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

// The console's text as shown: the rows as lines, a row that continues a wrapped line joining it.
function consoleText() {
  const rows = terminal.buffer.active;
  return Array.from({ length: rows.length }, (_, i) => rows.getLine(i))
    .map((row, i) => (i > 0 && row.isWrapped ? '' : '\n') + row.translateToString(true)).join('')
    .slice(1).replace(/\n+$/, '');
}

// Text onto the clipboard: the asynchronous clipboard where the browser offers it, else a copy
// from a selected text area.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.append(area);
    area.select();
    const copied = document.execCommand('copy');
    area.remove();
    return copied;
  }
}

function saveFile(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

const programName = () => session.run?.name ?? chosen();

byId('copy-session').addEventListener('click', async () => {
  say(await copyText(consoleText()) ? words.copied : words.copyFailed);
});
byId('save-session').addEventListener('click', () => {
  saveFile(`${programName()}-session.txt`, new Blob([consoleText() + '\n'], { type: 'text/plain;charset=utf-8' }));
});

// The page's own rules for the drawing (those under #tree), as a style sheet of its own.
function drawingStyle() {
  const rules = [];
  for (const sheet of document.styleSheets) {
    let sheetRules;
    try {
      sheetRules = sheet.cssRules;
    } catch {
      continue; // a sheet the browser does not let the page read
    }
    for (const rule of sheetRules) {
      if (rule.selectorText?.includes('#tree ')) {
        rules.push(rule.cssText.replaceAll('#tree ', ''));
      }
    }
  }
  return rules.join('\n');
}

// The drawing as a file of its own: the SVG with the page's styles for it inside.
function drawingFile() {
  const svg = byId('drawing').querySelector('svg');
  if (!svg) {
    return null;
  }
  const copy = svg.cloneNode(true);
  const style = document.createElementNS('http://www.w3.org/2000/svg', 'style');
  style.textContent = drawingStyle();
  copy.prepend(style);
  copy.setAttribute('style', 'background: #fff');
  return { markup: new XMLSerializer().serializeToString(copy), width: svg.width.baseVal.value, height: svg.height.baseVal.value };
}

byId('save-svg').addEventListener('click', () => {
  const file = drawingFile();
  if (file) {
    saveFile(`${programName()}-tree.svg`, new Blob([file.markup], { type: 'image/svg+xml' }));
  }
});
byId('save-png').addEventListener('click', () => {
  const file = drawingFile();
  if (!file) {
    return;
  }
  // A canvas has a largest size; a wider tree is scaled down to it.
  const scale = Math.min(2, 16000 / file.width, 16000 / file.height);
  const image = new Image();
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = Math.ceil(file.width * scale);
    canvas.height = Math.ceil(file.height * scale);
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    canvas.toBlob((blob) => blob && saveFile(`${programName()}-tree.png`, blob), 'image/png');
  };
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(file.markup)}`;
});

// A file's bytes given to the program as its input, as `program < file` gives them: from the
// file picker, or a file dropped on the console.
async function openInput(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = chosen();
  start(name, { focus: true, given: bytes });
  say(words.opened(file.name, name));
}
const picker = byId('input-file');
byId('open-file').addEventListener('click', () => picker.click());
picker.addEventListener('change', () => {
  if (picker.files[0]) {
    openInput(picker.files[0]);
  }
  picker.value = '';
});
consoleElement.addEventListener('dragover', (event) => {
  if (event.dataTransfer?.types?.includes('Files')) {
    event.preventDefault();
  }
});
consoleElement.addEventListener('drop', (event) => {
  const file = event.dataTransfer?.files?.[0];
  if (file) {
    event.preventDefault();
    openInput(file);
  }
});

// A link that replays the session: the program and what it has read, in the fragment.
byId('copy-link').addEventListener('click', async () => {
  const read = session.run?.read.bytes() ?? new Uint8Array(0);
  const fragment = linkFragment(programName(), read);
  if (fragment === null) {
    say(words.tooLong(read.length, longestLinkInput));
    return;
  }
  const url = `${pageAddress()}#${fragment}`;
  history.replaceState(null, '', url);
  say(await copyText(url) ? words.linkCopied : words.linkInAddress);
});

// For the page's own tests: what the program wrote, and the console's text as shown.
// The console's text is left out when `withScreen` is false, as it costs a walk of every row.
window.pageState = (withScreen = true) => ({
  program: session.run?.name,
  output: session.run?.output ?? '',
  errors: session.run?.errors ?? '',
  exitStatus: session.run?.exitStatus,
  ended: (session.run?.ended ?? false) && view.state().settled && writesPending === 0,
  status: status.textContent,
  listings: view.listings,
  step: view.state(),
  runs,
  screen: withScreen ? consoleText() : undefined,
});
// For the page's benchmark: a step taken as the reader takes it.
window.pageSteps = { goTo: (i) => view.goTo(i, { byReader: true }) };
window.pageConsole = {
  selectAll: () => terminal.selectAll(),
  clearSelection: () => terminal.clearSelection(),
  selection: () => terminal.getSelection(),
};

// Opened from a link: that program, on that input.
const linked = sessionOfFragment(location.hash);
if (linked) {
  start(linked.program, { focus: false, given: linked.input });
  say(words.replaying(linked.program));
} else {
  start(chosen(), { focus: false });
}
