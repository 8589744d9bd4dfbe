// A class graded by running their programs, under Node, with the page's programs and modules:
//
//   node build/web/grade.mjs PROGRAM STUDENT... [--out DIR] [--cases N] [--seed S]
//                            [--time-limit SECONDS] [--memory-limit MB] [--csv] [--vpl] [--no-sandbox]
//   node build/web/grade.mjs PROGRAM --export-vpl-cases N [--vpl-time SECONDS] [--seed S] [--out DIR]
//
// runs each STUDENT (the path of a student's executable) in a sandbox of its own
// (grade/sandbox.mjs) on N cases of PROGRAM (avl-count, avl-insert-remove or balanced-tree) drawn
// from the seed (grade/cases.mjs), each held against this program's output on the same case
// (compare/compare.js). The first case a student's program fails is shrunk (grade/shrink.mjs)
// while it fails the same way (the same part of the dialogue, the same verdict, or the same
// misbehaviour) and written as DIR/NAME.in, with this program's output (NAME.expected) and theirs
// (NAME.out) beside it, NAME the end of the student's path that tells it from the others
// (grade/names.mjs). A line a student, in the order given; --csv a table, --vpl the evaluation of
// one submission as Moodle's Virtual Programming Lab reads it (grade/vpl.mjs). Status 0 when all
// pass, 1 when one fails, 2 for a usage error, 3 when no sandbox can be made, 4 when the results
// cannot be written; with --vpl, 0 once a grade is written.
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { compareOutputs, csvRow, sayComparison } from './compare/compare.js';
import { programs } from './dialogue/programs.js';
import { outputOf } from './run/replay.js';
import { wordsFor } from './words.js';
import { casesFor, inputOf } from './grade/cases.mjs';
import { shrink } from './grade/shrink.mjs';
import { casesOfSize, renumbered } from './grade/smallest.mjs';
import { endAllRuns, runStudent } from './grade/run_student.mjs';
import { namesFor } from './grade/names.mjs';
import { sandboxFor, unsandboxed } from './grade/sandbox.mjs';
import { vplBudget, vplCaseFile, vplDefaultTime, vplEvaluation, visibleScript } from './grade/vpl.mjs';

const words = wordsFor(process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || '');
const w = words.grade;

const status = { usage: 2, noSandbox: 3, unwritable: 4 };
function stop(message, code) {
  process.stderr.write(`${message}\n`);
  process.exit(code);
}
const fail = (message) => stop(message, status.usage);

// The command line: flags with their values, then the program and the students.
const options = {
  out: null,
  cases: 100,
  seed: null,
  timeLimit: 3,
  memoryLimit: 1024,
  searchTime: 1,
  searchSize: Infinity,
  csv: false,
  vpl: false,
  exportVpl: null,
  vplTime: vplDefaultTime,
  sandbox: true,
};
const given = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const arg = args[i];
  const value = () => {
    if (i + 1 >= args.length) {
      fail(w.usage);
    }
    return args[++i];
  };
  const number = (text, least) => {
    const n = Number(text);
    return Number.isFinite(n) && n >= least ? n : fail(w.badNumber(arg, text));
  };
  if (arg === '--out') {
    options.out = value();
  } else if (arg === '--cases') {
    options.cases = Math.floor(number(value(), 1));
  } else if (arg === '--seed') {
    options.seed = Math.floor(number(value(), 0));
  } else if (arg === '--time-limit') {
    options.timeLimit = number(value(), 0.1);
  } else if (arg === '--search-time') {
    options.searchTime = number(value(), 0);
  } else if (arg === '--search-size') {
    options.searchSize = Math.floor(number(value(), 0));
  } else if (arg === '--memory-limit') {
    options.memoryLimit = Math.floor(number(value(), 16));
  } else if (arg === '--csv') {
    options.csv = true;
  } else if (arg === '--vpl') {
    options.vpl = true;
  } else if (arg === '--export-vpl-cases') {
    options.exportVpl = Math.floor(number(value(), 1));
  } else if (arg === '--vpl-time') {
    options.vplTime = number(value(), 1);
  } else if (arg === '--no-sandbox') {
    options.sandbox = false;
  } else if (arg.startsWith('--')) {
    fail(w.usage);
  } else {
    given.push(arg);
  }
}
// Each student's program by its whole path: a path relative to here names nothing where it runs.
const [program, ...named] = given;
const students = named.map((student) => resolve(student));
if (!program || (students.length === 0 && options.exportVpl === null)) {
  fail(w.usage);
}
if (!Object.hasOwn(programs, program)) {
  fail(w.unknownProgram(program, Object.keys(programs)));
}
// VPL grades one submission at a time.
if (options.vpl && students.length !== 1) {
  fail(w.vplOne(students.length));
}
const files = new Map();
for (const [i, student] of students.entries()) {
  let stat = null;
  try {
    stat = statSync(student);
    accessSync(student, constants.X_OK);
  } catch {
    stat = null;
  }
  if (!stat?.isFile()) {
    fail(w.notExecutable(named[i]));
  }
  const same = files.get(`${stat.dev}:${stat.ino}`);
  if (same !== undefined) {
    fail(w.sameFile(named[same], named[i]));
  }
  files.set(`${stat.dev}:${stat.ino}`, i);
}
const kind = programs[program];
const seed = options.seed ?? Math.floor(Math.random() * 1e9);
const out = options.out ?? (options.exportVpl !== null ? '.' : `grade-${program}`);

// The results' folder made, or refused, before anything runs.
try {
  mkdirSync(out, { recursive: true });
  accessSync(out, constants.W_OK);
} catch (error) {
  stop(w.unwritable(out, error.code ?? error.message), status.unwritable);
}
const write = (file, data) => {
  try {
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, data);
  } catch (error) {
    stop(w.unwritable(file, error.code ?? error.message), status.unwritable);
  }
};

const module = await WebAssembly.compile(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), `${program}.wasm`)),
);
const ourOutput = async (bytes) => (await outputOf(module, program, bytes)).output;

// For VPL's own evaluator, where the jail has no Node: the case file, and the script its first
// case runs the program through.
if (options.exportVpl !== null) {
  const budget = vplBudget(options.vplTime, options.exportVpl);
  if (!budget) {
    fail(w.vplTooMany(options.exportVpl, options.vplTime));
  }
  const text = await vplCaseFile(
    program,
    casesFor(program, options.exportVpl, seed),
    budget,
    async (input) => new TextDecoder().decode(await ourOutput(new TextEncoder().encode(input))),
    (n, c, visible) => w.vplCase(n, kind, c.kind, c.keys.length, visible),
  );
  const file = join(out, 'vpl_evaluate.cases');
  write(file, text);
  write(join(out, 'vpl_visible.sh'), visibleScript);
  process.stdout.write(`${w.exported(file, text.split(/^case = /m).length - 1, budget.share)}\n`);
  process.exit(0);
}

// Where the students run: a sandbox, or with --no-sandbox (VPL's jail, which is one) none.
const sandbox = options.sandbox ? sandboxFor() : null;
if (sandbox?.unavailable) {
  stop(w.noSandbox(sandbox.unavailable), status.noSandbox);
}
process.stderr.write(`${w.running(program, options.cases, seed)}\n`);

// The grader's scratch folder, for the cases' files: removed however the grader ends; stopped, it
// ends every run first.
const scratch = mkdtempSync(join(tmpdir(), 'grade-'));
const cleanUp = () => {
  endAllRuns();
  rmSync(scratch, { recursive: true, force: true });
};
process.on('exit', cleanUp);
for (const [signal, number] of [
  ['SIGINT', 2],
  ['SIGTERM', 15],
  ['SIGHUP', 1],
]) {
  process.on(signal, () => {
    process.stderr.write(`${w.stopped(signal)}\n`);
    process.exit(128 + number);
  });
}
const how = sandbox ?? unsandboxed(scratch);
const names = namesFor(students);

let serial = 0;
// Case `c` made ready to run: its input (text and bytes), written to a file of its own, and this
// program's output on it.
async function prepared(c) {
  const input = inputOf(program, c);
  const bytes = new TextEncoder().encode(input);
  const file = join(scratch, `case-${serial++}.in`);
  writeFileSync(file, input);
  return { c, input, bytes, file, ours: await ourOutput(bytes) };
}

const limits = {
  cpuSeconds: Math.ceil(options.timeLimit) + 1,
  memoryMb: options.memoryLimit,
  fileMb: 16,
};

// What a student's program does on a case made ready (prepared): { passed } or { passed: false,
// way, said, ours, theirs, result }, `way` what a shrunk case must keep to fail the same way.
async function tryCase(executable, { file, bytes, ours }) {
  const run = await runStudent(how, executable, file, {
    timeLimitMs: options.timeLimit * 1000,
    // A multiple of this program's: an endless listing is cut, a long one is not.
    outputLimit: ours.length * 4 + 64 * 1024,
    limits,
  });
  const misbehaved = run.failed
    ? ['failed', w.couldNotRun(run.failed)]
    : run.timedOut
      ? ['time', w.timedOut(options.timeLimit)]
      : run.tooMuch
        ? ['output', w.tooMuchOutput]
        : run.signal
          ? [`signal ${run.signal}`, w.crashed(run.signal)]
          : run.status !== 0
            ? ['status', w.status(run.status, run.errors)]
            : null;
  if (misbehaved) {
    return { passed: false, way: misbehaved[0], said: misbehaved[1], ours, theirs: run.output, result: null };
  }
  const result = compareOutputs(ours, run.output, kind, bytes);
  if (result.identical) {
    return { passed: true };
  }
  const way = [
    result.encoding,
    result.part?.kind,
    result.part?.after > 0,
    result.trees?.verdict,
    result.theirsEnded,
  ].join(' ');
  // A program that stops short (one that leaves before reading its input, say) is said to.
  const said = sayComparison(result, words, { inPart: true }).short;
  return {
    passed: false,
    way,
    said: result.theirsEnded ? w.endsShort(said) : said,
    ours,
    theirs: run.output,
    result,
  };
}

// The cases drawn, and this program's output on each, made once for the whole class.
const cases = [];
for (const c of casesFor(program, options.cases, seed)) {
  cases.push(await prepared(c));
}

// A shrunk case tried: made ready for this one try, its file removed after.
async function tryCandidate(executable, c) {
  const ready = await prepared(c);
  try {
    return await tryCase(executable, ready);
  } finally {
    rmSync(ready.file, { force: true });
  }
}

// The smallest cases, in order of size, made ready once for the whole class as they are first
// needed: each student's search goes as far as its time allows.
const smallestCases = (function* () {
  for (let size = 0; size <= options.searchSize; size++) {
    for (const c of casesOfSize(program, size)) {
      yield { c, size };
    }
  }
})();
const smallestReady = [];
const smallestAt = (i) => {
  while (smallestReady.length <= i) {
    const next = smallestCases.next();
    smallestReady.push(next.done ? null : prepared(next.value.c));
  }
  return smallestReady[i];
};

// The first of the smallest cases that `executable` fails, tried in order of size for at most
// --search-time seconds, and up to --search-size: a case of the smallest size that fails, or null.
async function smallestFailing(executable) {
  const until = Date.now() + options.searchTime * 1000;
  for (let i = 0; Date.now() < until; i++) {
    const ready = await smallestAt(i);
    if (ready === null) {
      return null;
    }
    const tried = await tryCase(executable, ready);
    if (!tried.passed) {
      return { c: ready.c, tried };
    }
  }
  return null;
}

// A student graded: every case in turn; then the smallest cases first, for a case of the
// smallest size that fails; past them, the first case that failed shrunk, and its keys
// renumbered small, while it fails the same way. A program that runs out of time or writes
// without end is given no more cases: each would cost the limit again.
async function grade(i) {
  const [name, executable] = [names[i], students[i]];
  let passed = 0;
  let run = 0;
  let failing = null;
  for (const ready of cases) {
    const tried = await tryCase(executable, ready);
    run++;
    if (tried.passed) {
      passed++;
      continue;
    }
    failing ??= { c: ready.c, tried };
    if (tried.way === 'time' || tried.way === 'output') {
      break;
    }
  }
  const small = failing?.tried.way === 'time' ? null : await smallestFailing(executable);
  if (small && !failing) {
    run++; // a fault the drawn cases missed: the case that shows it counts as one
  }
  failing = small ?? failing;
  if (!failing) {
    return { name, passed, run, file: null, smallest: null, said: null, found: null };
  }
  const { way } = failing.tried;
  // Each candidate run once: the shrinker comes back to the same case by other roads.
  const seen = new Map();
  const stillFails = async (candidate) => {
    const input = inputOf(program, candidate);
    if (!seen.has(input)) {
      const again = await tryCandidate(executable, candidate);
      seen.set(input, !again.passed && again.way === way);
    }
    return seen.get(input);
  };
  let smallest = small
    ? small.c
    : await shrink(failing.c, stillFails, { tries: way === 'time' || way === 'output' ? 12 : 4000 });
  // Small numbers, where the fault is not tied to the values themselves.
  const renamed = small ? null : renumbered(smallest);
  if (renamed && (await stillFails(renamed))) {
    smallest = renamed;
  }
  // Run once more as written: a program that fails only now and then keeps the case it failed.
  const last = await tryCandidate(executable, smallest);
  const [chosen, found] = last.passed ? [failing.c, failing.tried] : [smallest, last];
  const file = join(out, `${name}.in`);
  write(file, inputOf(program, chosen));
  write(join(out, `${name}.expected`), found.ours);
  write(join(out, `${name}.out`), found.theirs);
  return { name, passed, run, file, smallest: chosen, said: found.said, found };
}

// The class at once: as many students at a time as the machine has processors.
const results = new Array(students.length);
let next = 0;
await Promise.all(
  Array.from({ length: Math.min(students.length, availableParallelism()) }, async () => {
    while (next < students.length) {
      const i = next++;
      results[i] = await grade(i);
    }
  }),
);

const size = (c) => w.size(kind, c.keys.length, c.removals.length);
const lineOf = (r) => (r.file ? w.failed(r.name, r.file, size(r.smallest), r.said) : w.passed(r.name, r.passed));
process.stdout.on('error', (error) => {
  if (error.code !== 'EPIPE') {
    stop(w.unwritable('-', error.code ?? error.message), status.unwritable);
  }
});
if (options.vpl) {
  // One submission: what failed, the case as typed and the first line where the outputs differ.
  const [r] = results;
  // The case itself, not a file the student never sees in VPL.
  const comments = [r.file ? w.failedOn(r.name, size(r.smallest), r.said) : w.passed(r.name, r.passed)];
  if (r.file) {
    comments.push(w.vplInput, ...inputOf(program, r.smallest).slice(0, -1).split('\n').map(w.vplTyped));
    const found = r.found.result;
    if (found && !found.encoding) {
      comments.push(w.vplOurs(found.place?.ours ?? found.ours), w.vplTheirs(found.place?.theirs ?? found.theirs));
    }
  }
  const bound = (name, fallback) =>
    Number.isFinite(Number(process.env[name])) && process.env[name] ? Number(process.env[name]) : fallback;
  process.stdout.write(
    `${vplEvaluation(comments, r.passed, cases.length, { min: bound('VPL_GRADEMIN', 0), max: bound('VPL_GRADEMAX', 10) })}\n`,
  );
  process.exitCode = 0;
} else {
  if (options.csv) {
    process.stdout.write(csvRow(w.csvHeader));
    for (const r of results) {
      process.stdout.write(csvRow([r.name, String(r.passed), String(r.run), r.file ?? '', r.said ?? '']));
    }
  } else {
    for (const r of results) {
      process.stdout.write(`${lineOf(r)}\n`);
    }
  }
  process.exitCode = results.some((r) => r.file) ? 1 : 0;
}
