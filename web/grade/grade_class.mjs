// @ts-check
// A class graded: each student's program run on the cases drawn (cases.mjs), then on the smallest
// cases first (smallest.mjs), each run held against this program's output (compare.js) and against
// every fault's model (fault_models.mjs); the first failing case shrunk while it fails
// (shrink.mjs) and written plainly where no smallest case failed, then held against the models'
// own smallest failing cases, renumbered 1, 2, 3 …, run once more as written, and written to the
// results' folder beside both outputs. The students in parallel, as many at a time as the machine
// has processors.
import { rmSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { compareOutputs, sayComparison } from '../compare/compare.js';
import { casesFor, inputOf } from './cases.mjs';
import { shrink } from './shrink.mjs';
import { casesOfSize, modelTries, plainlyWritten, renumbered } from './smallest.mjs';
import { runStudent } from './run_student.mjs';
import { faultsOf, modelOutput } from './fault_models.mjs';

// `setting`: the program and its tree's kind, the students (whole paths) and their names, the
// options read (command_line.mjs), the seed, how a student runs (sandbox.mjs), the scratch folder
// for the cases' files, `ourOutput(bytes)` (this program's output on an input), the words, the results'
// folder and `write(file, data)`. Gives a result a student, in their order: { name, passed, run,
// counted, file (the smallest failing case's, or null), smallest, said, faults (those proven),
// found (how it failed there: tryCase) }.
export async function gradeClass(setting) {
  const { program, kind, students, names, options, seed, how, scratch, ourOutput, words, out, write } = setting;
  const w = words.grade;
  const decoder = new TextDecoder();
  // What each fault's model writes on a case, made once for the class from our output's text.
  const modelOf = (ready, fault) => {
    ready.models ??= new Map();
    ready.oursText ??= decoder.decode(ready.ours);
    if (!ready.models.has(fault)) {
      ready.models.set(fault, modelOutput(kind, fault, ready.oursText, ready.input));
    }
    return ready.models.get(fault);
  };
  const sizeOf = (c) => c.keys.length + c.removals.length;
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
  async function tryCase(executable, { c, file, bytes, ours }) {
    // A multiple of this program's output, and room for each listing to be a chain (a tree never
    // rotated, its blanks growing as the square of its keys): an endless listing is cut, a long
    // one is not.
    const n = c.keys.length;
    const chains = ((1 + c.removals.length) * n * (n + 1)) / 2;
    const run = await runStudent(how, executable, file, {
      timeLimitMs: options.timeLimit * 1000,
      outputLimit: ours.length * 4 + 64 * 1024 + chains,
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
  async function tryCandidate(executable, c, held = () => {}) {
    const ready = await prepared(c);
    try {
      const tried = await tryCase(executable, ready);
      held(ready, tried);
      return tried;
    } finally {
      rmSync(ready.file, { force: true });
    }
  }

  // The smallest cases, in order of size, made ready once for the whole class as they are first
  // needed: each student's search goes as far as its time allows.
  const smallestCases = (function* () {
    for (let size = 0; size <= options.searchSize; size++) {
      yield* casesOfSize(program, size);
    }
  })();
  const smallestReady = [];
  const smallestAt = (i) => {
    while (smallestReady.length <= i) {
      const next = smallestCases.next();
      smallestReady.push(next.done ? null : prepared(next.value));
    }
    return smallestReady[i];
  };

  // The first of the smallest cases that `executable` fails, tried in order of size for at most
  // --search-time seconds, and up to --search-size: { found, searched }, `found` a case of the
  // smallest size that fails or null, `searched` the largest size whose every case passed.
  async function smallestFailing(executable, held) {
    const until = Date.now() + options.searchTime * 1000;
    let size = 0;
    for (let i = 0; ; i++) {
      const ready = await smallestAt(i);
      if (ready === null) {
        return { found: null, searched: options.searchSize };
      }
      size = sizeOf(ready.c);
      if (Date.now() >= until) {
        return { found: null, searched: size - 1 };
      }
      const tried = await tryCase(executable, ready);
      held(ready, tried);
      if (!tried.passed) {
        return { found: { c: ready.c, tried }, searched: size - 1 };
      }
    }
  }

  // A student graded: every case in turn; then the smallest cases first, for a case of the
  // smallest size that fails; past them, the first case that failed shrunk, then the models' own;
  // its keys renumbered small, while it fails the same way. A program that runs out of time or writes
  // without end is given no more cases: each would cost the limit again.
  async function grade(i) {
    const [name, executable] = [names[i], students[i]];
    let passed = 0;
    let run = 0;
    let failing = null;
    // The faults whose models give this student's output on every case run so far.
    const alive = new Set(faultsOf(kind));
    let checked = 0;
    const held = (ready, tried) => {
      checked++;
      if (!tried.passed && tried.result === null) {
        alive.clear(); // a crash, a time limit: no model does that
      }
      if (alive.size === 0) {
        return;
      }
      const theirs = tried.passed ? (ready.oursText ??= decoder.decode(ready.ours)) : decoder.decode(tried.theirs);
      for (const fault of alive) {
        if (modelOf(ready, fault) !== theirs) {
          alive.delete(fault);
        }
      }
    };
    for (const ready of cases) {
      const tried = await tryCase(executable, ready);
      held(ready, tried);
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
    const search = failing?.tried.way === 'time' ? null : await smallestFailing(executable, held);
    const small = search?.found ?? null;
    // A fault the drawn cases missed: the case that shows it counts as one.
    const extra = small && !failing ? 1 : 0;
    run += extra;
    failing = small ?? failing;
    if (!failing) {
      return {
        name,
        passed,
        run,
        counted: cases.length,
        file: null,
        smallest: null,
        said: null,
        faults: [],
        found: null,
      };
    }
    const { way } = failing.tried;
    // Each candidate run once (the shrinker comes back to the same case by other roads): how it
    // fails, or null when it passes.
    const seen = new Map();
    const wayOn = async (candidate) => {
      const input = inputOf(program, candidate);
      if (!seen.has(input)) {
        const again = await tryCandidate(executable, candidate, held);
        seen.set(input, again.passed ? null : again.way);
      }
      return seen.get(input);
    };
    // Shrunk while it fails at all, so that a smaller case that fails another way is reached.
    let smallest = small
      ? small.c
      : await shrink(failing.c, async (candidate) => (await wayOn(candidate)) !== null, {
          tries: way === 'time' || way === 'output' ? 12 : 4000,
        });
    // Plain numbers, while it fails as it did: a fault tied to the way a line is written keeps it.
    const plain = small || kind === 'balanced' ? null : plainlyWritten(smallest);
    if (plain && (await wayOn(plain)) === (await wayOn(smallest))) {
      smallest = plain;
    }
    // Past the sizes searched, the models' first failing case of each size, smallest first, those
    // of the faults still like this program's first: a program that is one of the models fails on
    // its smallest case, which shrinking from a large one seldom reaches.
    if (search && !small && way !== 'time' && way !== 'output') {
      for (const c of modelTries(program, search.searched + 1, sizeOf(smallest) - 1, alive)) {
        if ((await wayOn(c)) !== null) {
          smallest = c;
          break;
        }
      }
    }
    // Numbered 1, 2, 3 … by their order, where it still fails as it did: the smallest numbers; a
    // fault tied to the values keeps them.
    const renamed = kind === 'balanced' || way === 'time' ? null : renumbered(smallest);
    if (renamed && (await wayOn(renamed)) === (await wayOn(smallest))) {
      smallest = renamed;
    }
    // Run once more as written: a program that fails only now and then keeps the case it failed.
    const last = await tryCandidate(executable, smallest);
    const [chosen, found] = last.passed ? [failing.c, failing.tried] : [smallest, last];
    const file = join(out, `${name}.in`);
    write(file, inputOf(program, chosen));
    write(join(out, `${name}.expected`), found.ours);
    write(join(out, `${name}.out`), found.theirs);
    // Graded over every case drawn, those not run (after a time limit) failed, and the smallest
    // case that failed where the drawn ones all passed.
    const counted = cases.length + extra;
    // A cause named only where a model gives every output of theirs (a listing's order too);
    // else a tree's verdict is said of this case alone.
    const tree = found.result?.trees;
    const cause = !tree
      ? ''
      : alive.size > 0
        ? `; ${w.proven([...alive], checked)}`
        : tree.verdict !== 'layout'
          ? `; ${w.unproven(checked)}`
          : '';
    return {
      name,
      passed,
      run,
      counted,
      file,
      smallest: chosen,
      said: `${found.said}${cause}`,
      faults: tree && alive.size > 0 ? [...alive] : [],
      found,
    };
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
  return results;
}
