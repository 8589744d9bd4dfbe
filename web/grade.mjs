// A class graded by running their programs, under Node, with the page's programs and modules:
//
//   node build/web/grade.mjs PROGRAM STUDENT... [--out DIR] [--cases N] [--seed S]
//                            [--time-limit SECONDS] [--csv] [--vpl]
//
// runs each STUDENT (the path of a student's executable) on N cases of PROGRAM (avl-count,
// avl-insert-remove or balanced-tree) drawn from the seed (grade/cases.mjs), each held against
// this program's output on the same case (compare/compare.js). The first case a student's program
// fails is shrunk (grade/shrink.mjs) while it fails the same way (the same part of the dialogue,
// the same verdict, or the same misbehaviour) and written as DIR/NAME.in, with this program's
// output (NAME.expected) and theirs (NAME.out) beside it. A line a student, in the order given:
// every case passed, or the smallest case, its size and what Compare says of it; --csv a table,
// --vpl the evaluation as Moodle's Virtual Programming Lab reads it. Status 0 when all pass, 1
// when one fails, 2 for a usage error. The students' programs run with the teacher's rights
// (grade/run_student.mjs): this is no sandbox.
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { compareOutputs, csvRow, sayComparison } from './compare/compare.js';
import { programs } from './dialogue/programs.js';
import { outputOf } from './run/replay.js';
import { wordsFor } from './words.js';
import { casesFor, inputOf } from './grade/cases.mjs';
import { shrink } from './grade/shrink.mjs';
import { runStudent } from './grade/run_student.mjs';

const words = wordsFor(process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || '');
const w = words.grade;

function fail(message) {
  process.stderr.write(`${message}\n`);
  process.exit(2);
}

// The command line: flags with their values, then the program and the students.
const options = { out: null, cases: 100, seed: null, timeLimit: 3, csv: false, vpl: false, exportVpl: null };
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
  } else if (arg === '--csv') {
    options.csv = true;
  } else if (arg === '--vpl') {
    options.vpl = true;
  } else if (arg === '--export-vpl-cases') {
    options.exportVpl = Math.floor(number(value(), 1));
  } else if (arg.startsWith('--')) {
    fail(w.usage);
  } else {
    given.push(arg);
  }
}
// Each student's program by its whole path: it runs in a working folder of its own, where a path
// relative to here would name nothing (and a bare name would be looked for on the PATH).
const [program, ...named] = given;
const students = named.map((student) => resolve(student));
if (!program || (students.length === 0 && options.exportVpl === null)) {
  fail(w.usage);
}
if (!Object.hasOwn(programs, program)) {
  fail(w.unknownProgram(program, Object.keys(programs)));
}
for (const student of students) {
  let file = false;
  try {
    file = statSync(student).isFile();
    accessSync(student, constants.X_OK);
  } catch {
    file = false;
  }
  if (!file) {
    fail(w.notExecutable(student));
  }
}
const kind = programs[program];
const seed = options.seed ?? Math.floor(Math.random() * 1e9);
const out = options.out ?? `grade-${program}`;
const timeLimitMs = options.timeLimit * 1000;
process.stderr.write(`${w.running(program, options.cases, seed)}\n`);

const module = await WebAssembly.compile(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), `${program}.wasm`)),
);
const scratch = mkdtempSync(join(tmpdir(), 'grade-'));
let serial = 0;

// Case `c` made ready to run: its input (text and bytes), written to a file of its own, and this
// program's output on it.
async function prepared(c) {
  const input = inputOf(program, c);
  const bytes = new TextEncoder().encode(input);
  const file = join(scratch, `case-${serial++}.in`);
  writeFileSync(file, input);
  return { c, input, bytes, file, ours: (await outputOf(module, program, bytes)).output };
}

// For VPL's own evaluator, where the jail has no Node: the cases and this program's output on
// each, as vpl_evaluate.cases has them (the output in double quotes, compared as exact text; the
// cases hold no double quote).
if (options.exportVpl !== null) {
  const file = join(options.out ?? '.', 'vpl_evaluate.cases');
  const blocks = [];
  for (const [i, c] of casesFor(program, options.exportVpl, seed).entries()) {
    const { input, ours } = await prepared(c);
    const text = new TextDecoder().decode(ours);
    blocks.push(`case = ${w.vplCase(i + 1, kind, c.kind, c.keys.length)}\ninput = ${input}output = "${text}"\n`);
  }
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, blocks.join('\n'));
  process.stdout.write(`${w.exported(file, options.exportVpl)}\n`);
  rmSync(scratch, { recursive: true, force: true });
  process.exit(0);
}

// What a student's program does on a case made ready (prepared): { passed } or { passed: false,
// way, said, ours, theirs }, `way` what a shrunk case must keep to fail the same way.
async function tryCase(student, { file, bytes, ours }) {
  const run = await runStudent(student, file, {
    timeLimitMs,
    // A multiple of this program's: an endless listing is cut, a long one is not.
    outputLimit: ours.length * 4 + 64 * 1024,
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
    return { passed: false, way: misbehaved[0], said: misbehaved[1], ours, theirs: run.output };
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
  const said = sayComparison(result, words).short;
  return { passed: false, way, said: result.theirsEnded ? w.endsShort(said) : said, ours, theirs: run.output };
}

// The cases drawn, and this program's output on each, made once for the whole class.
const cases = [];
for (const c of casesFor(program, options.cases, seed)) {
  cases.push(await prepared(c));
}

// A shrunk case tried: made ready for this one try, its file removed after.
async function tryCandidate(student, c) {
  const ready = await prepared(c);
  try {
    return await tryCase(student, ready);
  } finally {
    rmSync(ready.file, { force: true });
  }
}

// A student graded: every case in turn, and the first that fails shrunk. A program that runs out
// of time or writes without end is given no more cases: each would cost the limit again.
async function grade(student) {
  const name = basename(student);
  let passed = 0;
  let run = 0;
  let failing = null;
  for (const ready of cases) {
    const tried = await tryCase(student, ready);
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
  if (!failing) {
    return { name, passed, run, file: null, smallest: null, said: null };
  }
  const { way } = failing.tried;
  const smallest = await shrink(
    failing.c,
    async (candidate) => {
      const again = await tryCandidate(student, candidate);
      return !again.passed && again.way === way;
    },
    { tries: way === 'time' || way === 'output' ? 12 : 4000 },
  );
  // Run once more as written: a program that fails only now and then keeps the case it failed.
  const last = await tryCandidate(student, smallest);
  const [chosen, found] = last.passed ? [failing.c, failing.tried] : [smallest, last];
  mkdirSync(out, { recursive: true });
  const file = join(out, `${name}.in`);
  writeFileSync(file, inputOf(program, chosen));
  writeFileSync(join(out, `${name}.expected`), found.ours);
  writeFileSync(join(out, `${name}.out`), found.theirs);
  return { name, passed, run, file, smallest: chosen, said: found.said };
}

// The class at once: as many students at a time as the machine has processors.
const results = new Array(students.length);
let next = 0;
await Promise.all(
  Array.from({ length: Math.min(students.length, availableParallelism()) }, async () => {
    while (next < students.length) {
      const i = next++;
      results[i] = await grade(students[i]);
    }
  }),
);
rmSync(scratch, { recursive: true, force: true });

const size = (c) => w.size(kind, c.keys.length, c.removals.length);
process.stdout.on('error', (error) => {
  if (error.code !== 'EPIPE') {
    process.stderr.write(`${words.compare.unwritable(error.code ?? error.message)}\n`);
    process.exit(2);
  }
});
if (options.vpl) {
  // VPL reads "Comment :=>>" lines and a last "Grade :=>>": the grade scaled to VPL_GRADEMAX.
  const most = Number(process.env.VPL_GRADEMAX) || 10;
  for (const r of results) {
    const line = r.file ? w.failed(r.name, r.file, size(r.smallest), r.said) : w.passed(r.name, r.passed);
    process.stdout.write(`Comment :=>> ${line}\n`);
  }
  const share = results.reduce((sum, r) => sum + r.passed / cases.length, 0) / results.length;
  process.stdout.write(`Grade :=>> ${Math.round(share * most * 100) / 100}\n`);
} else if (options.csv) {
  process.stdout.write(csvRow(w.csvHeader));
  for (const r of results) {
    process.stdout.write(csvRow([r.name, String(r.passed), String(r.run), r.file ?? '', r.said ?? '']));
  }
} else {
  for (const r of results) {
    process.stdout.write(
      `${r.file ? w.failed(r.name, r.file, size(r.smallest), r.said) : w.passed(r.name, r.passed)}\n`,
    );
  }
}
process.exitCode = results.some((r) => r.file) ? 1 : 0;
