// Moodle VPL as its default evaluator runs a class's programs (vpl_harness.py behaves as it does):
// the exported cases at VPL's defaults keep every mark of the project's three programs, and take
// marks from students' C programs with a fault each, CR LF and a line end after the last prompt
// among them, which VPL's comparison alone cannot see; too many cases for the time refused; and the
// doc/grading.md's vpl_evaluate.sh, as written, run in a jail made of the release's zip and a student's
// source, giving the grade. Needs python3 and a C compiler; run after the web and test builds.
import assert from 'node:assert/strict';
import { execFile, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { classicStudent } from './students.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const native = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'test', 'bin');
const harness = join(here, 'vpl_harness.py');
const run = promisify(execFile);

// A jail: a folder with the exported cases for `program` (`count` of them) and vpl_visible.sh.
function jailWithCases(program, count, seed = 2027, more = []) {
  const jail = mkdtempSync(join(tmpdir(), 'vpl-jail-'));
  const exported = spawnSync(
    process.execPath,
    [
      join(page, 'grade.mjs'),
      program,
      '--export-vpl-cases',
      String(count),
      '--seed',
      String(seed),
      '--out',
      jail,
      ...more,
    ],
    { encoding: 'utf8', env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '' } },
  );
  assert.equal(exported.status, 0, exported.stderr);
  return jail;
}

// VPL's evaluation of the program at `executable` (copied in as vpl_test, as VPL names it): the
// grade, and the cases failed.
async function evaluate(jail, executable, env = {}) {
  const own = mkdtempSync(join(tmpdir(), 'vpl-run-'));
  for (const file of readdirSync(jail)) {
    copyFileSync(join(jail, file), join(own, file));
  }
  copyFileSync(executable, join(own, 'vpl_test'));
  spawnSync('chmod', ['+x', join(own, 'vpl_test')]);
  const { stdout } = await run('python3', [harness, 'cases', own], {
    env: { ...process.env, ...env },
    maxBuffer: 1 << 24,
  });
  const grade = Number(/^Grade :=>> (\S+)$/m.exec(stdout)[1]);
  const failed = [...stdout.matchAll(/^Comment :=>> (\d+): .*: (.*)$/gm)].map((m) => `${m[1]} ${m[2]}`);
  return { grade, failed, stdout };
}

// The classic C program as a careful student wrote it, built in `folder` as `name`, with `fault`.
const student = (folder, name, source, fault, defines = []) =>
  classicStudent(join(folder, name), { source, fault, defines });

test("the project's three programs keep every mark with the exported cases at VPL's defaults", async () => {
  const results = await Promise.all(
    ['avl-count', 'avl-insert-remove', 'balanced-tree'].map(async (program) => {
      const jail = jailWithCases(program, 100);
      return [program, await evaluate(jail, join(native, program))];
    }),
  );
  for (const [program, { grade, failed }] of results) {
    assert.deepEqual(failed, [], program);
    assert.equal(grade, 10, program);
  }
});

test('faulty C programs lose marks: CR LF and a line end after the last prompt on the case that shows them', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'vpl-students-'));
  const removal = ['-DREMOVAL'];
  const students = [
    // [name, source, fault, defines, program, the cases it must fail (null: some)]
    ['crlf', 'classic_avl.c', ['ocorrencia(s)\\n', 'ocorrencia(s)\\r\\n'], [], 'avl-count', ['1']],
    [
      'line-end',
      'classic_avl.c',
      ["linha[0] == '\\n') break;", 'linha[0] == \'\\n\') { printf("\\n"); break; }'],
      removal,
      'avl-insert-remove',
      ['1'],
    ],
    ['count-stays', 'classic_avl.c', ['(*p)->cont++', '(*p)->cont += 0'], [], 'avl-count', null],
    ['misspelt', 'classic_avl.c', ['Forneca o no %d: ', 'Forneça o no %d: '], [], 'avl-count', null],
    ['two-blanks', 'classic_avl.c', ['printf(" ");', 'printf("  ");'], [], 'avl-count', null],
    ['no-count', 'classic_avl.c', ['q->cont = (*r)->cont; ', ''], removal, 'avl-insert-remove', null],
    ['swapped', 'classic_balanced.c', ['n / 2', '(n - 1) / 2'], [], 'balanced-tree', null],
  ];
  const jails = {};
  const results = await Promise.all(
    students.map(async ([name, source, fault, defines, program]) => {
      jails[program] ??= jailWithCases(program, 40);
      return evaluate(jails[program], student(folder, name, source, fault, defines));
    }),
  );
  students.forEach(([name, , , , , only], i) => {
    const { grade, failed, stdout } = results[i];
    assert.ok(grade < 10, `${name}: ${stdout}`);
    if (only) {
      // VPL's comparison drops every CR and a last line end: the case through vpl_visible.sh alone
      // shows them.
      assert.deepEqual(
        failed.map((f) => f.split(' ')[0]),
        only,
        `${name}: ${stdout}`,
      );
      assert.equal(grade, 10 - 10 / 40, name);
    }
  });
});

test('each case its share of the time: a second or less fails every case, and the export refuses so many', async () => {
  const jail = jailWithCases('avl-count', 10);
  const { grade, failed } = await evaluate(jail, join(native, 'avl-count'), { VPL_MAXTIME: '10' });
  assert.equal(grade, 0);
  assert.equal(failed.length, 10);
  assert.ok(failed.every((f) => f.endsWith('Global timeout')));
  const many = spawnSync(process.execPath, [join(page, 'grade.mjs'), 'avl-count', '--export-vpl-cases', '200'], {
    encoding: 'utf8',
    env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '' },
  });
  assert.equal(many.status, 2);
  assert.match(many.stderr, /200 cases in 240 s give each 1\.20 s/);
  // With a longer maximum time, as the activity may set it, they fit.
  const longer = jailWithCases('avl-count', 200, 1, ['--vpl-time', '600']);
  const file = readFileSync(join(longer, 'vpl_evaluate.cases'), 'utf8');
  assert.equal(file.match(/^case = /gm).length, 200);
});

test("the grading document's vpl_evaluate.sh, as written, in a jail of the release's zip and a student's source: the grade, and the case as typed", async () => {
  const readme = readFileSync(join(root, 'doc', 'grading.md'), 'utf8').split('\n');
  const from = readme.indexOf('    #!/bin/bash');
  assert.ok(from >= 0 && readme[from + 1].includes('vpl_evaluate.sh'), 'the script in doc/grading.md');
  const script = [];
  for (let i = from; i < readme.length && readme[i].startsWith('    '); i++) {
    script.push(readme[i].slice(4));
  }
  const version = /^project\(balanced-trees VERSION ([0-9.]+)/m.exec(
    readFileSync(join(root, 'CMakeLists.txt'), 'utf8'),
  )[1];
  const zip = join(root, 'build', 'wasm', `balanced-trees-${version}-web.zip`);
  const folder = mkdtempSync(join(tmpdir(), 'vpl-students-'));
  const graded = async (fault) => {
    const jail = mkdtempSync(join(tmpdir(), 'vpl-jail-'));
    writeFileSync(join(jail, 'vpl_evaluate.sh'), `${script.join('\n')}\n`);
    copyFileSync(zip, join(jail, `balanced-trees-${version}-web.zip`));
    student(folder, 'avl', 'classic_avl.c', fault);
    copyFileSync(join(folder, 'avl.c'), join(jail, 'avl.c'));
    const { stdout } = await run('python3', [harness, 'execution', jail], {
      env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', VPL_GRADEMIN: '2', VPL_GRADEMAX: '5' },
      maxBuffer: 1 << 24,
    });
    return stdout;
  };
  const right = await graded(null);
  assert.doesNotMatch(right, /^Jail:/m, right);
  assert.equal(right.match(/^Grade :=>> .*$/gm).at(-1), 'Grade :=>> 5', right);
  assert.match(right, /^Comment :=>> programa: passed all 100 cases$/m);
  const wrong = await graded(['(*p)->cont++', '(*p)->cont += 0']);
  assert.doesNotMatch(wrong, /^Jail:/m, wrong);
  const grade = Number(/^Grade :=>> (\S+)$/m.exec(wrong)[1]);
  assert.ok(grade >= 2 && grade < 5, wrong);
  // The smallest case as typed, a line each, and the line where the outputs differ.
  assert.match(wrong, /^Comment :=>> programa: fails on a case of 2 keys: the listing of the keys, its line 1 /m);
  assert.match(
    wrong,
    /^Comment :=>> The case, a line each as you would type it:\nComment :=>>    2\nComment :=>>    (-?\d+)\nComment :=>>    \1\n/m,
  );
  assert.match(
    wrong,
    /^Comment :=>> This program writes: "(-?\d+) com 2 ocorrencia\(s\)\\n"\nComment :=>> Yours writes: {8}"\1 com 1 ocorrencia\(s\)\\n"$/m,
  );
});
