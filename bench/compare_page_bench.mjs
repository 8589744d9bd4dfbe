// The page's Comparar on a large output: the longest the page is busy at once (the longest task
// and the longest frame, as chromium's long task and long animation frame entries measure them)
// from the press of Comparar until the verdict and both drawings are shown, and the time to the
// verdict. Cases, each of avl-count on 16,000 keys (COUNT for another size):
//   - keys in order, their program never rotating: a listing of one chain, some 128 MB;
//   - keys in a scrambled order, their listing with two lines swapped near its end.
//
//   node bench/compare_page_bench.mjs     (after the web and test builds)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keys, openBrowser, root, waitForPrompt } from './page_driver.mjs';

const count = Number(process.env.COUNT ?? 16000);
const runs = Number(process.env.RUNS ?? 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const folder = mkdtempSync(join(tmpdir(), 'compare-page-bench-'));
const ourOutput = (input) =>
  spawnSync(join(root, 'build', 'test', 'bin', 'avl-count'), { input, maxBuffer: 1 << 30 }).stdout.toString();

const cases = [];
{
  const sorted = Array.from({ length: count }, (_, i) => i + 1);
  const input = `${count}\n${sorted.join('\n')}\n`;
  const ours = ourOutput(input);
  const start = ours.lastIndexOf(': ') + 2;
  const chain = sorted.map((k, i) => `${' '.repeat(i)}${k} com 1 ocorrencia(s)\n`).join('');
  cases.push({ name: `${count} keys in order, never rotated`, input, output: ours.slice(0, start) + chain });
}
{
  const input = keys(count);
  const lines = ourOutput(input).split('\n');
  const last = lines.length - 3;
  const swapped = [...lines.slice(0, last - 1), lines[last], lines[last - 1], ...lines.slice(last + 1)];
  cases.push({ name: `${count} keys scrambled, two lines swapped`, input, output: swapped.join('\n') });
}

const opened = await openBrowser();
try {
  for (const [i, { name, input, output }] of cases.entries()) {
    const files = [join(folder, `case-${i}.txt`), join(folder, `output-${i}.txt`)];
    writeFileSync(files[0], input);
    writeFileSync(files[1], output);
    const seen = [];
    for (let run = 0; run < runs; run++) {
      const page = await opened.browser.newPage();
      await page.goto(opened.url);
      await waitForPrompt(page);
      await page.click('#compare-mode');
      await page.setInputFiles('#compare-input', files[0]);
      await page.setInputFiles('#compare-outputs', files[1]);
      await page.evaluate(() => {
        window.busy = { task: 0, frame: 0 };
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) {
            window.busy.task = Math.max(window.busy.task, entry.duration);
          }
        }).observe({ type: 'longtask' });
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) {
            window.busy.frame = Math.max(window.busy.frame, entry.duration);
          }
        }).observe({ type: 'long-animation-frame' });
        window.pressed = performance.now();
      });
      await page.click('#compare-run');
      await page.waitForFunction(
        () =>
          /differs\.$/.test(document.getElementById('compare-status').textContent) &&
          (window.verdictAt ??= performance.now()),
        null,
        { polling: 'raf', timeout: 600000 },
      );
      // Both drawings shown, and a frame or two after for the observers to report.
      await page.waitForFunction(() => document.querySelectorAll('#compare-trees svg').length === 2);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
      seen.push(await page.evaluate(() => ({ ...window.busy, verdict: window.verdictAt - window.pressed })));
      await page.close();
    }
    const of = (what) => {
      const values = seen.map((s) => s[what]);
      return `${median(values).toFixed(0)} ms (at most ${Math.max(...values).toFixed(0)})`;
    };
    console.log(
      `${name} (${(output.length / 1e6).toFixed(1)} MB): verdict in ${of('verdict')}; ` +
        `longest task ${of('task')}, longest frame ${of('frame')}; medians of ${runs}`,
    );
  }
} finally {
  await opened.close();
}
