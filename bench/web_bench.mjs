// Measures the page (after `cmake --workflow --preset web`, `npm ci` in tests/web, and
// `cmake --workflow --preset default` for the native programs), in headless Debian chromium: the
// size of the page's files and xterm's share; the time from loading the page to the first prompt;
// pastes of 10,000 and 100,000 keys into avl-count, to their listing drawn, and the longest task on
// the page's main thread meanwhile; a step to each tree of a 1,023-key session, a step at k = 10,000
// (the program run again on that many keys), and the glide's frame rate on a 127-node tree; and each program as WebAssembly under Node, through the page's
// own WASI layer, against the native program on a million random keys. Prints medians of RUNS
// (default 5) runs; PAGE_DIR measures another build of the page.
//
//   node bench/web_bench.mjs
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, statSync, writeFileSync, openSync, closeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keys, openBrowser, paste, root, session as pastedSession, site, waitForPrompt } from './page_driver.mjs';

const nativeFolder = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'default', 'bin');
const runs = Number(process.env.RUNS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

const sizes = {};
let total = 0;
let xterm = 0;
const walk = (folder) => {
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) {
      walk(path);
      continue;
    }
    total += statSync(path).size;
    xterm += path.includes('/xterm/') ? statSync(path).size : 0;
    if (name.endsWith('.wasm')) {
      sizes[name] = statSync(path).size;
    }
  }
};
walk(site);

const opened = await openBrowser();
const { browser } = opened;
const firstPrompt = [];
const pastes = { 10000: [], 100000: [] };
const longest = [];
for (let run = 0; run < runs; run++) {
  for (const count of [10000, 100000]) {
    const page = await browser.newPage();
    const start = Date.now();
    await page.goto(opened.url);
    await waitForPrompt(page);
    firstPrompt.push(Date.now() - start);
    await page.evaluate(() => {
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          window.longestTask = Math.max(window.longestTask, entry.duration);
        }
      }).observe({ type: 'longtask' });
    });
    // The text reaches the page first, in a task of its own that the measure leaves out: a real
    // paste hands the page its text without the driver's transfer.
    await page.evaluate((text) => {
      window.pasteText = text;
    }, keys(count));
    await page.evaluate(() => {
      window.longestTask = 0;
    });
    const pasted = Date.now();
    await paste(page);
    await page.waitForFunction(
      (n) =>
        document.getElementById('drawing').dataset.nodes === String(n) &&
        document.querySelector('#drawing svg') !== null,
      count,
      { polling: 5, timeout: 120000 },
    );
    pastes[count].push(Date.now() - pasted);
    if (count === 100000) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      longest.push(await page.evaluate(() => window.longestTask));
    }
    await page.close();
  }
}

// A session's steps. `session(count)` pastes `count` keys into avl-count and waits for the tree.
const session = (count) => pastedSession(opened, keys(count));
// From the reader's step to tree `i` drawn, marks and all (the glide that follows left out).
const stepTime = (page, i) =>
  page.evaluate(
    (to) =>
      new Promise((resolve) => {
        const start = performance.now();
        window.pageSteps.goTo(to);
        const wait = () => {
          const { drawn } = window.pageState(false).step;
          if (drawn && drawn.i === to && drawn.at >= start) {
            resolve(drawn.at - start);
          } else {
            setTimeout(wait, 1);
          }
        };
        wait();
      }),
    i,
  );

// Every tree of a 1,023-key session, in a shuffled order: each needs the program run twice again
// (the tree and the one before it) on up to 1,023 keys.
const stepsOf1023 = [];
{
  const page = await session(1023);
  const order = Array.from({ length: 1023 }, (_, i) => i + 1);
  let shuffle = 7;
  for (let i = order.length - 1; i > 0; i--) {
    shuffle = (shuffle * 1103515245 + 12345) % 2147483648;
    const j = shuffle % (i + 1);
    [order[i], order[j]] = [order[j], order[i]];
  }
  for (const i of order) {
    stepsOf1023.push(await stepTime(page, i));
  }
  await page.close();
}
// A step that runs the program again on 10,000 keys and on 9,999 (a new k each run, none kept).
const stepsAt10k = [];
{
  const page = await session(10001);
  for (let run = 0; run < runs; run++) {
    stepsAt10k.push(await stepTime(page, 10000 - 2 * run));
  }
  await page.close();
}
// The glide between the trees after keys 126 and 127 of 127: frames drawn per second.
const glides = [];
{
  const page = await session(127);
  for (let run = 0; run < runs; run++) {
    for (const i of [126, 127]) {
      await stepTime(page, i);
      await page.waitForFunction(() => window.pageState(false).step.settled, null, { polling: 10 });
    }
    glides.push(
      await page.evaluate(() => {
        const { frames, ms } = window.pageState(false).step.lastGlide;
        return (frames - 1) / (ms / 1000);
      }),
    );
  }
  await page.close();
}
await opened.close();

// A million random keys, the same for both.
const folder = mkdtempSync(join(tmpdir(), 'web-bench-'));
const input = join(folder, 'million.txt');
let seed = 12345;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed - 1073741824;
};
let text = '1000000\n';
for (let i = 0; i < 1000000; i++) {
  text += `${random()}\n`;
}
writeFileSync(input, text);
const removal = join(folder, 'removal.txt');
writeFileSync(removal, `${text}\n`);
const values = join(folder, 'values.txt');
writeFileSync(values, `1000000\n${'x\n'.repeat(1000000)}`);
const timed = (command, args, file) => {
  const times = [];
  for (let run = 0; run < runs; run++) {
    const inFd = openSync(file, 'r');
    const outFd = openSync('/dev/null', 'w');
    const start = process.hrtime.bigint();
    const result = spawnSync(command, args, { stdio: [inFd, outFd, 'inherit'] });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    closeSync(inFd);
    closeSync(outFd);
    if (result.status !== 0) {
      throw new Error(`${command} ${args.join(' ')}: status ${result.status}`);
    }
  }
  return median(times);
};
const programs = { 'avl-count': input, 'avl-insert-remove': removal, 'balanced-tree': values };
// Node's own start, the same for every run under it, is left out of the figures under Node.
const nodeStart = timed('node', ['-e', '0'], input);
const underNode = {};
for (const [program, file] of Object.entries(programs)) {
  const nativeMs = timed(join(nativeFolder, program), [], file);
  const wasm = join(site, `${program}.wasm`);
  const nodeWasiMs = timed('node', ['--no-warnings', join(root, 'tests', 'wasi_run.mjs'), wasm], file) - nodeStart;
  const pageMs =
    timed('node', ['--no-warnings', join(root, 'tests', 'web', 'page_wasi_run.mjs'), wasm], file) - nodeStart;
  underNode[program] = { nativeMs, nodeWasiMs, pageMs };
}

for (const [name, size] of Object.entries(sizes)) {
  console.log(`${name}: ${kib(size)}`);
}
console.log(`the whole page: ${kib(total)}, xterm.js ${kib(xterm)} of it`);
console.log(`load to first prompt: ${median(firstPrompt)} ms (median of ${firstPrompt.length})`);
for (const count of [10000, 100000]) {
  console.log(`${count}-key paste to listing drawn: ${median(pastes[count])} ms (${pastes[count].join(', ')})`);
}
console.log(`100k/10k: ${(median(pastes[100000]) / median(pastes[10000])).toFixed(1)}`);
console.log(`longest main-thread task during the 100,000-key paste: ${median(longest)} ms (${longest.join(', ')})`);
const sorted = [...stepsOf1023].sort((a, b) => a - b);
console.log(
  `a step to any tree of a 1,023-key session: median ${median(sorted).toFixed(1)} ms, ` +
    `95th percentile ${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms, slowest ${sorted[sorted.length - 1].toFixed(1)} ms`,
);
console.log(
  `a replayed step at k = 10,000: ${median(stepsAt10k).toFixed(0)} ms (${stepsAt10k.map((t) => t.toFixed(0)).join(', ')})`,
);
console.log(
  `the glide on a 127-node tree: ${median(glides).toFixed(0)} frames a second (${glides.map((f) => f.toFixed(0)).join(', ')})`,
);
console.log(`Node's own start, left out below: ${nodeStart.toFixed(0)} ms`);
for (const [program, { nativeMs, nodeWasiMs, pageMs }] of Object.entries(underNode)) {
  console.log(
    `${program}, a million keys: native ${nativeMs.toFixed(0)} ms; under Node's WASI ` +
      `${nodeWasiMs.toFixed(0)} ms, ${(nodeWasiMs / nativeMs).toFixed(2)}×; under the page's WASI layer ` +
      `${pageMs.toFixed(0)} ms, ${(pageMs / nativeMs).toFixed(2)}×`,
  );
}
