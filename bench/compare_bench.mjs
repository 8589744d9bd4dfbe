// Times the comparison's command line on a teacher's folder: 40 outputs of a 1,000-key case of
// avl-insert-remove (1,000 keys, then REMOVALS removals, 100 by default), a third of them
// identical, a third with CR LF line ends, a third with one listing's tree changed deep in the
// output (two keys' lines swapped in the last listing, which is no longer a search tree). Runs
// `node build/web/compare.mjs` (PAGE_DIR for another build) on them RUNS times (default 5) and
// prints the median wall time and the median peak memory (by /usr/bin/time, where there is one),
// and the same with --csv.
//
//   node bench/compare_bench.mjs      (after the web and test builds)
import { existsSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keys, root, site } from './page_driver.mjs';

const runs = Number(process.env.RUNS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const folder = mkdtempSync(join(tmpdir(), 'compare-bench-'));
const chosen = keys(1000).trim().split('\n').slice(1);
const removals = Number(process.env.REMOVALS ?? 100);
const input = `1000\n${chosen.join('\n')}\n${chosen.slice(0, removals).join('\n')}\n\n`;
writeFileSync(join(folder, 'case.txt'), input);
const ours = spawnSync(join(root, 'build', 'test', 'bin', 'avl-insert-remove'), {
  input,
  maxBuffer: 1 << 28,
}).stdout.toString();
const lines = ours.split('\n');
const last = lines.length - 3; // two lines of the last listing, swapped
const swapped = [...lines.slice(0, last - 1), lines[last], lines[last - 1], ...lines.slice(last + 1)].join('\n');
const outputs = [];
for (let i = 0; i < 40; i++) {
  const file = join(folder, `output-${String(i).padStart(2, '0')}.txt`);
  writeFileSync(file, i % 3 === 0 ? ours : i % 3 === 1 ? ours.replaceAll('\n', '\r\n') : swapped);
  outputs.push(file);
}
const cli = join(site, 'compare.mjs');
const timer = existsSync('/usr/bin/time') ? ['/usr/bin/time', '-f', '%M'] : [];
for (const extra of [[], ['--csv']]) {
  const times = [];
  const peaks = [];
  let said = '';
  for (let run = 0; run < runs; run++) {
    const start = performance.now();
    const [command, ...args] = [...timer, process.execPath];
    const done = spawnSync(
      command,
      [...args, cli, 'avl-insert-remove', join(folder, 'case.txt'), ...outputs, ...extra],
      {
        encoding: 'utf8',
        maxBuffer: 1 << 26,
      },
    );
    times.push(performance.now() - start);
    said = done.stdout;
    if (timer.length > 0) {
      peaks.push(Number(done.stderr.trim().split('\n').at(-1)) / 1024);
    }
    if (done.status !== 1) {
      throw new Error(`status ${done.status}: ${done.stderr}`);
    }
  }
  console.log(
    `40 outputs of ${(ours.length / 1e6).toFixed(1)} MB each${extra.length ? ', --csv' : ''}: ${median(times).toFixed(0)} ms` +
      `${peaks.length > 0 ? `, at most ${median(peaks).toFixed(0)} MB of memory` : ''} (medians of ${runs})`,
  );
  console.log(said.split('\n').slice(0, 4).join('\n').slice(0, 600));
}
