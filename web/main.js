// @ts-check
// The page: the console and the drawing, wired to one Session. What the page does with a program
// is in session.js, the console in console_view.js, the drawing in tree_view.js; here the parts
// are made and joined to the page's buttons.
import { browserStorage } from './browser/storage.js';
import { ConsoleView, fontFamily } from './console/console_view.js';
import { labelSize } from './tree/layout.js';
import { linkOf } from './dialogue/link.js';
import { CompareView } from './compare/compare_view.js';
import { PracticeView } from './exercise/practice_view.js';
import { ProgramModules } from './run/program_modules.js';
import { programs } from './dialogue/programs.js';
import { treeAfterKeys } from './run/replay.js';
import { copyText, saveFile } from './browser/save_and_copy.js';
import { wireSessionTools } from './browser/session_tools.js';
import { Listeners } from './browser/listeners.js';
import { showPageWords } from './browser/page_words.js';
import { Session } from './run/session.js';
import { exposeForTests } from './test_hooks.js';
import { TreeView } from './steps/tree_view.js';
import { wordsFor } from './words.js';

const byId = (id) => document.getElementById(id);
// A section's elements, by the names their ids end with (see index.html): 'setup-box' in the section
// 'practice' is practice-setup-box, named setupBox (with no section, the id is the name).
/** @returns {any} */
const elementsOf = (section, names) =>
  Object.fromEntries(
    names
      .split(' ')
      .map((name) => [name.replace(/-(.)/g, (_, c) => c.toUpperCase()), byId(section ? `${section}-${name}` : name)]),
  );
byId('serve-hint').remove(); // the modules have loaded: the hint does not apply
// What the page listens to, and its parts, given back at once by pageDispose (the page's tests).
const listeners = new Listeners();
const on = listeners.on.bind(listeners);

// The page's words in the reader's language; the console keeps the programs' Portuguese.
const words = wordsFor(navigator.languages ?? [], navigator.language);
showPageWords(document, words);

const programButtons = Object.keys(programs).map((name, i) => {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.program = name;
  button.setAttribute('aria-pressed', String(i === 0));
  button.textContent = name;
  return button;
});
byId('programs').append(...programButtons);
// The programs are one stop of Tab, the one chosen, as a toolbar is: ← and → (Home, End) move
// among them, starting nothing; Enter or Space starts the one reached.
const tabStopAt = (/** @type {HTMLButtonElement} */ stop) => {
  for (const button of programButtons) {
    button.tabIndex = button === stop ? 0 : -1;
  }
};
tabStopAt(programButtons[0]);
on(byId('programs'), 'keydown', (/** @type {KeyboardEvent} */ event) => {
  const at = programButtons.indexOf(/** @type {HTMLButtonElement} */ (document.activeElement));
  const last = programButtons.length - 1;
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: last }[event.key];
  if (at >= 0 && to !== undefined) {
    event.preventDefault();
    const button = programButtons[Math.min(last, Math.max(0, to))];
    tabStopAt(button);
    button.focus();
  }
});
const chosen = () => programButtons.find((b) => b.getAttribute('aria-pressed') === 'true').dataset.program;

const status = byId('status');
const say = (text) => {
  status.textContent = text;
};
const measureContext = document.createElement('canvas').getContext('2d');
measureContext.font = `${labelSize}px ${fontFamily}`;
// A label's width in pixels, as the drawings lay them out.
const measure = (text) => measureContext.measureText(text).width;
const view = new TreeView(
  elementsOf(
    null,
    'drawing tree-caption step-caption tree-text tree-changes announce previous next newest on-each-node ' +
      'zoom-in zoom-out zoom-fit zoom-note',
  ),
  measure,
  words,
);

// The console, which measures the page as it is made, in a task of its own: loading the page then
// holds the browser for no long stretch at once.
await new Promise((resolve) => setTimeout(resolve, 0));
const consoleView = new ConsoleView(
  byId('console'),
  (data) => {
    introRead();
    session.keys(data);
  },
  words.console,
);
// The drawing's box, and the controls under it, end at the window's bottom as the console is used
// (beside the console, as the console does): the tree and the prompt in view together.
let windowTop = 0;
view.figure.fitBox = () => {
  const drawing = byId('drawing');
  const below = /** @type {HTMLElement} */ (document.querySelector('.figure-controls')).offsetHeight;
  const from = drawing.getBoundingClientRect().top + window.scrollY - windowTop;
  drawing.style.maxHeight = `${Math.max(120, window.innerHeight - from - below - 24)}px`;
};
consoleView.onFit = ({ top }) => {
  windowTop = top;
  view.figure.refit();
};
consoleView.fit();

// The intro folds away once the reader has typed at the console, on this visit and the next ones,
// and the console and the drawing take the room it leaves.
const intro = /** @type {HTMLDetailsElement} */ (byId('intro'));
const introKey = 'balanced-trees: intro read';
intro.open = browserStorage('localStorage')?.getItem(introKey) !== 'yes';
on(intro, 'toggle', () => consoleView.fit());
const introRead = () => {
  intro.open = false;
  browserStorage('localStorage')?.setItem(introKey, 'yes');
};
const modules = new ProgramModules();
const session = new Session(
  {
    screen: consoleView.screen,
    status: say,
    restart: (name) => start(name, { focus: true }),
    listing: (nodes, details) => view.addListing(nodes, details),
    // Each run has trees of its own. The tree after its first k keys: the same program, run again on
    // the count k and those keys.
    started: (run) =>
      view.reset(run.kind, async (k, signal) => {
        return treeAfterKeys(await modules.compiled(run.name), run.name, run.bytesRead.bytes(), k, signal);
      }),
  },
  modules,
  words,
);

let runs = 0;
// The page's address without its fragment.
const pageAddress = () => location.href.replace(/#.*$/, '');

// Starts `name` on what is typed, or on `given` bytes (a file, a link's session), which `note`
// names in the status for the run.
function start(name, { focus, given = null, note = '', keepAddress = false }) {
  runs++;
  for (const button of programButtons) {
    button.setAttribute('aria-pressed', String(button.dataset.program === name));
  }
  tabStopAt(/** @type {HTMLButtonElement} */ (programButtons.find((b) => b.dataset.program === name)));
  consoleView.reset();
  byId('announce').textContent = '';
  if (given === null && location.hash && !keepAddress) {
    // A link's session is over once another begins: reloading the page does not replay it. An
    // exercise's link stays: reloading the page opens the exercise again.
    history.replaceState(null, '', pageAddress());
  }
  session.start(name, given, note);
  practiceView.setProgram(name);
  compareView.setProgram(name);
  if (focus && mode() === null) {
    consoleView.terminal.focus();
  }
}

// A program button, by a click or by Enter or Space on it, starts that program (again, when it is
// the one chosen) and takes the keys to the console; moving between the buttons starts nothing.
for (const button of programButtons) {
  on(button, 'click', () => start(button.dataset.program, { focus: true }));
}
on(byId('restart'), 'click', () => start(chosen(), { focus: true }));
on(byId('end-input'), 'click', () => {
  session.endInput();
  consoleView.terminal.focus();
});

const programName = () => session.run?.name ?? chosen();
const bytesRead = () => session.run?.bytesRead.bytes() ?? new Uint8Array(0);
// The session's text, drawing and input saved or copied, a file opened as its input, its link.
wireSessionTools({
  byId,
  on,
  listeners,
  words,
  say,
  programName,
  bytesRead,
  screenText: () => consoleView.screen.text(),
  consoleElement: consoleView.element,
  view,
  pageAddress,
  // A file's bytes given to the program as its input, as `program < file` gives them.
  openInput: (bytes, fileName) =>
    start(chosen(), { focus: true, given: bytes, note: words.opened(fileName, chosen()) }),
});

// Practice: the student does each step; the console and the drawing give it their place.
const practiceView = new PracticeView(
  elementsOf(
    'practice',
    'setup setup-box keys removals removals-label seed draw unaided copy-link problem link exercise step question ' +
      'drawing zoom-in zoom-out zoom-fit zoom-note walk choices verdict show continue result report copy save',
  ),
  { modules, measure, words, pageAddress, copyText, say, saveFile },
);
// Comparar: a student's outputs held against the chosen program.
const compareView = new CompareView(
  elementsOf(
    'compare',
    'input session outputs drop run status table csv detail said trees ours theirs ' +
      'ours-zoom-in ours-zoom-out ours-zoom-fit ours-zoom-note theirs-zoom-in theirs-zoom-out theirs-zoom-fit theirs-zoom-note',
  ),
  { modules, measure, words, sessionInput: bytesRead, saveFile },
);

// The page's modes: the console and the drawing, the practice, or the comparison, each in the
// room of the others.
const modes = { practise: byId('practice'), 'compare-mode': byId('compare') };
const mode = () => Object.keys(modes).find((id) => byId(id).getAttribute('aria-pressed') === 'true') ?? null;
function setMode(chosenMode) {
  for (const [id, section] of Object.entries(modes)) {
    byId(id).setAttribute('aria-pressed', String(id === chosenMode));
    section.hidden = id !== chosenMode;
  }
  document.querySelector('main').hidden = chosenMode !== null;
  for (const id of ['restart', 'end-input']) {
    byId(id).hidden = chosenMode !== null;
  }
}
for (const id of Object.keys(modes)) {
  on(byId(id), 'click', () => {
    setMode(mode() === id ? null : id);
    // The intro speaks of the console; another mode takes its room.
    intro.open = false;
    if (mode() === 'practise') {
      byId('practice-keys').focus();
    } else if (mode() === 'compare-mode') {
      byId('compare-input').focus();
    } else {
      consoleView.terminal.focus();
    }
  });
}

for (const part of [view, consoleView, practiceView, compareView]) {
  listeners.add(part);
}
exposeForTests({ session, view, consoleView, status, runs: () => runs, practiceView, listeners });

// The program starts in a task of its own, after the console has taken its place.
await new Promise((resolve) => setTimeout(resolve, 0));
// What the address asks, opened, at the page's load as for a link opened in the open page: an
// exercise, practised at once, or a session, that program on that input; the intro folded, on
// this visit, to give it the room. A link with a mistake opens nothing: which part, and why, is
// said. Gives whether the address asked for anything.
function open(fragment) {
  const link = linkOf(fragment);
  if (link?.exercise) {
    intro.open = false;
    start(link.exercise.program, { focus: false, keepAddress: true });
    setMode('practise');
    practiceView.startLinked(link.exercise);
  } else if (link?.session) {
    intro.open = false;
    start(link.session.program, {
      focus: false,
      given: link.session.input,
      note: words.replaying(link.session.program),
    });
  } else if (link?.problem) {
    const said = words.practice.badLink(link.problem);
    if (link.problem.part !== 'input') {
      setMode('practise');
      practiceView.sayProblem(said);
    }
    // At the page's load the program chosen starts, the problem before what its status says.
    if (runs === 0) {
      start(chosen(), { focus: false, note: said });
    } else {
      say(said);
    }
  }
  return Boolean(link);
}
on(window, 'hashchange', () => open(location.hash));
if (!open(location.hash)) {
  start(chosen(), { focus: false });
}
