// @ts-check
// The page's own words, in Brazilian Portuguese (the programs' language) and in English, for a
// browser that asks for English first. The programs' texts are theirs and never translated.
import { signedFactor } from './tree/explain.js';
import { shownValue } from './tree/labels.js';

const rotationNames = {
  en: {
    right: 'single right',
    left: 'single left',
    'left-right': 'double left-right',
    'right-left': 'double right-left',
  },
  'pt-BR': {
    right: 'simples à direita',
    left: 'simples à esquerda',
    'left-right': 'dupla esquerda-direita',
    'right-left': 'dupla direita-esquerda',
  },
};

// The characters a program would not read as a value, by name.
const charName = {
  en: (c) => ({ '\n': 'a line end (LF)', '\r': 'a carriage return (CR)', '\x1a': 'byte 26 (Ctrl+Z)' })[c] ?? `"${c}"`,
  'pt-BR': (c) =>
    ({ '\n': 'uma quebra de linha (LF)', '\r': 'um retorno de carro (CR)', '\x1a': 'o byte 26 (Ctrl+Z)' })[c] ??
    `"${c}"`,
};

const list = (items, and) =>
  items.length <= 1 ? items.join('') : `${items.slice(0, -1).join(', ')} ${and} ${items[items.length - 1]}`;

// The faults the grader knows (compare/fault_models.js, grade/fault_models.mjs), as programs.
const faultNames = {
  en: {
    'never rotates': 'an AVL that never rotates',
    'single for double': 'an AVL that makes a single rotation where a double one is due',
    'double on a tie': 'an AVL that makes a double rotation where the child is even',
    'heights not updated': 'an AVL that leaves the heights as they were after a rotation',
    'repeat as a node': 'an AVL that stores a repeated key as a node of its own',
    'count stays': 'an AVL whose count does not rise',
    successor: 'an AVL that takes the successor',
    'removal lowers count': 'an AVL whose removal lowers a count rather than take the node',
    'no rebalancing after removal': 'an AVL that does not rebalance after a removal',
    'predecessor count not copied': 'an AVL whose predecessor does not bring its count',
    'pre-order listing': 'an AVL listed root first (pre-order)',
    'right first listing': 'an AVL listed right subtree first',
    'halves swapped': 'a tree with the larger half on the right',
    'in-order values': 'a tree whose values go in order, not root first',
  },
  ptBR: {
    'never rotates': 'uma AVL que nunca rotaciona',
    'single for double': 'uma AVL que faz rotação simples onde cabe a dupla',
    'double on a tie': 'uma AVL que faz rotação dupla onde o filho está equilibrado',
    'heights not updated': 'uma AVL que deixa as alturas como estavam após uma rotação',
    'repeat as a node': 'uma AVL que guarda uma chave repetida num nó próprio',
    'count stays': 'uma AVL cuja contagem não aumenta',
    successor: 'uma AVL que toma o sucessor',
    'removal lowers count': 'uma AVL cuja remoção baixa a contagem em vez de tirar o nó',
    'no rebalancing after removal': 'uma AVL que não rebalanceia após uma remoção',
    'predecessor count not copied': 'uma AVL cujo predecessor não traz a sua contagem',
    'pre-order listing': 'uma AVL listada raiz primeiro (pré-ordem)',
    'right first listing': 'uma AVL listada com a subárvore direita primeiro',
    'halves swapped': 'uma árvore com a metade maior à direita',
    'in-order values': 'uma árvore cujos valores entram em ordem, não raiz primeiro',
  },
};

const en = {
  lang: 'en',
  static: {
    title: 'Balanced trees at the console',
    about: 'About this page',
    intro:
      'The programs themselves, run in the page: pick one (Tab reaches them, ← and → move among them, Enter ' +
      'starts one), type at the console, and the tree of each listing is ' +
      'drawn next to it, step by step. Enter sends a line; Ctrl-D on an empty line, Ctrl-Z or the End of input ' +
      'button ends the input; a paste is read line by line, as a file would be; Ctrl-C interrupts the ' +
      'program. Tab leaves the console; on the drawing, ← and → step to the tree before and after, and + and − ' +
      '(or Ctrl and the mouse wheel) zoom it.',
    // The same, on a device without keys or a mouse: a phone, a tablet.
    introTouch:
      'The programs themselves, run in the page: tap the console and type; the tree of each listing is drawn ' +
      "with it, step by step. The on-screen keyboard's Enter sends a line; the End of input button ends the " +
      'input; a paste is read line by line, as a file would be. Previous and Next step through the trees; two ' +
      'fingers on the drawing, or the + and − buttons, zoom it.',
    programs: 'Programs',
    program: 'Program',
    restart: 'Restart',
    endInput: 'End of input',
    console: 'Console',
    drawing: 'Drawing of the tree',
    textVersion: 'Text version of the tree',
    steps: 'Steps of the session',
    previous: 'Previous',
    next: 'Next',
    newest: 'Newest',
    show: 'On each node',
    showNothing: 'nothing more',
    showHeight: 'height',
    showBalance: 'balance factor (right − left)',
    showOrder: 'reading order',
    session: 'Keep and share',
    copySession: 'Copy session',
    saveSession: 'Save session',
    saveSvg: 'Save drawing (SVG)',
    savePng: 'Save drawing (PNG)',
    openFile: 'Open input file',
    copyLink: 'Copy link',
    saveInput: 'Save input',
    noscript: 'The programs run as WebAssembly, which needs JavaScript.',
    compareMode: 'Compare',
    compareIntro:
      'Hold the outputs of your own program against this one on the same input: run yours as programa < caso.txt > saida.txt, then give the case and the outputs here.',
    compareInput: 'Input (the case)',
    compareSession: "Use this session's input",
    compareOutputs: "Your program's outputs",
    compareDrop: 'Or drop the outputs here.',
    compareRun: 'Compare',
    compareTable: 'Each output against this program',
    compareFile: 'File',
    compareVerdict: 'Verdict',
    compareWhere: 'Where',
    compareCsv: 'Save the table (CSV)',
    compareOurs: 'This program',
    compareTheirs: 'Yours',
    compareOursZoom: "Size of this program's drawing",
    compareTheirsZoom: 'Size of your drawing',
    practise: 'Practise',
    practiseSetup: 'The exercise',
    practiseKeys: 'Keys',
    practiseRemovals: 'then remove',
    practiseFormat:
      'Keys separated by commas (any 32-bit integer, repeats allowed); for balanced-tree, the values one character each, with nothing between them.',
    practiseSeed: 'Seed',
    practiseDraw: 'Draw keys at random',
    practiseUnaided: 'Without help (reasons and answers at the end)',
    practiseStart: 'Start',
    practiseCopyLink: "Copy the exercise's link",
    practiseDrawingKeys:
      'On the drawing: ← and → go down left and right, Enter or = answers the node or the place reached, Esc starts again.',
    practiseShow: 'Show the answer',
    practiseContinue: 'Continue',
    practiseCopy: 'Copy result',
    practiseSave: 'Save result',
    zoom: 'Size of the drawing',
    zoomIn: 'Zoom in',
    zoomOut: 'Zoom out',
    fit: 'Whole tree',
  },
  compare: {
    identical: 'identical',
    encoding: {
      'utf-16': 'in UTF-16: this program writes ASCII, one byte a character',
      binary: 'not text: it holds bytes 0',
    },
    part: (part, removed, kind) =>
      ({
        count: () => 'the prompt for the number of nodes',
        key: () => `the prompt for key ${part.number}`,
        removal: () => `the prompt for removal ${part.number}`,
        value: () => `the prompt for value ${part.number}`,
        absent: () => `the message that ${part.key} is not in the tree`,
        listing: () =>
          part.after > 0
            ? `the listing after removing ${removed ?? part.after}`
            : kind === 'balanced'
              ? 'the listing of the values'
              : 'the listing of the keys',
        other: () => 'a line that is neither a prompt nor a listing',
      })[part.kind](),
    pastOurEnd: "past the end of this program's output",
    lineColumn: (line, column) => `line ${line}, column ${column}`,
    inListing: (line, node, kind) =>
      `, its line ${line}${node === null ? '' : ` (${kind === 'balanced' ? `the value ${shownValue(node)}` : `the node ${node}`})`}`,
    wroteShort: (ours, theirs) => `this program writes "${ours}", yours "${theirs}"`,
    at: (where, line, column) => `First difference: ${where}, line ${line}, column ${column}.`,
    wrote: (ours, theirs) => `This program writes "${ours}"; yours, "${theirs}".`,
    theirsEnds: 'Yours ends there.',
    oursEnds: 'This program ends there.',
    tree: (verdict, detail, t) =>
      ({
        'repeated key': () => `key ${detail.key} stands twice: a key entered again only raises its count`,
        'removal keeps the node': () =>
          `${detail.key} was in the tree ${detail.count} times and yours keeps it, counted ${detail.theirs}: a removal takes the node whole, whatever its count`,
        count: () =>
          `the count of ${detail.key} is ${detail.theirs}, not ${detail.ours}: ${
            !detail.afterRemoval
              ? 'a key entered again raises its count'
              : detail.tookPlace
                ? "the predecessor that takes the removed key's place brings its own count"
                : "a removal takes the key's node out whole, and changes no other key's count"
          }`,
        keys: () =>
          detail
            ? `values missing: ${detail.missing.map(shownValue).join(', ') || 'none'}; values too many: ${detail.extra.map(shownValue).join(', ') || 'none'}`
            : `keys missing: ${t.missing.join(', ') || 'none'}; keys too many: ${t.extra.join(', ') || 'none'}${
                t.readAs
                  ? `; the line "${t.readAs.line}" is the key ${t.readAs.key}: ${
                      {
                        'no number': 'a line without a number is the key 0',
                        'past 32 bits': 'a number past 32 bits keeps its low 32 bits, read as signed',
                        'text after': 'what follows the number is left',
                        'blanks before': 'blanks before the number are skipped',
                        sign: 'a plus sign is taken',
                        'zeros before': 'zeros before the number count for nothing',
                      }[t.readAs.rule]
                    }`
                  : ''
              }`,
        'not a search tree': () =>
          `not a search tree: ${detail.before} comes before ${detail.after} in the listing (a key on the wrong side)`,
        'never rotates': () =>
          `not balanced (the balance factor of ${detail.key} is ${signedFactor(detail.factor)}), and it is the plain search tree of the keys: the program never rotates`,
        'not balanced': () =>
          `not balanced: the balance factor of ${detail.key} is ${signedFactor(detail.factor)} (a rotation wrong, or missing)`,
        'single for double': () =>
          `${detail ? `not balanced (the balance factor of ${detail.key} is ${signedFactor(detail.factor)})` : 'balanced, but not the tree this algorithm makes'}: a single rotation where a double one was due, the child on the heavy side leaning the other way`,
        'no rebalancing after removal': () =>
          'the tree with the node taken out and no rebalancing: the rotations on the way back up are missing',
        successor: () =>
          `${detail.successor}, the successor, took the removed node's place; this program puts ${detail.predecessor} there, the predecessor`,
        'not perfectly balanced': () =>
          `not perfectly balanced: ${shownValue(detail.value)} has ${detail.left} nodes on its left and ${detail.right} on its right (halves differ by one node at most)`,
        'halves swapped': () =>
          `perfectly balanced, but the larger half is on the other side: this program puts it on the ${detail.side}`,
        preorder: () =>
          `the shape this program makes, but node ${detail.number} in pre-order holds ${shownValue(detail.theirs)}, not ${shownValue(detail.ours)}, value ${detail.number} of those read: the values go in the root first, then the whole left subtree, then the right`,
        'another balanced tree': () =>
          (detail?.key
            ? `balanced, but not the tree this algorithm makes: ${detail.key} has another parent or side (a rotation at another node, or of another kind)`
            : 'balanced, but not the tree this algorithm makes') +
          (detail?.rotations?.length > 0
            ? `; this program made, at that step: ${list(
                detail.rotations.map((r) => `${rotationNames.en[r.kind]} rotation at ${r.at}`),
                'then',
              )}`
            : ''),
      })[verdict](),
    layout: (marks) =>
      `the listing's layout: ${marks
        .map((m) =>
          m.indent
            ? `each level indented ${m.indent} blanks, not 1`
            : {
                crlf: 'lines end in CR LF (\\r\\n)',
                'trailing blank': "a blank at a line's end",
                'no final line end': 'no line end after the last line',
                'right first': 'the right subtree listed before the left',
              }[m],
        )
        .join('; ')}`,
    layoutOnly: 'the tree itself is the one this program makes',
    andTree: (said) => `and the tree: ${said}`,
    usage: 'usage: node compare.mjs PROGRAM INPUT OUTPUT... [--csv]',
    unknownProgram: (name, known) => `${name}: not one of the programs (${known.join(', ')})`,
    unreadable: (file, why) => `${file}: cannot be read (${why})`,
    unwritable: (why) => `the results cannot be written (${why})`,
    programSays: (name, status, errors) =>
      `${name} on this input: status ${status}${errors ? `: ${errors.trim()}` : ''}`,
    csvHeader: ['file', 'verdict', 'where'],
    differs: 'differs',
    sessionInputName: "this session's input",
    chosen: (input, outputs) =>
      `Input: ${input ?? 'none yet'}. Outputs: ${outputs.length > 0 ? outputs.join(', ') : 'none yet'}.`,
    needFiles: 'Give the input and at least one output first.',
    readAgainFailed: (file) => `${file} cannot be read again (changed or moved since it was chosen): choose it again.`,
    running: (program) => `${program}: running on the input\u2026`,
    summary: (count, differing) =>
      `${count} output${count === 1 ? '' : 's'}: ${count - differing} identical, ${differing} differ${differing === 1 ? 's' : ''}.`,
  },
  report: {
    title: (program) => `${program}: the class graded`,
    drawn: (count, seed) =>
      `${count} case${count === 1 ? '' : 's'} a student, drawn from seed ${seed}, then the smallest cases first.`,
    tableCaption: 'The class. A column’s button sorts the table by it; pressed again, the other way.',
    columns: ['Student', 'Cases passed', 'Grade (of 10)', 'Fault', 'Smallest failing case'],
    passedOf: (passed, run) => `${passed} of ${run}`,
    notNamed: 'not named',
    none: '—',
    faultNames: (faults) =>
      list(
        faults.map((f) => faultNames.en[f]),
        'or',
      ),
    typed: 'The case, a line each as typed',
    enter: '(Enter)',
    keys: (kind) => (kind === 'balanced' ? 'Values' : 'Keys'),
    removals: 'Removals',
    noneGiven: 'none',
    ours: 'This program',
    theirs: (name) => `${name}’s`,
    oursWrites: 'This program writes',
    theirsWrites: (name) => `${name}’s program writes`,
    where: (where) => `Where they first differ: ${where}.`,
    stepThrough: 'Step through this case in the page',
    stepNote: (where) => `: it runs this program on the case, a tree a step; the student’s differs at ${where}.`,
    drawing: (who, title) => `${who}: ${title}`,
    legend:
      'Marked: orange, the root; in this program’s tree, red dashed, a node the student’s lacks; in the ' +
      'student’s, green, a node too many; green in both, a count that differs; dashed violet, a node in ' +
      'another place; red, where the tree leans too far. Beside each node, its balance factor = height of ' +
      'its right subtree − height of its left.',
    legendBalanced:
      'Marked: orange, the root; in this program’s tree, red dashed, a place the student’s leaves empty or ' +
      'holds another value in; in the student’s, green, a place too many or its other value; dashed violet, a ' +
      'value in another place.',
    zoomOf: (who) => `Size of the drawing: ${who}`,
    allPassed: 'Every student passed every case.',
  },
  grade: {
    usage:
      'usage: node grade.mjs PROGRAM STUDENT... [--out DIR] [--cases N] [--seed S] [--time-limit SECONDS] [--search-time SECONDS] [--search-size N] [--memory-limit MB] [--csv] [--vpl] [--no-sandbox] [--report DIR] [--page URL] | node grade.mjs PROGRAM --export-vpl-cases N [--vpl-time SECONDS] [--seed S] [--out DIR]',
    unknownProgram: (name, known) => `${name} is not one of the programs: ${known.join(', ')}`,
    notExecutable: (path) => `${path} is not a program that can be run (an executable file)`,
    sameFile: (a, b) => `${a} and ${b} are one file: each student once`,
    vplOne: (count) => `--vpl grades one submission, and ${count} were given`,
    badNumber: (flag, text) => `${flag} takes a number, not "${text}"`,
    badPage: (text) => `--page takes the page's address (http://, https:// or a path, without #), not "${text}"`,
    unwritable: (file, why) => `${file}: the results cannot be written there (${why})`,
    noSandbox: (why) =>
      why === 'bwrap' || why === 'prlimit'
        ? `no sandbox can be made here: ${why} is not installed (Debian's ${why === 'bwrap' ? 'bubblewrap' : 'util-linux'}); --no-sandbox runs the students' programs with your rights, only where something else holds them (VPL's jail)`
        : `no sandbox can be made here (bwrap: ${why}); --no-sandbox runs the students' programs with your rights, only where something else holds them (VPL's jail)`,
    stopped: (signal) => `stopped (${signal}): the students' runs ended, nothing graded`,
    running: (program, count, seed) =>
      `${program}: ${count} case${count === 1 ? '' : 's'} from seed ${seed} (--seed ${seed} draws them again)`,
    passed: (name, count) => `${name}: passed ${count === 1 ? 'the 1 case' : `all ${count} cases`}`,
    failed: (name, file, size, said) => `${name}: fails on ${file} (${size}): ${said}`,
    failedOn: (name, size, said) => `${name}: fails on a case of ${size}: ${said}`,
    proven: (faults, count) =>
      `as ${list(
        faults.map((f) => faultNames.en[f]),
        'and',
      )} ${faults.length > 1 ? 'do: each gives' : 'does: it gives'} your output on all ${count} cases run`,
    unproven: (count) => `so on this case; no fault known here gives your output on all ${count} cases run`,
    size: (kind, keys, removals) =>
      kind === 'balanced'
        ? `${keys} value${keys === 1 ? '' : 's'}`
        : `${keys} key${keys === 1 ? '' : 's'}${removals > 0 ? `, ${removals} removal${removals === 1 ? '' : 's'}` : ''}`,
    couldNotRun: (why) => `could not be run (${why})`,
    timedOut: (seconds) => `still running after ${seconds} s: ended`,
    tooMuchOutput: 'wrote far more than this program does (a listing without end?): ended',
    crashed: (signal) => `crashed (${signal})`,
    endsShort: (where) => `its output ends short, at ${where}`,
    status: (status, errors) =>
      `ended with status ${status}${errors.trim() ? `: ${errors.trim().split('\n')[0]}` : ''}`,
    csvHeader: ['program', 'cases passed', 'cases run', 'smallest failing case', 'verdict'],
    csvLink: 'step by step',
    stepLink: (url) => `step by step: ${url}`,
    reportWritten: (file, count, bytes, seconds) =>
      `${file}: the class's report, ${count} student${count === 1 ? '' : 's'}, ${Math.ceil(bytes / 1024)} KB, written in ${seconds.toFixed(2)} s`,
    vplCase: (n, kind, what, size, visible) =>
      `${n}: ${what}, ${size} ${kind === 'balanced' ? (size === 1 ? 'value' : 'values') : size === 1 ? 'key' : 'keys'}${visible ? ', its output through vpl_visible.sh: a CR shown as \\r, the end as [fim]' : ''}`,
    vplTooMany: (count, seconds) =>
      `${count} cases in ${seconds} s give each ${(seconds / count).toFixed(2)} s, and VPL fails every case given a second or so: fewer cases, or a longer maximum execution time (--vpl-time, as the activity sets it)`,
    exported: (file, count, share) =>
      `${file}: ${count} case${count === 1 ? '' : 's'} for VPL's evaluator, each within ${share.toFixed(1)} s at VPL's pace of typing; keep vpl_visible.sh beside it when running`,
    vplInput: 'The case, a line each as you would type it:',
    // A line's blanks at either end shown by quotes around it.
    vplTyped: (line) => (line === '' ? '   (Enter alone)' : /^\s|\s$/.test(line) ? `   "${line}"` : `   ${line}`),
    vplOurs: (text) => `This program writes: "${text}"`,
    vplTheirs: (text) => `Yours writes:        "${text}"`,
  },
  practice: {
    step: (i, count, what) => `Step ${i} of ${count}: ${what}`,
    insert: (key) => `insert ${key}`,
    remove: (key) => `remove ${key}`,
    fill: (value, number) => `value ${number}, ${value}`,
    where: (key) => `Where does ${key} go?`,
    balance: (key) => `And the balance, after inserting ${key}?`,
    takes: (key) => `Removing ${key}: what takes its place?`,
    rotationAfter: (key, first) =>
      first ? `Removing ${key}: which rotation, on the way back up?` : 'And then: another rotation?',
    fillWhere: (value, number, count) =>
      `Where does value ${number}, ${value}, go in the perfectly balanced tree of ${count} nodes?`,
    root: 'at the root (the tree is empty)',
    slot: (side, parent) => (side === 'left' ? `left of ${parent}` : `right of ${parent}`),
    itself: (key) => `${key} itself: its count rises`,
    noRotation: 'no rotation',
    noMoreRotation: 'no other rotation',
    rotationAt: (at) => `at ${at}:`,
    absent: (key) => `${key} is not in the tree`,
    nothing: 'nothing: the place is left empty',
    takesPlace: (key) => `${key} takes its place`,
    right: (what) => `Right: ${what}.`,
    wrong: 'No. Try again.',
    recorded: (what) => `Answered: ${what}. Without help, the answers are checked at the end.`,
    withoutHelp: 'Done without help: no answer was checked or shown before the end.',
    wrongWhy: (why) => `No: ${why}. Try again.`,
    // `raisedTo`: the count a repeated key's node rises to, where the key is inserted again.
    // `removing`: the key is looked for to be removed. The empty tree has no way to say: that is said.
    whyPath: (steps, key, raisedTo = null, removing = false) =>
      steps.length === 0
        ? removing
          ? `the tree is empty: ${key} is not in it`
          : `the tree is empty: its first key is its root`
        : steps
            .map((s) =>
              s.went === 'here'
                ? raisedTo === null
                  ? `${key} = ${s.key}: ${key} is in the tree${steps.length === 1 ? ', at the root' : ''}`
                  : `${key} = ${s.key}: ${key} is in the tree already, and its count rises to ${raisedTo}`
                : `${key} ${s.went === 'left' ? '<' : '>'} ${s.key}, ${s.went}`,
            )
            .join('; '),
    whyRotation: ({ after, lowest, child, kind, factors }) => {
      const then = after > 0 ? 'after the rotation before, ' : '';
      if (!lowest) {
        return factors.length === 0
          ? `${then}no node is left on the way back up: no rotation`
          : `${then}no node on the way back up is out of balance (right − left: ${factors
              .map((f) => `${f.key}: ${signedFactor(f.factor)}`)
              .join(', ')}): no rotation`;
      }
      const leans = { even: 'even', same: 'leaning the same way', other: 'leaning the other way' }[child.lean];
      return (
        `${then}the lowest node out of balance rotates: ${lowest.key} is at ${signedFactor(lowest.factor)} ` +
        `(right − left); its taller child, ${child.key}, on the ${child.side}, is at ${signedFactor(child.factor)}, ` +
        `${leans}: a ${kind.includes('-') ? 'double' : 'single'} rotation`
      );
    },
    whyPredecessor: 'with two children, the program puts its predecessor there: the largest key of its left subtree',
    whyLeaf: 'it is a leaf: it leaves, and nothing takes its place',
    whyOneChild: 'it has one child, which moves up into its place',
    whyNotInShape: (count) => `the perfectly balanced tree of ${count} nodes has no node there`,
    whyPreorder: 'the values are read in pre-order: the root, the whole left subtree, then the right one',
    answer: (what) => `The answer: ${what}.`,
    answerWhy: (what, why) => `The answer: ${what} (${why}).`,
    working: 'working it out with the program\u2026',
    done: (first, count, time) => `Done: ${first} of ${count} steps right at the first try, in ${time}.`,
    time: (ms) => `${Math.floor(ms / 60000)} min ${String(Math.floor(ms / 1000) % 60).padStart(2, '0')} s`,
    reportTitle: (program) => `Practice with ${program}`,
    reportLink: (url) => `Link: ${url}`,
    reportStep: (i, what, answers, first) =>
      `${i}. ${what}: ${answers.join('; ')}${first ? '' : ' (not at the first try)'}`,
    tried: (answer, right) => `${answer} (${right ? 'correct' : 'wrong'})`,
    triedWrong: (answer, why, expected) => `${answer} (wrong: ${why}; the answer: ${expected})`,
    shown: (answer) => `${answer} (shown)`,
    badKey: (text) => `Not a 32-bit integer key: "${text}".`,
    noKeys: 'Give at least one key, or draw them at random.',
    unreadableValue: (value) => `The program would not read ${charName.en(value)} as a value: leave it out.`,
    tooMany: (most) => `At most ${most} nodes: the drawing offers every place up to that size.`,
    linkCopied: (url) => `The exercise's link is on the clipboard: ${url}`,
    resultCopied: 'The result is on the clipboard.',
    walkedToPlace: (place) => `the empty place ${place}: Enter or = answers it, Escape starts again`,
    walkedTo: (node, side, parent, left, right) =>
      `${node}, ${side === null ? 'the root' : `${side} of ${parent}`}: left ${left ?? 'empty'}, right ${right ?? 'empty'}`,
    resultNotCopied: 'The browser did not let the page copy; Save result keeps it.',
    linkNotCopied: (url) => `The browser did not let the page copy; the exercise's link: ${url}`,
    linkFromDisk: (copied, fragment) =>
      `${copied ? "The exercise's link is on the clipboard" : 'The browser did not let the page copy the link'}, but this page was opened from this computer's disk: the link opens the exercise only in this file, on this computer. To hand it out, put this after the page's address on the course's site: ${fragment}`,
    // A link with a mistake (link.js's linkOf): which part, and why.
    badLink: ({ part, why, value }) =>
      `This link opens nothing: ${
        {
          unknown: `"${part}" is not a part of these links (they have program, practise, remove and unaided, or program and input)`,
          twice: `${part}= is given twice`,
          missing:
            part === 'program'
              ? 'it names no program (program=avl-count, avl-insert-remove or balanced-tree)'
              : 'it has neither practise= (an exercise) nor input= (a session)',
          program: `"${value}" is not one of the programs (avl-count, avl-insert-remove, balanced-tree)`,
          both: `${part}= does not go with input=: a link is an exercise or a session`,
          input: "input= is not a session's input (each byte as it is or as %XX)",
          empty: 'practise= holds no key',
          percent: `${part}= holds a % not followed by two hexadecimal digits, or bytes that are not UTF-8`,
          'not a key': `"${value}" in ${part}= is not a whole number`,
          range: `${value} in ${part}= is beyond 32 bits (\u22122147483648 to 2147483647)`,
          'no removals': `remove= is for avl-insert-remove; ${value} only inserts`,
          unaided: `unaided= takes 1 alone, not "${value}"`,
          unreadable: `practise= holds ${charName.en(value)}, which the program would not read as a value`,
          'too many': `the exercise has more than ${value} nodes, more than the drawing offers places for`,
        }[why]
      }. Nothing was started.`,
  },
  zoom: (percent) => `${percent} %`,
  zoomWhole: (percent) => `${percent} %: the whole tree`,
  zoomSmall: (percent, label, least) => `${percent} %: the whole tree, its labels ${label} px, under ${least} px`,
  emptyCaption: 'The tree is drawn here after each listing.',
  noTree: 'No tree yet.',
  treeTitle: (count, root) =>
    count === 0 ? 'The tree is empty.' : `A tree of ${count} node${count === 1 ? '' : 's'}, root ${root}.`,
  levelsNote: (levels, all, drawn, count) => `Showing the top ${levels} of ${all} levels (${drawn} of ${count} nodes).`,
  children: (node, left, right) => `${node}: left ${left}, right ${right}.`,
  none: 'none',
  controlNames: { 0: 'null', 9: 'tab', 11: 'vertical tab', 12: 'form feed', 27: 'escape', 127: 'delete' },
  blank: 'blank',
  control: (code) => `control character ${code}`,
  starting: (name) => `${name}: starting`,
  running: (name) => `${name}: running`,
  notLoaded: (name, why) => `${name} could not be loaded (${why}). Restart tries again.`,
  trapped: (name, why) => `${name} stopped on an error in the program (${why}). Restart runs it again.`,
  ended: (name, status) => `${name} ended with status ${status}. Enter or Restart runs it again.`,
  interrupted: (name, status) => `${name} interrupted by Ctrl-C: status ${status}. Enter or Restart runs it again.`,
  where: (i, count) => `tree ${i} of ${count}`,
  inserted: (key) => `after inserting ${key}`,
  raised: (key, count) => `after inserting ${key} again (now \u00d7${count})`,
  removed: (key) => `after removing ${key}`,
  absent: (key) => `after trying to remove ${key}: not in the tree`,
  nothingRead: 'no key read',
  filled: (value, number, count) =>
    `value ${value} read into node ${number} of ${count}, in pre-order (root, left subtree, right subtree)`,
  rotation: (kind, at) => `${rotationNames.en[kind]} rotation at ${at}`,
  rotations: (names) => list(names, 'then'),
  tookPlace: (key, removed) => `${key}, its predecessor, took ${removed}'s place`,
  moved: (keys) => `moved: ${keys.join(', ')}`,
  rotatedHere: (kind) => rotationNames.en[kind],
  loading: 'working out this tree\u2026',
  replayFailed: (why) => `this tree could not be worked out (${why})`,
  // xterm.js's own words: its input's name, and what it says when output comes too fast to read.
  console: {
    promptLabel: 'Console input',
    tooMuchOutput: 'Too much output to read aloud: look at the console, or read it line by line.',
  },
  legend:
    'Marked: orange, the root; green, the key just inserted or counted again; dashed violet, a node that moved; red, ' +
    'where a rotation was made, named under it. On each node, if chosen: its height (a leaf’s is 1), or ' +
    'its balance factor = height of its right subtree − height of its left.',
  // A saved drawing's legend: the marks, and what the numbers beside the nodes are, if any.
  savedLegend: (shown) =>
    'Marked: orange, the root; green, the key just inserted or counted again; dashed violet, a node that moved; red, ' +
    'where a rotation was made, named under it.' +
    ({
      height: ' The number beside each node: its height (a leaf’s is 1).',
      balance: ' The number beside each node: its balance factor = height of its right subtree − height of its left.',
      order: ' The number beside each node: when its value was read (in pre-order: root, left subtree, right subtree).',
    }[shown] ?? ''),
  copied: 'The session is on the clipboard.',
  copyFailed: 'The browser did not let the page copy; Save session keeps the text.',
  linkCopied: 'The link is on the clipboard.',
  linkInAddress: 'The link is in the address bar; copy it from there.',
  linkOnlyHere: (copied) =>
    `${copied ? 'The link is on the clipboard' : 'The link is in the address bar'}, but this page was opened from ` +
    "this computer's disk: the link opens the session only in this file, on this computer. To send the session, " +
    'send the page with its input (Save input), which Open input file runs.',
  pngTooLarge:
    'The browser cannot make a picture of this tree with legible labels: it is too large. Save drawing (SVG) ' +
    'keeps it whole, to open in a browser or a drawing program.',
  tooLong: (bytes, most) =>
    `The input is too long for a link: ${bytes} bytes, where a link carries ${most}. Save session keeps it.`,
  replaying: (name) => `Replaying ${name} from the link.`,
  opened: (file, name) => `${file} given to ${name} as its input.`,
};

// "em" before a place said with its article, contracted as Portuguese writes it ("em o pedido" is
// "no pedido", "em a listagem" "na listagem", "em uma linha" "numa linha").
const contracted = (place) => {
  const joined = { 'o ': 'no ', 'a ': 'na ', 'os ': 'nos ', 'as ': 'nas ', 'um ': 'num ', 'uma ': 'numa ' };
  const article = Object.keys(joined).find((a) => place.startsWith(a));
  return article ? `${joined[article]}${place.slice(article.length)}` : `em ${place}`;
};

const ptBR = {
  lang: 'pt-BR',
  static: {
    title: 'Árvores balanceadas no console',
    about: 'Sobre esta página',
    intro:
      'Os próprios programas, rodando na página: escolha um (Tab chega a eles, ← e → passam entre eles, Enter ' +
      'inicia um), digite no console, e a árvore de cada listagem é ' +
      'desenhada junto dele, passo a passo. Enter envia uma linha; Ctrl-D numa linha vazia, Ctrl-Z ou o botão ' +
      'Fim da entrada encerram a entrada; um texto colado é lido linha a linha, como um arquivo; Ctrl-C ' +
      'interrompe o programa. Tab sai do console; no desenho, ← e → vão à árvore anterior e à seguinte, e + e − ' +
      '(ou Ctrl e a roda do mouse) o ampliam e reduzem.',
    introTouch:
      'Os próprios programas, rodando na página: toque no console e digite; a árvore de cada listagem é ' +
      'desenhada junto dele, passo a passo. O Enter do teclado da tela envia uma linha; o botão Fim da entrada ' +
      'encerra a entrada; um texto colado é lido linha a linha, como um arquivo. Anterior e Próxima percorrem ' +
      'as árvores; dois dedos sobre o desenho, ou os botões + e −, o ampliam e reduzem.',
    programs: 'Programas',
    program: 'Programa',
    restart: 'Reiniciar',
    endInput: 'Fim da entrada',
    console: 'Console',
    drawing: 'Desenho da árvore',
    textVersion: 'Versão em texto da árvore',
    steps: 'Passos da sessão',
    previous: 'Anterior',
    next: 'Próxima',
    newest: 'Mais recente',
    show: 'Em cada nó',
    showNothing: 'nada mais',
    showHeight: 'altura',
    showBalance: 'fator de balanceamento (direita − esquerda)',
    showOrder: 'ordem de leitura',
    session: 'Guardar e compartilhar',
    copySession: 'Copiar sessão',
    saveSession: 'Salvar sessão',
    saveSvg: 'Salvar desenho (SVG)',
    savePng: 'Salvar desenho (PNG)',
    openFile: 'Abrir arquivo de entrada',
    copyLink: 'Copiar link',
    saveInput: 'Salvar entrada',
    noscript: 'Os programas rodam como WebAssembly, que precisa de JavaScript.',
    compareMode: 'Comparar',
    compareIntro:
      'Confira as saídas do seu próprio programa com este, na mesma entrada: rode o seu como programa < caso.txt > saida.txt, e dê aqui o caso e as saídas.',
    compareInput: 'Entrada (o caso)',
    compareSession: 'Usar a entrada desta sessão',
    compareOutputs: 'Saídas do seu programa',
    compareDrop: 'Ou solte aqui as saídas.',
    compareRun: 'Comparar',
    compareTable: 'Cada saída comparada com este programa',
    compareFile: 'Arquivo',
    compareVerdict: 'Veredito',
    compareWhere: 'Onde',
    compareCsv: 'Salvar a tabela (CSV)',
    compareOurs: 'Este programa',
    compareTheirs: 'O seu',
    compareOursZoom: 'Tamanho do desenho deste programa',
    compareTheirsZoom: 'Tamanho do desenho do seu',
    practise: 'Praticar',
    practiseSetup: 'O exercício',
    practiseKeys: 'Chaves',
    practiseRemovals: 'depois remover',
    practiseFormat:
      'Chaves separadas por vírgulas (qualquer inteiro de 32 bits, repetidas ou não); para balanced-tree, os valores, um caractere cada, sem nada entre eles.',
    practiseSeed: 'Semente',
    practiseDraw: 'Sortear chaves',
    practiseUnaided: 'Sem ajuda (razões e respostas no fim)',
    practiseStart: 'Começar',
    practiseCopyLink: 'Copiar link do exercício',
    practiseDrawingKeys:
      'No desenho: ← e → descem à esquerda e à direita, Enter ou = responde o nó ou o lugar alcançado, Esc começa de novo.',
    practiseShow: 'Mostrar resposta',
    practiseContinue: 'Continuar',
    practiseCopy: 'Copiar resultado',
    practiseSave: 'Salvar resultado',
    zoom: 'Tamanho do desenho',
    zoomIn: 'Ampliar',
    zoomOut: 'Reduzir',
    fit: 'Árvore inteira',
  },
  compare: {
    identical: 'idêntica',
    encoding: {
      'utf-16': 'em UTF-16: este programa escreve ASCII, um byte por caractere',
      binary: 'não é texto: tem bytes 0',
    },
    part: (part, removed, kind) =>
      ({
        count: () => 'o pedido do número de nós',
        key: () => `o pedido da chave ${part.number}`,
        removal: () => `o pedido da remoção ${part.number}`,
        value: () => `o pedido do valor ${part.number}`,
        absent: () => `a mensagem de que ${part.key} não está na árvore`,
        listing: () =>
          part.after > 0
            ? `a listagem após remover ${removed ?? part.after}`
            : kind === 'balanced'
              ? 'a listagem dos valores'
              : 'a listagem das chaves',
        other: () => 'uma linha que não é pedido nem listagem',
      })[part.kind](),
    pastOurEnd: 'depois do fim da saída deste programa',
    lineColumn: (line, column) => `linha ${line}, coluna ${column}`,
    inListing: (line, node, kind) =>
      `, na sua linha ${line}${node === null ? '' : ` (${kind === 'balanced' ? `o valor ${shownValue(node)}` : `o nó ${node}`})`}`,
    wroteShort: (ours, theirs) => `este programa escreve "${ours}", o seu "${theirs}"`,
    at: (where, line, column) => `Primeira diferença: ${where}, linha ${line}, coluna ${column}.`,
    wrote: (ours, theirs) => `Este programa escreve "${ours}"; o seu, "${theirs}".`,
    theirsEnds: 'O seu termina aí.',
    oursEnds: 'Este programa termina aí.',
    tree: (verdict, detail, t) =>
      ({
        'repeated key': () => `a chave ${detail.key} está duas vezes: uma chave repetida só aumenta a contagem`,
        'removal keeps the node': () =>
          `${detail.key} estava na árvore ${detail.count} vezes e o seu o mantém, com contagem ${detail.theirs}: uma remoção tira o nó inteiro, qualquer que seja a sua contagem`,
        count: () =>
          `a contagem de ${detail.key} é ${detail.theirs}, não ${detail.ours}: ${
            !detail.afterRemoval
              ? 'uma chave repetida aumenta a contagem'
              : detail.tookPlace
                ? 'o antecessor que toma o lugar da chave removida traz a sua própria contagem'
                : 'uma remoção tira o nó da chave inteiro, e não muda a contagem de nenhuma outra chave'
          }`,
        keys: () =>
          detail
            ? `valores que faltam: ${detail.missing.map(shownValue).join(', ') || 'nenhum'}; valores a mais: ${detail.extra.map(shownValue).join(', ') || 'nenhum'}`
            : `chaves que faltam: ${t.missing.join(', ') || 'nenhuma'}; chaves a mais: ${t.extra.join(', ') || 'nenhuma'}${
                t.readAs
                  ? `; a linha "${t.readAs.line}" é a chave ${t.readAs.key}: ${
                      {
                        'no number': 'uma linha sem número é a chave 0',
                        'past 32 bits': 'um número além de 32 bits guarda os seus 32 bits baixos, lidos com sinal',
                        'text after': 'o que vem depois do número é deixado de lado',
                        'blanks before': 'os brancos antes do número são pulados',
                        sign: 'o sinal de mais é aceito',
                        'zeros before': 'zeros antes do número não contam',
                      }[t.readAs.rule]
                    }`
                  : ''
              }`,
        'not a search tree': () =>
          `não é uma árvore de busca: ${detail.before} vem antes de ${detail.after} na listagem (uma chave do lado errado)`,
        'never rotates': () =>
          `não está balanceada (o fator de balanceamento de ${detail.key} é ${signedFactor(detail.factor)}), e é a árvore de busca simples das chaves: o programa nunca faz rotação`,
        'not balanced': () =>
          `não está balanceada: o fator de balanceamento de ${detail.key} é ${signedFactor(detail.factor)} (uma rotação errada, ou que faltou)`,
        'single for double': () =>
          `${detail ? `não está balanceada (o fator de balanceamento de ${detail.key} é ${signedFactor(detail.factor)})` : 'está balanceada, mas não é a árvore que este algoritmo faz'}: uma rotação simples onde cabia uma dupla, o filho do lado mais alto pendendo para o outro lado`,
        'no rebalancing after removal': () =>
          'é a árvore com o nó tirado e sem rebalancear: faltam as rotações no caminho de volta',
        successor: () =>
          `${detail.successor}, o sucessor, tomou o lugar do nó removido; este programa põe ali ${detail.predecessor}, o antecessor`,
        'not perfectly balanced': () =>
          `não é perfeitamente balanceada: ${shownValue(detail.value)} tem ${detail.left} nós à esquerda e ${detail.right} à direita (as metades diferem de um nó no máximo)`,
        'halves swapped': () =>
          `perfeitamente balanceada, mas a metade maior está do outro lado: este programa a põe à ${detail.side === 'left' ? 'esquerda' : 'direita'}`,
        preorder: () =>
          `a forma que este programa faz, mas o nó ${detail.number} em pré-ordem guarda ${shownValue(detail.theirs)}, não ${shownValue(detail.ours)}, o valor ${detail.number} dos lidos: os valores entram em pré-ordem, a raiz, a subárvore esquerda inteira, depois a direita`,
        'another balanced tree': () =>
          (detail?.key
            ? `está balanceada, mas não é a árvore que este algoritmo faz: ${detail.key} tem outro pai ou outro lado (uma rotação em outro nó, ou de outro tipo)`
            : 'está balanceada, mas não é a árvore que este algoritmo faz') +
          (detail?.rotations?.length > 0
            ? `; este programa fez nesse passo: ${list(
                detail.rotations.map((r) => `rotação ${rotationNames['pt-BR'][r.kind]} em ${r.at}`),
                'e depois',
              )}`
            : ''),
      })[verdict](),
    layout: (marks) =>
      `o formato da listagem: ${marks
        .map((m) =>
          m.indent
            ? `cada nível recuado ${m.indent} espaços, não 1`
            : {
                crlf: 'linhas terminadas em CR LF (\\r\\n)',
                'trailing blank': 'um espaço no fim de uma linha',
                'no final line end': 'sem fim de linha depois da última linha',
                'right first': 'a subárvore direita listada antes da esquerda',
              }[m],
        )
        .join('; ')}`,
    layoutOnly: 'a árvore em si é a que este programa faz',
    andTree: (said) => `e a árvore: ${said}`,
    usage: 'uso: node compare.mjs PROGRAMA ENTRADA SAIDA... [--csv]',
    unknownProgram: (name, known) => `${name}: não é um dos programas (${known.join(', ')})`,
    unreadable: (file, why) => `${file}: não pode ser lido (${why})`,
    unwritable: (why) => `os resultados não podem ser escritos (${why})`,
    programSays: (name, status, errors) =>
      `${name} nesta entrada: status ${status}${errors ? `: ${errors.trim()}` : ''}`,
    csvHeader: ['arquivo', 'veredito', 'onde'],
    differs: 'difere',
    sessionInputName: 'a entrada desta sessão',
    chosen: (input, outputs) =>
      `Entrada: ${input ?? 'nenhuma ainda'}. Saídas: ${outputs.length > 0 ? outputs.join(', ') : 'nenhuma ainda'}.`,
    needFiles: 'Dê primeiro a entrada e ao menos uma saída.',
    readAgainFailed: (file) =>
      `${file} não pode ser lido de novo (mudou ou saiu do lugar desde que foi escolhido): escolha-o de novo.`,
    running: (program) => `${program}: rodando na entrada\u2026`,
    summary: (count, differing) =>
      `${count} saída${count === 1 ? '' : 's'}: ${count - differing} idêntica${count - differing === 1 ? '' : 's'}, ${differing} difere${differing === 1 ? '' : 'm'}.`,
  },
  report: {
    title: (program) => `${program}: a turma avaliada`,
    drawn: (count, seed) =>
      `${count} caso${count === 1 ? '' : 's'} por aluno, sorteados da semente ${seed}, e depois os menores casos primeiro.`,
    tableCaption: 'A turma. O botão de uma coluna ordena a tabela por ela; de novo, na ordem inversa.',
    columns: ['Aluno', 'Casos em que passou', 'Nota (de 10)', 'Falha', 'Menor caso que falha'],
    passedOf: (passed, run) => `${passed} de ${run}`,
    notNamed: 'não nomeada',
    none: '—',
    faultNames: (faults) =>
      list(
        faults.map((f) => faultNames.ptBR[f]),
        'ou',
      ),
    typed: 'O caso, uma linha de cada vez, como digitado',
    enter: '(Enter)',
    keys: (kind) => (kind === 'balanced' ? 'Valores' : 'Chaves'),
    removals: 'Remoções',
    noneGiven: 'nenhuma',
    ours: 'Este programa',
    theirs: (name) => `O de ${name}`,
    oursWrites: 'Este programa escreve',
    theirsWrites: (name) => `O programa de ${name} escreve`,
    where: (where) => `Onde primeiro diferem: ${where}.`,
    stepThrough: 'Percorrer este caso na página',
    stepNote: (where) =>
      `: ela roda este programa no caso, uma árvore a cada passo; a do aluno difere ${contracted(where)}.`,
    drawing: (who, title) => `${who}: ${title}`,
    legend:
      'Marcas: laranja, a raiz; na árvore deste programa, vermelho tracejado, um nó que falta na do aluno; ' +
      'na do aluno, verde, um nó a mais; verde nas duas, uma contagem que difere; violeta tracejado, um nó ' +
      'em outro lugar; vermelho, onde a árvore pende demais. Ao lado de cada nó, o seu fator de balanceamento = ' +
      'altura da subárvore direita − altura da esquerda.',
    legendBalanced:
      'Marcas: laranja, a raiz; na árvore deste programa, vermelho tracejado, um lugar que a do aluno deixa ' +
      'vazio ou onde põe outro valor; na do aluno, verde, um lugar a mais ou o seu outro valor; violeta ' +
      'tracejado, um valor em outro lugar.',
    zoomOf: (who) => `Tamanho do desenho: ${who}`,
    allPassed: 'Todos os alunos passaram em todos os casos.',
  },
  grade: {
    usage:
      'uso: node grade.mjs PROGRAMA ALUNO... [--out PASTA] [--cases N] [--seed S] [--time-limit SEGUNDOS] [--search-time SEGUNDOS] [--search-size N] [--memory-limit MB] [--csv] [--vpl] [--no-sandbox] [--report DIR] [--page URL] | node grade.mjs PROGRAMA --export-vpl-cases N [--vpl-time SEGUNDOS] [--seed S] [--out PASTA]',
    unknownProgram: (name, known) => `${name} não é um dos programas: ${known.join(', ')}`,
    notExecutable: (path) => `${path} não é um programa que se possa executar (um arquivo executável)`,
    sameFile: (a, b) => `${a} e ${b} são um só arquivo: cada aluno uma vez`,
    vplOne: (count) => `--vpl avalia uma só submissão, e foram dadas ${count}`,
    badNumber: (flag, text) => `${flag} pede um número, não "${text}"`,
    badPage: (text) => `--page pede o endereço da página (http://, https:// ou um caminho, sem #), não "${text}"`,
    unwritable: (file, why) => `${file}: os resultados não podem ser escritos aí (${why})`,
    noSandbox: (why) =>
      why === 'bwrap' || why === 'prlimit'
        ? `não é possível isolar os programas aqui: ${why} não está instalado (o pacote ${why === 'bwrap' ? 'bubblewrap' : 'util-linux'} do Debian); --no-sandbox roda os programas dos alunos com os seus direitos, só onde outra coisa os isola (a jaula do VPL)`
        : `não é possível isolar os programas aqui (bwrap: ${why}); --no-sandbox roda os programas dos alunos com os seus direitos, só onde outra coisa os isola (a jaula do VPL)`,
    stopped: (signal) => `interrompido (${signal}): as execuções dos alunos encerradas, nada avaliado`,
    running: (program, count, seed) =>
      `${program}: ${count} caso${count === 1 ? '' : 's'} da semente ${seed} (--seed ${seed} os sorteia de novo)`,
    passed: (name, count) => `${name}: ${count === 1 ? 'passou no único caso' : `passou nos ${count} casos`}`,
    failed: (name, file, size, said) => `${name}: falha em ${file} (${size}): ${said}`,
    failedOn: (name, size, said) => `${name}: falha num caso de ${size}: ${said}`,
    proven: (faults, count) =>
      `como faz ${list(
        faults.map((f) => faultNames.ptBR[f]),
        'e',
      )}: ${faults.length > 1 ? 'cada uma dá' : 'ela dá'} a sua saída em todos os ${count} casos rodados`,
    unproven: (count) =>
      `assim neste caso; nenhuma falha conhecida aqui dá a sua saída em todos os ${count} casos rodados`,
    size: (kind, keys, removals) =>
      kind === 'balanced'
        ? `${keys} valor${keys === 1 ? '' : 'es'}`
        : `${keys} chave${keys === 1 ? '' : 's'}${removals > 0 ? `, ${removals} remoç${removals === 1 ? 'ão' : 'ões'}` : ''}`,
    couldNotRun: (why) => `não pôde ser executado (${why})`,
    timedOut: (seconds) => `ainda rodando após ${seconds} s: encerrado`,
    tooMuchOutput: 'escreveu muito mais do que este programa (uma listagem sem fim?): encerrado',
    crashed: (signal) => `caiu (${signal})`,
    // "em" joined to the article that begins the place, as one writes it: no pedido, na listagem.
    endsShort: (where) => `a sua saída acaba antes, ${contracted(where)}`,
    status: (status, errors) =>
      `terminou com status ${status}${errors.trim() ? `: ${errors.trim().split('\n')[0]}` : ''}`,
    csvHeader: ['programa', 'casos certos', 'casos rodados', 'menor caso que falha', 'veredito'],
    csvLink: 'passo a passo',
    stepLink: (url) => `passo a passo: ${url}`,
    reportWritten: (file, count, bytes, seconds) =>
      `${file}: o relatório da turma, ${count} aluno${count === 1 ? '' : 's'}, ${Math.ceil(bytes / 1024)} KB, escrito em ${seconds.toFixed(2).replace('.', ',')} s`,
    vplCase: (n, kind, what, size, visible) =>
      `${n}: ${what}, ${size} ${kind === 'balanced' ? (size === 1 ? 'valor' : 'valores') : size === 1 ? 'chave' : 'chaves'}${visible ? ', a saída por vpl_visible.sh: um CR mostrado como \\r, o fim como [fim]' : ''}`,
    vplTooMany: (count, seconds) =>
      `${count} casos em ${seconds} s dão a cada um ${(seconds / count).toFixed(2)} s, e o VPL reprova todo caso com um segundo ou pouco mais: menos casos, ou um tempo máximo de execução maior (--vpl-time, como a atividade o define)`,
    exported: (file, count, share) =>
      `${file}: ${count} caso${count === 1 ? '' : 's'} para o avaliador do VPL, cada um em até ${share.toFixed(1)} s no ritmo em que o VPL digita; mantenha vpl_visible.sh ao lado ao executar`,
    vplInput: 'O caso, uma linha de cada vez, como você digitaria:',
    vplTyped: (line) => (line === '' ? '   (só Enter)' : /^\s|\s$/.test(line) ? `   "${line}"` : `   ${line}`),
    vplOurs: (text) => `Este programa escreve: "${text}"`,
    vplTheirs: (text) => `O seu escreve:         "${text}"`,
  },
  practice: {
    step: (i, count, what) => `Passo ${i} de ${count}: ${what}`,
    insert: (key) => `inserir ${key}`,
    remove: (key) => `remover ${key}`,
    fill: (value, number) => `valor ${number}, ${value}`,
    where: (key) => `Onde ${key} entra?`,
    balance: (key) => `E o balanceamento, depois de inserir ${key}?`,
    takes: (key) => `Ao remover ${key}, o que toma o seu lugar?`,
    rotationAfter: (key, first) =>
      first ? `Ao remover ${key}: que rotação, no caminho de volta?` : 'E depois: outra rotação?',
    fillWhere: (value, number, count) =>
      `Onde entra o valor ${number}, ${value}, na árvore perfeitamente balanceada de ${count} nós?`,
    root: 'na raiz (a árvore está vazia)',
    slot: (side, parent) => (side === 'left' ? `à esquerda de ${parent}` : `à direita de ${parent}`),
    itself: (key) => `o próprio ${key}: a contagem sobe`,
    noRotation: 'nenhuma rotação',
    noMoreRotation: 'nenhuma outra rotação',
    rotationAt: (at) => `em ${at}:`,
    absent: (key) => `${key} não está na árvore`,
    nothing: 'nada: o lugar fica vazio',
    takesPlace: (key) => `${key} toma o lugar`,
    right: (what) => `Certo: ${what}.`,
    wrong: 'Não. Tente de novo.',
    recorded: (what) => `Respondido: ${what}. Sem ajuda, as respostas são conferidas no fim.`,
    withoutHelp: 'Feito sem ajuda: nenhuma resposta foi conferida ou mostrada antes do fim.',
    wrongWhy: (why) => `Não: ${why}. Tente de novo.`,
    whyPath: (steps, key, raisedTo = null, removing = false) =>
      steps.length === 0
        ? removing
          ? `a árvore está vazia: ${key} não está nela`
          : `a árvore está vazia: a sua primeira chave é a raiz`
        : steps
            .map((s) =>
              s.went === 'here'
                ? raisedTo === null
                  ? `${key} = ${s.key}: ${key} está na árvore${steps.length === 1 ? ', na raiz' : ''}`
                  : `${key} = ${s.key}: ${key} já está na árvore, e a sua contagem sobe para ${raisedTo}`
                : `${key} ${s.went === 'left' ? '<' : '>'} ${s.key}, à ${s.went === 'left' ? 'esquerda' : 'direita'}`,
            )
            .join('; '),
    whyRotation: ({ after, lowest, child, kind, factors }) => {
      const then = after > 0 ? 'depois da rotação anterior, ' : '';
      if (!lowest) {
        return factors.length === 0
          ? `${then}não resta nó no caminho de volta: nenhuma rotação`
          : `${then}nenhum nó no caminho de volta está desbalanceado (direita − esquerda: ${factors
              .map((f) => `${f.key}: ${signedFactor(f.factor)}`)
              .join(', ')}): nenhuma rotação`;
      }
      const leans = {
        even: 'equilibrado',
        same: 'pendendo para o mesmo lado',
        other: 'pendendo para o outro lado',
      }[child.lean];
      return (
        `${then}gira o nó desbalanceado mais baixo: ${lowest.key} está em ${signedFactor(lowest.factor)} ` +
        `(direita − esquerda); o seu filho mais alto, ${child.key}, à ${child.side === 'left' ? 'esquerda' : 'direita'}, ` +
        `está em ${signedFactor(child.factor)}, ${leans}: uma rotação ${kind.includes('-') ? 'dupla' : 'simples'}`
      );
    },
    whyPredecessor: 'com dois filhos, o programa põe ali o antecessor: a maior chave da subárvore esquerda',
    whyLeaf: 'é uma folha: sai, e nada toma o seu lugar',
    whyOneChild: 'tem um só filho, que sobe para o seu lugar',
    whyNotInShape: (count) => `a árvore perfeitamente balanceada de ${count} nós não tem nó ali`,
    whyPreorder: 'os valores entram em pré-ordem: a raiz, a subárvore esquerda inteira, depois a direita',
    answer: (what) => `A resposta: ${what}.`,
    answerWhy: (what, why) => `A resposta: ${what} (${why}).`,
    working: 'calculando com o programa\u2026',
    done: (first, count, time) => `Fim: ${first} de ${count} passos certos na primeira tentativa, em ${time}.`,
    time: (ms) => `${Math.floor(ms / 60000)} min ${String(Math.floor(ms / 1000) % 60).padStart(2, '0')} s`,
    reportTitle: (program) => `Exercício com ${program}`,
    reportLink: (url) => `Link: ${url}`,
    reportStep: (i, what, answers, first) =>
      `${i}. ${what}: ${answers.join('; ')}${first ? '' : ' (não na primeira tentativa)'}`,
    tried: (answer, right) => `${answer} (${right ? 'certo' : 'errado'})`,
    triedWrong: (answer, why, expected) => `${answer} (errado: ${why}; a resposta: ${expected})`,
    shown: (answer) => `${answer} (mostrada)`,
    badKey: (text) => `Não é uma chave inteira de 32 bits: "${text}".`,
    noKeys: 'Dê ao menos uma chave, ou sorteie-as.',
    unreadableValue: (value) => `O programa não leria ${charName['pt-BR'](value)} como um valor: deixe-o de fora.`,
    tooMany: (most) => `No máximo ${most} nós: o desenho oferece todos os lugares até esse tamanho.`,
    linkCopied: (url) => `O link do exercício está na área de transferência: ${url}`,
    resultCopied: 'O resultado está na área de transferência.',
    walkedToPlace: (place) => `o lugar vazio ${place}: Enter ou = o responde, Esc começa de novo`,
    walkedTo: (node, side, parent, left, right) =>
      `${node}, ${side === null ? 'a raiz' : `à ${side === 'left' ? 'esquerda' : 'direita'} de ${parent}`}: à esquerda ${left ?? 'vazio'}, à direita ${right ?? 'vazio'}`,
    resultNotCopied: 'O navegador não deixou a página copiar; Salvar resultado guarda o texto.',
    linkNotCopied: (url) => `O navegador não deixou a página copiar; o link do exercício: ${url}`,
    linkFromDisk: (copied, fragment) =>
      `${copied ? 'O link do exercício está na área de transferência' : 'O navegador não deixou a página copiar o link'}, mas esta página foi aberta do disco deste computador: o link só abre o exercício neste arquivo, neste computador. Para distribuí-lo, ponha isto depois do endereço da página no site do curso: ${fragment}`,
    badLink: ({ part, why, value }) =>
      `Este link não abre nada: ${
        {
          unknown: `"${part}" não é uma parte destes links (eles têm program, practise, remove e unaided, ou program e input)`,
          twice: `${part}= aparece duas vezes`,
          missing:
            part === 'program'
              ? 'não diz o programa (program=avl-count, avl-insert-remove ou balanced-tree)'
              : 'não tem practise= (um exercício) nem input= (uma sessão)',
          program: `"${value}" não é um dos programas (avl-count, avl-insert-remove, balanced-tree)`,
          both: `${part}= não vai com input=: um link é um exercício ou uma sessão`,
          input: 'input= não é a entrada de uma sessão (cada byte como é ou como %XX)',
          empty: 'practise= não tem chave',
          percent: `${part}= tem um % sem dois dígitos hexadecimais depois, ou bytes que não são UTF-8`,
          'not a key': `"${value}" em ${part}= não é um número inteiro`,
          range: `${value} em ${part}= passa de 32 bits (\u22122147483648 a 2147483647)`,
          'no removals': `remove= é para o avl-insert-remove; o ${value} só insere`,
          unaided: `unaided= aceita só 1, não "${value}"`,
          unreadable: `practise= tem ${charName['pt-BR'](value)}, que o programa não leria como um valor`,
          'too many': `o exercício tem mais de ${value} nós, mais do que os lugares que o desenho oferece`,
        }[why]
      }. Nada foi iniciado.`,
  },
  zoom: (percent) => `${percent} %`,
  zoomWhole: (percent) => `${percent} %: a árvore inteira`,
  zoomSmall: (percent, label, least) =>
    `${percent} %: a árvore inteira, com rótulos de ${String(label).replace('.', ',')} px, menores que ${least} px`,
  emptyCaption: 'A árvore é desenhada aqui após cada listagem.',
  noTree: 'Nenhuma árvore ainda.',
  treeTitle: (count, root) =>
    count === 0 ? 'A árvore está vazia.' : `Uma árvore de ${count} nó${count === 1 ? '' : 's'}, raiz ${root}.`,
  levelsNote: (levels, all, drawn, count) =>
    `Mostrando os ${levels} níveis de cima, de ${all} (${drawn} de ${count} nós).`,
  children: (node, left, right) => `${node}: esquerda ${left}, direita ${right}.`,
  none: 'nenhum',
  controlNames: {
    0: 'nulo',
    9: 'tabulação',
    11: 'tabulação vertical',
    12: 'avanço de página',
    27: 'escape',
    127: 'delete',
  },
  blank: 'espaço',
  control: (code) => `caractere de controle ${code}`,
  starting: (name) => `${name}: iniciando`,
  running: (name) => `${name}: em execução`,
  notLoaded: (name, why) => `${name} não pôde ser carregado (${why}). Reiniciar tenta de novo.`,
  trapped: (name, why) => `${name} parou num erro do programa (${why}). Reiniciar o executa de novo.`,
  ended: (name, status) => `${name} terminou com status ${status}. Enter ou Reiniciar o executa de novo.`,
  interrupted: (name, status) =>
    `${name} interrompido por Ctrl-C: status ${status}. Enter ou Reiniciar o executa de novo.`,
  where: (i, count) => `árvore ${i} de ${count}`,
  inserted: (key) => `após inserir ${key}`,
  raised: (key, count) => `após inserir ${key} de novo (agora \u00d7${count})`,
  removed: (key) => `após remover ${key}`,
  absent: (key) => `após tentar remover ${key}: não está na árvore`,
  nothingRead: 'nenhuma chave lida',
  filled: (value, number, count) =>
    `valor ${value} lido no nó ${number} de ${count}, em pré-ordem (raiz, subárvore esquerda, subárvore direita)`,
  rotation: (kind, at) => `rotação ${rotationNames['pt-BR'][kind]} em ${at}`,
  rotations: (names) => list(names, 'e depois'),
  tookPlace: (key, removed) => `${key}, seu antecessor, tomou o lugar de ${removed}`,
  moved: (keys) => `mudaram de lugar: ${keys.join(', ')}`,
  rotatedHere: (kind) => rotationNames['pt-BR'][kind],
  loading: 'calculando esta árvore\u2026',
  replayFailed: (why) => `não foi possível calcular esta árvore (${why})`,
  console: {
    promptLabel: 'Entrada do console',
    tooMuchOutput: 'Saída demais para ler em voz alta: veja o console, ou leia-o linha a linha.',
  },
  legend:
    'Marcas: laranja, a raiz; verde, a chave recém-inserida ou contada de novo; tracejado violeta, um nó que mudou de ' +
    'lugar; vermelho, onde se fez uma rotação, com o nome abaixo. Em cada nó, se escolhido: sua altura ' +
    '(a de uma folha é 1), ou seu fator de balanceamento = altura da subárvore direita − altura da esquerda.',
  savedLegend: (shown) =>
    'Marcas: laranja, a raiz; verde, a chave recém-inserida ou contada de novo; tracejado violeta, um nó que mudou de ' +
    'lugar; vermelho, onde se fez uma rotação, com o nome abaixo.' +
    ({
      height: ' O número ao lado de cada nó: sua altura (a de uma folha é 1).',
      balance:
        ' O número ao lado de cada nó: seu fator de balanceamento = altura da subárvore direita − altura da esquerda.',
      order:
        ' O número ao lado de cada nó: quando o seu valor foi lido (em pré-ordem: raiz, subárvore esquerda, subárvore direita).',
    }[shown] ?? ''),
  copied: 'A sessão está na área de transferência.',
  copyFailed: 'O navegador não deixou a página copiar; Salvar sessão guarda o texto.',
  linkCopied: 'O link está na área de transferência.',
  linkInAddress: 'O link está na barra de endereços; copie-o de lá.',
  linkOnlyHere: (copied) =>
    `${copied ? 'O link está na área de transferência' : 'O link está na barra de endereços'}, mas esta página ` +
    'foi aberta do disco deste computador: o link só abre a sessão neste arquivo, neste computador. Para enviar a ' +
    'sessão, envie a página com a entrada (Salvar entrada), que Abrir arquivo de entrada executa.',
  pngTooLarge:
    'O navegador não consegue fazer uma imagem desta árvore com rótulos legíveis: ela é grande demais. Salvar ' +
    'desenho (SVG) a guarda inteira, para abrir num navegador ou num programa de desenho.',
  tooLong: (bytes, most) =>
    `A entrada é longa demais para um link: ${bytes} bytes, e um link leva ${most}. Salvar sessão a guarda.`,
  replaying: (name) => `Repetindo ${name} a partir do link.`,
  opened: (file, name) => `${file} dado a ${name} como entrada.`,
};

// The words for the reader's languages, most wanted first (navigator.languages): English where
// English comes first, Portuguese otherwise.
export function wordsFor(...languages) {
  const first = languages.flat().find((l) => typeof l === 'string' && l !== '') ?? '';
  // 'en', 'en-US' as a browser names it, 'en_US.UTF-8' as a locale does.
  return /^en(?![a-z])/i.test(first) ? en : ptBR;
}
