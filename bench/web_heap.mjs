// Measures what a long session holds in the page's JavaScript heap (after `cmake --workflow
// --preset web` and `npm ci` in tests/web), in headless Debian chromium: after 10,000 keys and
// 10,000 removals pasted into avl-insert-remove, and after a 1,000,000-key paste into avl-count;
// each once the dialogue is done, then again after the reader has stepped back through the
// session's steps (every one of the first; of the second, 20 spread over it, as each runs the
// program again on up to a million keys). The heap is read after a full garbage collection. The
// programs' own memory (their WebAssembly memory, outside the heap) is given beside it.
//
//   node bench/web_heap.mjs
//
// KEYS (default 10000) sets the first session's size; MILLION=0 leaves the second out; PAGE_DIR
// measures another build of the page.
import { keys, openBrowser, session } from './page_driver.mjs';

const mb = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;

async function heap(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  return usedSize;
}

// Steps `i` of `steps`, each worked out as the reader's step to it works it out (its tree and the
// one before, and what changed), one after another, last first.
const stepBack = (page, steps) =>
  page.evaluate(async (all) => {
    for (const i of all) {
      await window.pageSteps.work(i);
    }
  }, steps);

const opened = await openBrowser();
const figures = [];
const measure = async (name, text, program, stepsOf) => {
  const page = await opened.browser.newPage();
  await page.goto(opened.url);
  const empty = await heap(page);
  await page.close();
  const started = Date.now();
  const sessionPage = await session(opened, text, program);
  const pasted = Date.now() - started;
  const { count, tree, memory } = await sessionPage.evaluate(() => window.pageSteps.sizes());
  const done = await heap(sessionPage);
  const walk = stepsOf(count);
  const stepping = Date.now();
  await stepBack(sessionPage, walk);
  const stepped = Date.now() - stepping;
  const after = await heap(sessionPage);
  const held = await sessionPage.evaluate(() => window.pageSteps.sizes().held);
  await sessionPage.close();
  figures.push({ name, empty, done, after, count, tree, memory, held, walked: walk.length, pasted, stepped });
};

const n = Number(process.env.KEYS ?? 10000);
let removal = keys(n);
for (let i = 0; i < n; i++) {
  removal += `${((n - 1 - ((i * 37) % n)) * 7919) % 1000003}\n`;
}
await measure(`${n} keys and ${n} removals, avl-insert-remove`, `${removal}\n`, 'avl-insert-remove', (count) =>
  Array.from({ length: count }, (_, i) => count - i),
);
if (process.env.MILLION !== '0') {
  await measure('a 1,000,000-key paste, avl-count', keys(1000000), 'avl-count', (count) =>
    Array.from({ length: 20 }, (_, i) => count - Math.floor((i * count) / 20)),
  );
}
await opened.close();

for (const f of figures) {
  console.log(
    `${f.name}: the page alone ${mb(f.empty)}; the dialogue done ${mb(f.done)} ` +
      `(${f.count} steps, the newest tree ${f.tree} nodes, the program's memory ${mb(f.memory)}, ${Math.round(f.pasted / 1000)} s); ` +
      `after ${f.walked} steps back ${mb(f.after)} (${f.held} nodes held, ${Math.round(f.stepped / 1000)} s)`,
  );
}
