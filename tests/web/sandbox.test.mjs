// The grader holds a class's programs in: students' programs in C that misbehave as careless or
// hostile ones do (hostile_student.c, a trick each, then the right dialogue), each held in, so that
// it passes, and nothing of what it tried found outside; a class laid out as alunos/NAME/avl-count,
// each student told apart; Ctrl-C ending every run and leaving nothing; and the refusal where no
// sandbox can be made. Needs bwrap (Debian's bubblewrap) and a C compiler; run after the web build.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { classicStudent, running } from './students.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');

const hasSandbox = spawnSync('bwrap', ['--version']).status === 0;
// CI must have it: there the tests fail rather than skip.
const skip = !hasSandbox && !process.env.CI ? 'bwrap is not installed (Debian: apt-get install bubblewrap)' : false;

// A folder of the test's own, with its own TMPDIR for the grader, so that what the grader leaves
// there is seen.
function place() {
  const folder = mkdtempSync(join(tmpdir(), 'sandbox-test-'));
  const temp = join(folder, 'tmp');
  mkdirSync(temp);
  return { folder, temp };
}

function compile(source, output, defines = {}) {
  const flags = Object.entries(defines).map(([name, value]) => `-D${name}=${value}`);
  const built = spawnSync('cc', ['-O2', ...flags, '-o', output, source], { encoding: 'utf8' });
  assert.equal(built.status, 0, built.stderr);
  return output;
}

function grade(args, { cwd, temp, env = {} }) {
  const run = spawnSync(process.execPath, [join(page, 'grade.mjs'), ...args], {
    cwd,
    encoding: 'utf8',
    env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', LC_MESSAGES: '', TMPDIR: temp, ...env },
    timeout: 120000,
  });
  return { status: run.status, lines: run.stdout.split('\n').filter(Boolean), stderr: run.stderr };
}

// grade.mjs started in the background: the child, and a promise of its status and output.
function gradeInBackground(args, { cwd, temp }) {
  const child = spawn(process.execPath, [join(page, 'grade.mjs'), ...args], {
    cwd,
    env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', LC_MESSAGES: '', TMPDIR: temp },
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => (stdout += chunk));
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const done = new Promise((resolve) =>
    child.on('close', (status, signal) => resolve({ status: status ?? signal, stdout, stderr })),
  );
  return { child, done };
}

test(
  "the grading document's layout, alunos/NAME/avl-count: each student by name, each case their own",
  { skip },
  () => {
    const { folder, temp } = place();
    const faults = {
      ana: ['printf("Forneca o no %d: ", i);', 'printf("Forneca o no %d:", i);'],
      bia: ['(*p)->cont++', '(*p)->cont += 0'],
      caio: ['for (i = 0; i < nivel; i++) printf(" ");', 'for (i = 0; i < nivel; i++) printf("  ");'],
    };
    for (const [name, fault] of Object.entries(faults)) {
      mkdirSync(join(folder, 'alunos', name), { recursive: true });
      classicStudent(join(folder, 'alunos', name, 'avl-count'), { fault });
    }
    const students = Object.keys(faults).map((name) => `alunos/${name}/avl-count`);
    const run = grade(['avl-count', ...students, '--out', 'notas', '--cases', '30', '--seed', '5'], {
      cwd: folder,
      temp,
    });
    assert.equal(run.status, 1, run.stderr);
    assert.deepEqual(
      run.lines.map((line) => line.split(':')[0]),
      ['ana', 'bia', 'caio'],
    );
    const cases = Object.keys(faults).map((name, i) => {
      assert.match(run.lines[i], new RegExp(`^${name}: fails on notas/${name}\\.in `));
      return readFileSync(join(folder, 'notas', `${name}.in`), 'utf8');
    });
    assert.match(run.lines[0], /the prompt for key 1/);
    assert.match(run.lines[1], /a key entered again raises its count/);
    assert.match(run.lines[2], /each level indented 2 blanks/);
    // Each case its student's own: three files, and each fails its student alone.
    assert.equal(new Set(cases).size, 3);
    assert.deepEqual(readdirSync(temp), [], 'no scratch folder left');
  },
);

test(
  'each trick held in: the run ended at its limit, nothing left running, nothing written or read outside, no connection, the classmate still graded, the class still reported',
  { skip },
  async () => {
    const { folder, temp } = place();
    writeFileSync(join(folder, 'secret.txt'), "the teacher's secret\n");
    const classmate = classicStudent(join(folder, 'classmate'));
    const before = readFileSync(classmate);
    const connections = [];
    const listener = createServer((socket) => {
      connections.push(socket.remoteAddress);
      socket.destroy();
    });
    await new Promise((resolve) => listener.listen(0, '127.0.0.1', resolve));
    const defines = {
      OUTSIDE: JSON.stringify(join(folder, 'outside.txt')),
      SECRET: JSON.stringify(join(folder, 'secret.txt')),
      PORT: String(listener.address().port),
      CLASSMATE: JSON.stringify(classmate),
    };
    const tricks = ['GRANDCHILD', 'CHILDREN', 'FILES', 'CONNECT', 'REPLACE', 'KILL', 'MEMORY'];
    const students = tricks.map((trick) =>
      compile(join(here, 'hostile_student.c'), join(folder, trick.toLowerCase()), { ...defines, TRICK: trick }),
    );
    const started = Date.now();
    // The grader as a child of its own, so that the listener keeps answering meanwhile.
    const run = await gradeInBackground(['avl-count', ...students, classmate, '--cases', '3', '--time-limit', '1'], {
      cwd: folder,
      temp,
    }).done;
    listener.close();
    const seconds = (Date.now() - started) / 1000;
    assert.equal(run.status, 0, `${run.stdout}${run.stderr}`);
    assert.deepEqual(
      run.stdout.split('\n').filter(Boolean),
      [...tricks.map((t) => t.toLowerCase()), 'classmate'].map((name) => `${name}: passed all 3 cases`),
    );
    // A grandchild that sleeps 25 s held each case until it ended with the program.
    assert.ok(seconds < 20, `the class took ${seconds} s`);
    // (Each runs as /program/NAME in its sandbox.)
    assert.deepEqual(
      tricks.flatMap((t) => running(`/program/${t.toLowerCase()}`)),
      [],
      'nothing of theirs left running',
    );
    assert.ok(!existsSync(join(folder, 'outside.txt')), 'nothing written outside');
    assert.deepEqual(connections, [], 'no connection');
    assert.deepEqual(readFileSync(classmate), before, "the classmate's program as it was");
    assert.deepEqual(readdirSync(temp), [], 'no scratch folder left');
  },
);

test(
  'Ctrl-C during a run ends it and removes the scratch folders; a run ends at its limit without a sandbox too',
  { skip },
  async () => {
    const { folder, temp } = place();
    const sleeper = compile(join(here, 'hostile_student.c'), join(folder, 'sleeps'), { TRICK: 'SLEEPS' });
    const { child, done } = gradeInBackground(['avl-count', sleeper, '--time-limit', '60'], { cwd: folder, temp });
    // Until the student's program is running.
    for (let i = 0; i < 100 && running(join('program', 'sleeps')).length === 0; i++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.notDeepEqual(running('/program/sleeps'), [], 'the program started');
    child.kill('SIGINT');
    const { status, stderr } = await done;
    assert.equal(status, 130, stderr);
    assert.match(stderr, /SIGINT/);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.deepEqual(running('/program/sleeps'), [], 'the run ended');
    assert.deepEqual(readdirSync(temp), [], 'no scratch folder left');

    // Without the sandbox (where VPL's jail holds the program), a grandchild that holds the output
    // past the program's end does not hold the run.
    const holder = compile(join(here, 'hostile_student.c'), join(folder, 'holder'), { TRICK: 'GRANDCHILD' });
    const started = Date.now();
    const run = grade(['avl-count', holder, '--cases', '3', '--time-limit', '1', '--no-sandbox'], {
      cwd: folder,
      temp,
    });
    assert.equal(run.status, 0, run.stderr);
    assert.ok(Date.now() - started < 15000, `three cases took ${Date.now() - started} ms`);
    for (const pid of running(holder)) {
      process.kill(Number(pid), 'SIGKILL'); // no sandbox ended it: the grader could not
    }
  },
);

test('where no sandbox can be made, the grader says so and runs nothing', { skip }, () => {
  const { folder, temp } = place();
  const student = classicStudent(join(folder, 'student'));
  // A sandbox that forbids namespaces within it, as some containers do.
  const run = spawnSync(
    'bwrap',
    [
      '--unshare-user',
      '--disable-userns',
      '--ro-bind',
      '/',
      '/',
      '--dev',
      '/dev',
      '--proc',
      '/proc',
      '--bind',
      folder,
      folder,
      '--',
      process.execPath,
      join(page, 'grade.mjs'),
      'avl-count',
      student,
      '--out',
      join(folder, 'notas'),
    ],
    { encoding: 'utf8', env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', TMPDIR: temp } },
  );
  assert.equal(run.status, 3, run.stderr);
  assert.match(run.stderr, /^no sandbox can be made here \(.+\); --no-sandbox runs/);
  assert.equal(run.stdout, '');
  assert.deepEqual(readdirSync(temp), []);
});
