// A class graded by running their programs: students' programs written here (students.mjs), a fault
// each, graded as a teacher grades them. Each fault found, on a case no larger than the fault
// needs, from which no key or removal can be dropped and still fail; a correct program passing
// every case; programs that hang, write without end, crash or leave before reading said, and
// ended; the table, VPL's evaluation and the statuses. Run after the web and test builds.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  classicStudent,
  nativeOutput,
  running,
  studentOutput,
  studentProgram,
  studentTree,
  keyOf,
} from './students.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const { compareOutputs } = await import(pathToFileURL(join(page, 'compare/compare.js')).href);
const { programs } = await import(pathToFileURL(join(page, 'dialogue/programs.js')).href);

// grade.mjs run in English (in the folder `cwd`, if given). The students here are scripts that
// run this project's programs and modules, which a sandbox hides from them: they run without one
// (sandbox.test.mjs holds students' programs in it).
// The smallest cases are searched up to a size, not a time, so that what is found is the same on
// any machine.
function grade(args, env = {}, cwd = undefined, searchSize = 4) {
  const search = ['--search-size', String(searchSize), '--search-time', '600'];
  const run = spawnSync(process.execPath, [join(page, 'grade.mjs'), ...args, '--no-sandbox', ...search], {
    cwd,
    encoding: 'utf8',
    env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', LC_MESSAGES: '', ...env },
    maxBuffer: 1 << 26,
  });
  return { status: run.status, lines: run.stdout.split('\n').filter(Boolean), stdout: run.stdout, stderr: run.stderr };
}

// A case written by grade.mjs read back: its keys (or values) and removals.
function caseOf(program, text) {
  const lines = text.split('\n');
  const count = Math.max(0, Number(keyOf(lines[0])));
  const keys = lines.slice(1, 1 + count);
  const removals = program === 'avl-insert-remove' ? lines.slice(1 + count, -2) : [];
  return { keys, removals };
}
const inputOf = (program, { keys, removals }) =>
  `${[keys.length, ...keys, ...(program === 'avl-insert-remove' ? [...removals, ''] : [])].join('\n')}\n`;

// How the student's program does on `input`: 'passes', or where and how its output differs (the
// part of the dialogue, and what its tree says).
function wayOn(student, program, input) {
  const theirs = spawnSync(student, { input, maxBuffer: 1 << 26 });
  if (theirs.status !== 0) {
    return `status ${theirs.status}`;
  }
  const ours = nativeOutput(program, input);
  const r = compareOutputs(ours, new Uint8Array(theirs.stdout), programs[program], Buffer.from(input));
  return r.identical ? 'passes' : `${r.part?.kind} after ${r.part?.after} ${r.trees?.verdict}`;
}

// The cause named: the fault whose model gives the student's output on every case run, or none
// (the student that lowers a count also lowers the predecessor's when it moves it: no one fault
// known gives that); a layout or a prompt claims no cause.
const causes = {
  'never rotates': 'an AVL that never rotates',
  'single for double': 'an AVL that makes a single rotation where a double one is due',
  'heights not updated': 'an AVL that leaves the heights as they were after a rotation',
  'repeat as a node': 'an AVL that stores a repeated key as a node of its own',
  'count stays': 'an AVL whose count does not rise',
  successor: 'an AVL that takes the successor',
  'no rebalancing after removal': 'an AVL that does not rebalance after a removal',
  'double on a tie': 'an AVL that makes a double rotation where the child is even',
  'removal lowers count': 'unproven',
  'halves swapped': 'a tree with the larger half on the right',
};

test("each student's fault found on the smallest case that shows it, and said in the algorithm's terms", () => {
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const out = join(folder, 'out');
  const cases = [
    // [program, fault, what is said, keys (values), removals]
    ['avl-count', 'never rotates', /the plain search tree of the keys: the program never rotates/, 3, 0],
    ['avl-count', 'single for double', /a single rotation where a double one was due/, 3, 0],
    // Heights left stale after a rotation: on its smallest case, no rotation where one is due.
    ['avl-count', 'heights not updated', /not balanced|a rotation at another node, or of another kind/, 4, 0],
    ['avl-count', 'repeat as a node', /stands twice: a key entered again only raises its count/, 2, 0],
    ['avl-count', 'count stays', /a key entered again raises its count/, 2, 0],
    ['avl-count', 'crlf', /lines end in CR LF/, 1, 0],
    ['avl-count', 'prompt misspelt', /the prompt for key 2/, 2, 0],
    ['avl-count', 'none', null],
    ['avl-insert-remove', 'successor', /the successor, took the removed node's place/, 3, 1],
    ['avl-insert-remove', 'no rebalancing after removal', /no rebalancing/, 4, 1],
    ['avl-insert-remove', 'double on a tie', /single right rotation|single left rotation/, 5, 1],
    // Said within the listing, even where ours is empty there and theirs goes on.
    [
      'avl-insert-remove',
      'removal lowers count',
      /the listing after removing (-?\d+), its line 1 \(the node \1\): this program writes "Forneca o no a remover \(<enter> para encerrar\):·", yours "\1 com 1 ocorrencia\(s\)\\n": \1 was in the tree 2 times and yours keeps it, counted 1: a removal takes the node whole, whatever its count/,
      2,
      1,
    ],
    ['avl-insert-remove', 'none', null],
    [
      'balanced-tree',
      'halves swapped',
      /^\S+: fails on \S+ \(2 values\): the listing of the values, its line 1 \(the value .\): .*the larger half is on the other side/,
      2,
      0,
    ],
    ['balanced-tree', 'none', null],
  ];
  for (const program of Object.keys(programs)) {
    const mine = cases.filter((c) => c[0] === program);
    const students = mine.map(([, fault]) =>
      studentProgram(folder, `${program}-${fault.replaceAll(' ', '-')}`, program, fault),
    );
    const run = grade([program, ...students, '--cases', '60', '--seed', '47', '--out', out]);
    assert.equal(run.status, 1, run.stderr);
    assert.match(run.stderr, /60 cases from seed 47/);
    assert.equal(run.lines.length, mine.length, run.stdout);
    mine.forEach(([, fault, said, keys, removals], i) => {
      const name = `${program}-${fault.replaceAll(' ', '-')}`;
      const line = run.lines[i];
      assert.ok(line.startsWith(`${name}: `), `the students in the order given: ${line}`);
      if (said === null) {
        assert.equal(line, `${name}: passed all 60 cases`);
        return;
      }
      assert.match(line, said, line);
      const cause = causes[fault];
      const proven = / as (.+) does: it gives your output on all \d+ cases run$/.exec(line);
      const unproven = /; so on this case; no fault known here gives your output on all \d+ cases run$/.test(line);
      if (cause === undefined) {
        assert.ok(!proven && !unproven, `${fault}: no cause claimed: ${line}`);
      } else if (cause === 'unproven') {
        assert.ok(unproven, `${fault}: ${line}`);
      } else {
        assert.equal(proven?.[1], cause, line);
      }
      const file = join(out, `${name}.in`);
      assert.ok(
        line.includes(file) && existsSync(join(out, `${name}.expected`)) && existsSync(join(out, `${name}.out`)),
      );
      const c = caseOf(program, readFileSync(file, 'utf8'));
      if (keys !== null) {
        assert.equal(c.keys.length, keys, `${fault}: ${JSON.stringify(c)}`);
      }
      if (removals !== null) {
        assert.equal(c.removals.length, removals, `${fault}: ${JSON.stringify(c)}`);
      }
      // Small numbers: the keys and removals 1, 2, 3 … by their order, every number up to the most
      // used (a key removed that is not there among them).
      if (program !== 'balanced-tree') {
        const used = new Set([...c.keys, ...c.removals]);
        assert.deepEqual(
          [...used].map(Number).sort((a, b) => a - b),
          Array.from({ length: used.size }, (_, k) => k + 1),
          `${fault}: ${JSON.stringify(c)}`,
        );
      }
      // Written as the student runs it: NAME < NAME.in fails; any key or removal dropped, it
      // passes.
      const way = wayOn(students[i], program, inputOf(program, c));
      assert.notEqual(way, 'passes', `${fault}: the case fails`);
      for (const field of ['keys', 'removals']) {
        c[field].forEach((_, k) => {
          const smaller = { ...c, [field]: c[field].filter((__, j) => j !== k) };
          if (smaller.keys.length > 0) {
            assert.equal(
              wayOn(students[i], program, inputOf(program, smaller)),
              'passes',
              `${fault}: ${field} ${k} dropped`,
            );
          }
        });
      }
    });
  }
});

// The size of the smallest case on which a student with `fault` fails, found here by trying every
// case in turn, in order of size (keys and removals together): the keys every sequence of 2, 4 …
// 2k, a removal any of 1 … 2k + 1. A fault of the tree is seen in the listings, held against the
// tree without a fault; any other, by running this program.
function exhaustiveSmallest(program, fault, most = 6) {
  const textFault = ['crlf', 'prompt misspelt', 'halves swapped'].includes(fault);
  const listings = (f, c) => {
    const { insert, remove, listing } = studentTree(f);
    let tree = null;
    for (const k of c.keys) {
      tree = insert(tree, Number(k));
    }
    const seen = [listing(tree)];
    for (const k of c.removals) {
      tree = remove(tree, Number(k));
      seen.push(listing(tree));
    }
    return seen.join('|');
  };
  const fails = (c) => {
    if (!textFault) {
      return listings(fault, c) !== listings('none', c);
    }
    const input = inputOf(program, c);
    return Buffer.compare(studentOutput(program, input, fault), nativeOutput(program, input)) !== 0;
  };
  const every = (choices, length) =>
    length === 0 ? [[]] : every(choices, length - 1).flatMap((rest) => choices.map((x) => [x, ...rest]));
  for (let size = 0; size <= most; size++) {
    for (let keys = size; keys >= 0; keys--) {
      const removals = size - keys;
      if (removals > 0 && program !== 'avl-insert-remove') {
        continue;
      }
      const values = program === 'balanced-tree' ? ['a', 'b', 'c', ' '] : null;
      const keyChoices = values ?? Array.from({ length: keys }, (_, i) => String(2 * (i + 1)));
      const removalChoices = Array.from({ length: 2 * keys + 1 }, (_, i) => String(i + 1));
      for (const k of every(keyChoices, keys)) {
        for (const r of every(removalChoices, removals)) {
          if (fails({ keys: k, removals: r })) {
            return size;
          }
        }
      }
    }
  }
  return null;
}

test("over several seeds, each student's case of the size of the smallest there is, its keys small, its cause its fault", () => {
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const faulty = {
    'avl-count': [
      'never rotates',
      'single for double',
      'heights not updated',
      'repeat as a node',
      'count stays',
      'crlf',
      'prompt misspelt',
    ],
    'avl-insert-remove': ['successor', 'no rebalancing after removal', 'double on a tie', 'removal lowers count'],
    'balanced-tree': ['halves swapped'],
  };
  for (const [program, faults] of Object.entries(faulty)) {
    const smallest = faults.map((fault) => exhaustiveSmallest(program, fault));
    const students = faults.map((fault) => studentProgram(folder, fault.replaceAll(' ', '-'), program, fault));
    // Searched to size 2 alone: past it, the drawn case shrunk and the models' smallest cases.
    for (const seed of [3, 11, 2027]) {
      const out = join(folder, `${program}-${seed}`);
      const run = grade(
        [program, ...students, '--cases', '30', '--seed', String(seed), '--out', out],
        {},
        undefined,
        2,
      );
      assert.equal(run.lines.length, faults.length, run.stderr);
      faults.forEach((fault, i) => {
        const name = fault.replaceAll(' ', '-');
        const c = caseOf(program, readFileSync(join(out, `${name}.in`), 'utf8'));
        assert.equal(c.keys.length + c.removals.length, smallest[i], `${fault}, seed ${seed}: ${JSON.stringify(c)}`);
        if (program !== 'balanced-tree') {
          const used = new Set([...c.keys, ...c.removals]);
          assert.deepEqual(
            [...used].map(Number).sort((a, b) => a - b),
            Array.from({ length: used.size }, (_, k) => k + 1),
            `${fault}, seed ${seed}: ${JSON.stringify(c)}`,
          );
        }
        const proven = / as (.+) does: it gives your output on all \d+ cases run$/.exec(run.lines[i]);
        assert.equal(proven?.[1], causes[fault] === 'unproven' ? undefined : causes[fault], run.lines[i]);
      });
    }
  }
});

test('a program that hangs, one that writes without end, one that crashes, one that leaves at once: each said, and ended', () => {
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const students = ['hangs', 'endless', 'crashes', 'fails', 'leaves early'].map((f) =>
    studentProgram(folder, f.replace(' ', '-'), 'avl-count', f),
  );
  const started = Date.now();
  const run = grade(['avl-count', ...students, '--cases', '20', '--time-limit', '0.5', '--out', join(folder, 'out')]);
  assert.equal(run.status, 1);
  assert.deepEqual(
    run.lines.map((l) => l.replace(/ on \S+ \(\d+ keys?\)/, '')),
    [
      'hangs: fails: still running after 0.5 s: ended',
      'endless: fails: wrote far more than this program does (a listing without end?): ended',
      'crashes: fails: crashed (SIGSEGV)',
      'fails: fails: ended with status 3',
      'leaves-early: fails: its output ends short, at the prompt for the number of nodes: this program writes "Indique o numero de nos a ler·…", yours ""',
    ],
  );
  assert.ok(Date.now() - started < 60000, 'a hanging program is not given every case');
  assert.deepEqual(running(folder), [], 'their processes ended');
});

test('a program that fails only now and then, one that hangs only on a large case, one that fails only where no drawn case goes; the grade counting that case', () => {
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const listed = 'lista(raiz, 0);';
  // Wrong on the runs whose process number is odd; stuck past 150 keys; failing on 0 keys.
  const flaky = classicStudent(join(folder, 'flaky'), {
    fault: [listed, `{ extern int getpid(void); if (raiz && getpid() % 2) raiz->cont++; } ${listed}`],
  });
  const large = classicStudent(join(folder, 'large'), { fault: [listed, `if (n > 150) for (;;) {} ${listed}`] });
  const zero = classicStudent(join(folder, 'zero'), {
    fault: ['sscanf(linha, "%d", &n);', 'sscanf(linha, "%d", &n); if (n == 0) return 1;'],
  });
  const out = join(folder, 'out');
  const args = ['avl-count', flaky, large, zero, '--cases', '20', '--seed', '5', '--time-limit', '0.5', '--out', out];
  const run = grade([...args, '--csv']);
  assert.equal(run.status, 1, run.stderr);
  const [, ...rows] = run.stdout.split('\r\n').filter(Boolean);
  // The case handed back is one it failed on, beside what it wrote there.
  const expected = readFileSync(join(out, 'flaky.expected'));
  assert.deepEqual(expected, Buffer.from(nativeOutput('avl-count', readFileSync(join(out, 'flaky.in')))));
  assert.notDeepEqual(readFileSync(join(out, 'flaky.out')), expected, rows[0]);
  // Stuck on the first large case: ended, no case after it run, the case kept large.
  assert.match(rows[1], /^large,9,10,\S+,still running after 0\.5 s: ended$/);
  assert.ok(Number(readFileSync(join(out, 'large.in'), 'utf8').split('\n')[0]) > 150);
  assert.deepEqual(running(folder), [], 'its processes ended');
  // Found by the search alone: the case that shows it counts as one more.
  assert.match(rows[2], /^zero,20,21,\S+zero\.in,ended with status 1$/);
  assert.equal(readFileSync(join(out, 'zero.in'), 'utf8'), '0\n');
  const vpl = grade(['avl-count', zero, '--cases', '20', '--seed', '5', '--out', out, '--vpl'], {
    VPL_GRADEMIN: '2',
    VPL_GRADEMAX: '7',
  });
  assert.equal(vpl.lines.at(-1), `Grade :=>> ${Math.round((2 + (5 * 20) / 21) * 100) / 100}`);
});

test('the cases drawn hold what they promise, whatever the seed', async () => {
  const { casesFor } = await import(pathToFileURL(join(page, 'grade/cases.mjs')).href);
  for (const seed of [1, 8, 2027]) {
    const avl = casesFor('avl-insert-remove', 100, seed).filter((c) => !c.kind.startsWith('reading'));
    const removedTwice = avl.some((c) => c.removals.some((r, i) => c.removals.indexOf(r) < i));
    const emptied = avl.some((c) => new Set(c.removals).size === new Set(c.keys).size && c.keys.length > 1);
    const absent = avl.some((c) => c.removals.some((r) => !c.keys.includes(r)));
    const extremes = avl.some((c) => c.keys.includes('-2147483648') && c.keys.includes('2147483647'));
    const large = avl.filter((c) => c.keys.length >= 200).length;
    assert.deepEqual(
      [removedTwice, emptied, absent, extremes, large >= 5],
      [true, true, true, true, true],
      `seed ${seed}`,
    );
    // Every size from 1 to 40 (a case with an empty value line holds one line more).
    const sizes = new Set(casesFor('balanced-tree', 100, seed).map((c) => c.keys.length));
    assert.deepEqual(
      Array.from({ length: 40 }, (_, i) => i + 1).filter((n) => !sizes.has(n)),
      [],
      `seed ${seed}`,
    );
    assert.ok(Math.max(...sizes) <= 41, `seed ${seed}`);
  }
});

test("the table, VPL's evaluation, and the statuses", () => {
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const good = studentProgram(folder, '=good', 'avl-count', 'none');
  const bad = studentProgram(folder, 'bad', 'avl-count', 'never rotates');
  const out = join(folder, 'out');
  const csv = grade(['avl-count', good, bad, '--cases', '10', '--seed', '1', '--out', out, '--csv']);
  const rows = csv.stdout.split('\r\n');
  assert.equal(rows[0], 'program,cases passed,cases run,smallest failing case,verdict');
  assert.equal(rows[1], "'=good,10,10,,", 'a cell a spreadsheet would run, written as text');
  assert.match(rows[2], new RegExp(`^bad,\\d,10,${join(out, 'bad.in')},"the listing of the keys`));
  const vpl = grade(['avl-count', bad, '--cases', '10', '--seed', '1', '--out', out, '--vpl'], { VPL_GRADEMAX: '100' });
  assert.match(vpl.lines[0], /^Comment :=>> bad: fails on /);
  const passed = Number(rows[2].split(',')[1]);
  assert.equal(vpl.lines.at(-1), `Grade :=>> ${passed * 10}`);
  assert.equal(grade(['avl-count', good, '--cases', '5', '--out', out]).status, 0, 'all pass: status 0');
  // A student named as a teacher names them, from the class's folder: by a relative path, or a
  // bare name.
  const relative = grade(['avl-count', 'bad', './=good', '--cases', '5', '--seed', '1'], {}, folder);
  assert.match(relative.lines[0], /^bad: fails on grade-avl-count\/bad\.in \(\d+ keys?\): the listing of the keys/);
  assert.equal(relative.lines[1], '=good: passed all 5 cases');
  // Usage errors: a file that is not a program, a program that is not one of the three.
  writeFileSync(join(folder, 'notes.txt'), 'x');
  assert.equal(grade(['avl-count', join(folder, 'notes.txt')]).status, 2);
  assert.equal(grade(['avl-count', folder]).status, 2);
  assert.equal(grade(['ls', good]).status, 2);
  assert.equal(grade(['avl-count', good, '--cases', 'many']).status, 2);
  // The same program given twice, by two paths: refused.
  const twice = grade(['avl-count', good, join(folder, '.', '=good')]);
  assert.equal(twice.status, 2);
  assert.match(twice.stderr, /are one file/);
  assert.equal(grade(['avl-count', good, bad, '--vpl']).status, 2, 'VPL grades one submission');
  // A results' folder that cannot be made, said before anything runs, with a status of its own.
  const under = grade(['avl-count', good, '--out', join(folder, 'notes.txt', 'notas')]);
  assert.equal(under.status, 4);
  assert.match(under.stderr, /^\S+notes\.txt\/notas: the results cannot be written there \(ENOTDIR\)\n$/);
  // In Portuguese as one writes it: "em" joined to the article.
  const early = studentProgram(folder, 'cedo', 'avl-count', 'leaves early');
  const pt = grade(['avl-count', early, '--cases', '1', '--out', out], { LANG: 'pt_BR.UTF-8' });
  assert.match(pt.lines[0], /^cedo: falha em \S+ \(0 chaves\): a sua saída acaba antes, no pedido do número de nós: /);
  // One case: said in the singular.
  assert.deepEqual(grade(['avl-count', good, '--cases', '1', '--out', out]).lines, ['=good: passed the 1 case']);
});

test('the smallest cases: each input of a size once, canonical, in order of size; keys renumbered keep the tree', async () => {
  const { casesOfSize, renumbered } = await import(pathToFileURL(join(page, 'grade/smallest.mjs')).href);
  const { casesFor } = await import(pathToFileURL(join(page, 'grade/cases.mjs')).href);
  // The keys as weak orders: as many as orders of that many keys with ties (1, 1, 3, 13, 75).
  const sizes = (program) => [0, 1, 2, 3, 4].map((n) => [...casesOfSize(program, n)]);
  assert.deepEqual(
    sizes('avl-count').map((s) => s.length),
    [1, 1, 3, 13, 75],
  );
  for (const program of ['avl-count', 'avl-insert-remove', 'balanced-tree']) {
    sizes(program).forEach((cases, n) => {
      const inputs = cases.map((c) => inputOf(program, c));
      assert.equal(new Set(inputs).size, inputs.length, `${program}, size ${n}: each once`);
      for (const c of cases) {
        assert.equal(c.keys.length + c.removals.length, n);
      }
    });
  }
  // Every triple of keys in 1..3 is, by its order, one of the 13.
  const canonical = new Set(sizes('avl-count')[3].map((c) => c.keys.join(' ')));
  for (let i = 0; i < 27; i++) {
    const keys = [i % 3, Math.floor(i / 3) % 3, Math.floor(i / 9)].map((k) => k + 1);
    const ranks = keys.map((k) => 2 * (1 + [...new Set(keys)].sort().indexOf(k)));
    assert.ok(canonical.has(ranks.join(' ')), keys.join(' '));
  }
  // Renumbered, a case makes the same trees, its keys read by their new names.
  for (const c of casesFor('avl-insert-remove', 60, 9).filter((d) => d.keys.length < 60)) {
    const again = renumbered(c);
    if (!again) {
      continue;
    }
    const name = new Map(
      [...c.keys, ...c.removals].map((k, i) => [String(Number(k)), [...again.keys, ...again.removals][i]]),
    );
    const ours = Buffer.from(nativeOutput('avl-insert-remove', inputOf('avl-insert-remove', c))).toString();
    const renamed = ours.replace(/-?\d+(?= com )|(?<=O no )-?\d+(?= nao)/g, (k) => name.get(k));
    assert.equal(
      Buffer.from(nativeOutput('avl-insert-remove', inputOf('avl-insert-remove', again))).toString(),
      renamed,
    );
  }
});

test("the faults' models: without a fault, this program's output; with one, the output of the tests' student with it, and another than this program's", async () => {
  const { modelOutput, faultsOf } = await import(pathToFileURL(join(page, 'grade/fault_models.mjs')).href);
  const { casesFor } = await import(pathToFileURL(join(page, 'grade/cases.mjs')).href);
  const text = (bytes) => Buffer.from(bytes).toString('utf8');
  // The tests' students written apart from the models (students.mjs); the one that lowers a count
  // also lowers the predecessor's as it moves it, which no model does.
  const students = {
    'avl-count': ['never rotates', 'single for double', 'heights not updated', 'repeat as a node', 'count stays'],
    'avl-insert-remove': ['successor', 'no rebalancing after removal', 'double on a tie'],
    'balanced-tree': ['halves swapped'],
  };
  for (const [program, faults] of Object.entries(students)) {
    const kind = programs[program];
    const known = faultsOf(kind);
    const differs = new Set();
    for (const c of casesFor(program, 60, 11)) {
      const input = inputOf(program, c);
      const ours = text(nativeOutput(program, input));
      assert.equal(modelOutput(kind, 'no fault', ours, input), ours, `${program}: ${JSON.stringify(c)}`);
      for (const fault of known) {
        if (modelOutput(kind, fault, ours, input) !== ours) {
          differs.add(fault);
        }
      }
      for (const fault of faults) {
        assert.equal(
          modelOutput(kind, fault, ours, input),
          text(studentOutput(program, input, fault)),
          `${program}, ${fault}: ${JSON.stringify(c)}`,
        );
      }
    }
    // Each model shows its fault on some case; avl-count, which removes nothing, not the removals'.
    assert.deepEqual(
      known.filter((f) => !differs.has(f)),
      program === 'avl-count'
        ? [
            'double on a tie',
            'successor',
            'removal lowers count',
            'no rebalancing after removal',
            'predecessor count not copied',
          ]
        : [],
      program,
    );
  }
});

test('the ways a line is read: each in every run of 100 whatever the seed, and a program that reads one wrong found', async () => {
  const { casesFor } = await import(pathToFileURL(join(page, 'grade/cases.mjs')).href);
  for (const program of Object.keys(programs)) {
    const ways = (seed) =>
      [...new Set(casesFor(program, 100, seed).map((c) => c.kind))].filter((k) => k.startsWith('reading: ')).sort();
    const first = ways(1);
    assert.equal(first.length, program === 'balanced-tree' ? 5 : 7, `${program}: ${first}`);
    for (const seed of [2, 3, 99, 123456]) {
      assert.deepEqual(ways(seed), first, `${program}, seed ${seed}`);
    }
  }
  // The classic C program reads a key with atoi, which leaves a key past 64 bits at -1.
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const executable = classicStudent(join(folder, 'atoi'), { careful: false });
  const run = grade(['avl-count', executable, '--seed', '4', '--out', join(folder, 'out')]);
  assert.equal(run.status, 1);
  assert.match(
    run.lines[0],
    /^atoi: fails on \S+ \(1 key\): the listing of the keys, its line 1 .*keys missing: (-?\d+); .*the line "\d{20,}" is the key \1: a number past 32 bits keeps its low 32 bits, read as signed/,
  );
  const [, key] = readFileSync(join(folder, 'out', 'atoi.in'), 'utf8').split('\n');
  assert.ok(BigInt(key) >= 2n ** 64n, key);
});

test("the report's files, and the page's link in the line, the table and VPL's comment where --page names it", () => {
  const folder = mkdtempSync(join(tmpdir(), 'grade-test-'));
  const bad = studentProgram(folder, 'bad', 'avl-count', 'count stays');
  const good = studentProgram(folder, 'good', 'avl-count', 'none');
  const report = join(folder, 'report');
  const args = ['avl-count', bad, good, '--cases', '5', '--seed', '2', '--out', join(folder, 'out')];
  const run = grade([...args, '--report', report]);
  assert.equal(run.status, 1);
  // The class, the one who failed on a page of their own, and the page the links open beside them.
  assert.deepEqual(readdirSync(report).sort(), ['bad.html', 'balanced-trees.html', 'index.html']);
  const index = readFileSync(join(report, 'index.html'), 'utf8');
  const link = /href="(balanced-trees\.html#program=avl-count&amp;input=[^"]+)"/.exec(index)?.[1].replace('&amp;', '&');
  assert.ok(link, 'a link into the page beside the report');
  const fragment = link.slice(link.indexOf('#') + 1);
  assert.equal(
    decodeURIComponent(fragment.replace(/^program=avl-count&input=/, '')),
    readFileSync(join(folder, 'out', 'bad.in'), 'utf8'),
  );
  assert.ok(!run.stdout.includes('step by step'), 'no link in the lines without --page');
  // With --page, the same link in the line, the table and VPL's comment.
  const page = 'https://curso.example.br/arvores/balanced-trees.html';
  const lines = grade([...args, '--page', page]);
  assert.ok(lines.lines[0].endsWith(`; step by step: ${page}#${fragment}`), lines.lines[0]);
  const csv = grade([...args, '--page', page, '--csv']);
  assert.match(csv.stdout.split('\r\n')[0], /,step by step$/);
  assert.ok(csv.stdout.split('\r\n')[1].endsWith(`,${page}#${fragment}`), csv.stdout);
  const vpl = grade([
    'avl-count',
    bad,
    '--cases',
    '5',
    '--seed',
    '2',
    '--out',
    join(folder, 'out'),
    '--vpl',
    '--page',
    page,
  ]);
  assert.ok(vpl.lines[0].endsWith(`; step by step: ${page}#${fragment}`), vpl.lines[0]);
  // An address that is not a page's: refused, not written into pages handed to students.
  for (const wrong of ['javascript:alert(1)', 'data:text/html,x', `${page}#x`]) {
    assert.equal(grade([...args, '--page', wrong]).status, 2, wrong);
  }
});
