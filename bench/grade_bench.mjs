// Times the grading of a class: `node build/web/grade.mjs` on STUDENTS copies of the native
// avl-insert-remove (a correct program, so that every case is run: a class's worst case), with
// CASES cases each, on two processors (taskset, as a 2-core machine has them), and how the time
// grows with the cases and the students. Prints the wall time of each run (the median of RUNS),
// each student's run in the grader's sandbox, and with SANDBOX=0 without one; SEARCH=S gives the
// search for the smallest cases S seconds a student (0: none).
//
//   node bench/grade_bench.mjs      (after the default and web builds; PROGRAMS for another bin/)
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root, site } from './page_driver.mjs';

const runs = Number(process.env.RUNS ?? 3);
const sandboxed = process.env.SANDBOX !== '0';
// The search for the smallest cases: the grader's default budget, or SEARCH seconds (0: none).
const search = process.env.SEARCH === undefined ? [] : ['--search-time', process.env.SEARCH];
const bin = process.env.PROGRAMS ?? join(root, 'build', 'default', 'bin');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const folder = mkdtempSync(join(tmpdir(), 'grade-bench-'));
const students = Array.from({ length: 30 }, (_, i) => {
  const file = join(folder, `student-${String(i).padStart(2, '0')}`);
  copyFileSync(join(bin, 'avl-insert-remove'), file);
  return file;
});
const taskset = spawnSync('taskset', ['--version']).status === 0 ? ['taskset', '-c', '0,1'] : [];

for (const [count, cases] of [
  [30, 200],
  [30, 100],
  [30, 50],
  [20, 200],
  [10, 200],
  [1, 200],
]) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    const start = performance.now();
    const [command, ...args] = [...taskset, process.execPath];
    const done = spawnSync(
      command,
      [
        ...args,
        join(site, 'grade.mjs'),
        'avl-insert-remove',
        ...students.slice(0, count),
        '--cases',
        String(cases),
        ...(sandboxed ? [] : ['--no-sandbox']),
        ...search,
      ],
      { encoding: 'utf8', cwd: folder, maxBuffer: 1 << 24 },
    );
    times.push(performance.now() - start);
    if (done.status !== 0) {
      throw new Error(`status ${done.status}: ${done.stderr}`);
    }
  }
  console.log(
    `${count} students, ${cases} cases each${taskset.length ? ', 2 processors' : ''}${sandboxed ? ', sandboxed' : ', no sandbox'}${search.length ? `, search ${process.env.SEARCH} s` : ''}: ${(median(times) / 1000).toFixed(1)} s (median of ${runs})`,
  );
}
