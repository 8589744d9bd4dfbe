// A class graded by running their programs, under Node, with the page's programs and modules:
//
//   node build/web/grade.mjs PROGRAM STUDENT... [--out DIR] [--cases N] [--seed S] [--time-limit SECONDS]
//                            [--search-time SECONDS] [--search-size N] [--memory-limit MB] [--csv] [--vpl]
//                            [--no-sandbox] [--report DIR] [--page URL]
//   node build/web/grade.mjs PROGRAM --export-vpl-cases N [--vpl-time SECONDS] [--seed S] [--out DIR]
//
// runs each STUDENT (the path of a student's executable) in a sandbox of its own
// (grade/sandbox.mjs) on N cases of PROGRAM (avl-count, avl-insert-remove or balanced-tree) drawn
// from the seed, then on the smallest cases first, each held against this program's output on
// the same case (grade/grade_class.mjs), and writes the smallest failing case as DIR/NAME.in,
// with this program's output (NAME.expected) and theirs (NAME.out) beside it, NAME the end of the
// student's path that tells it from the others (grade/names.mjs). A line a student, in the order
// given; --csv a table, --vpl the evaluation of one submission as Moodle's Virtual Programming Lab
// reads it, --export-vpl-cases the cases for VPL's own evaluator (grade/vpl.mjs); --report DIR
// the class as pages (grade/report.mjs), each failing case a link into the page (URL, else the
// one file, copied beside the report), the link in the lines too when --page is given. Status 0 when
// all pass, 1 when one fails, 2 for a usage error (grade/command_line.mjs), 3 when no sandbox can
// be made, 4 when the results cannot be written; with --vpl, 0 once a grade is written. Stopped,
// it ends every run and leaves nothing behind.
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { csvRow } from './compare/compare.js';
import { programs } from './dialogue/programs.js';
import { outputOf } from './run/replay.js';
import { wordsFor } from './words.js';
import { casesFor, inputOf } from './grade/cases.mjs';
import { readCommandLine, UsageError } from './grade/command_line.mjs';
import { gradeClass } from './grade/grade_class.mjs';
import { endAllRuns } from './grade/run_student.mjs';
import { namesFor } from './grade/names.mjs';
import { writeReport } from './grade/report.mjs';
import { linkFragment } from './dialogue/link.js';
import { sandboxFor, unsandboxed } from './grade/sandbox.mjs';
import { vplBudget, vplCaseFile, vplEvaluation, visibleScript } from './grade/vpl.mjs';

const words = wordsFor(process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || '');
const w = words.grade;

const status = { usage: 2, noSandbox: 3, unwritable: 4 };
function stop(message, code) {
  process.stderr.write(`${message}\n`);
  process.exit(code);
}
const fail = (message) => stop(message, status.usage);

let parsed;
try {
  parsed = readCommandLine(process.argv.slice(2), w);
} catch (error) {
  if (!(error instanceof UsageError)) {
    throw error;
  }
  fail(error.message);
}
const { options, program, students } = parsed;
const kind = programs[program];
const seed = options.seed ?? Math.floor(Math.random() * 1e9);
const out = options.out ?? (options.exportVpl !== null ? '.' : `grade-${program}`);

// The results' folders made, or refused, before anything runs.
for (const folder of [out, options.report].filter((f) => f !== null)) {
  try {
    mkdirSync(folder, { recursive: true });
    accessSync(folder, constants.W_OK);
  } catch (error) {
    stop(w.unwritable(folder, error.code ?? error.message), status.unwritable);
  }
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
const results = await gradeClass({
  program,
  kind,
  students,
  names: namesFor(students),
  options,
  seed,
  how: sandbox ?? unsandboxed(scratch),
  scratch,
  ourOutput,
  words,
  out,
  write,
});

const size = (c) => w.size(kind, c.keys.length, c.removals.length);
// The page stepping through a student's smallest case, where --page names it.
const linkOf = (r) => {
  const fragment =
    options.page && r.file ? linkFragment(program, new TextEncoder().encode(inputOf(program, r.smallest))) : null;
  return fragment === null ? null : `${options.page}#${fragment}`;
};
const said = (r) => {
  const link = linkOf(r);
  return link ? `${r.said}; ${w.stepLink(link)}` : r.said;
};
const lineOf = (r) => (r.file ? w.failed(r.name, r.file, size(r.smallest), said(r)) : w.passed(r.name, r.passed));
if (options.report) {
  const started = performance.now();
  const setting = { program, kind, results, cases: options.cases, seed, words, page: options.page };
  const bytes = writeReport(options.report, setting, write);
  const seconds = (performance.now() - started) / 1000;
  process.stderr.write(`${w.reportWritten(join(options.report, 'index.html'), results.length, bytes, seconds)}\n`);
}
process.stdout.on('error', (error) => {
  if (error.code !== 'EPIPE') {
    stop(w.unwritable('-', error.code ?? error.message), status.unwritable);
  }
});
if (options.vpl) {
  // One submission: what failed, the case as typed and the first line where the outputs differ.
  const [r] = results;
  // The case itself, not a file the student never sees in VPL.
  const comments = [r.file ? w.failedOn(r.name, size(r.smallest), said(r)) : w.passed(r.name, r.passed)];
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
    `${vplEvaluation(comments, r.passed, r.counted, { min: bound('VPL_GRADEMIN', 0), max: bound('VPL_GRADEMAX', 10) })}\n`,
  );
  process.exitCode = 0;
} else {
  if (options.csv) {
    // A column for the page's links where --page names it.
    const linked = options.page !== null;
    process.stdout.write(csvRow([...w.csvHeader, ...(linked ? [w.csvLink] : [])]));
    for (const r of results) {
      const row = [r.name, String(r.passed), String(r.run), r.file ?? '', r.said ?? ''];
      process.stdout.write(csvRow([...row, ...(linked ? [linkOf(r) ?? ''] : [])]));
    }
  } else {
    for (const r of results) {
      process.stdout.write(`${lineOf(r)}\n`);
    }
  }
  process.exitCode = results.some((r) => r.file) ? 1 : 0;
}
