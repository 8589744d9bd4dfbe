// Measures, in headless Debian chromium (after `cmake --workflow --preset web` and `npm ci` in
// tests/web), the longest task on the page's main thread while a session's text comes in each way
// a person gives it: Ctrl+V (the browser's own paste, from the clipboard), the context menu's paste
// (a paste event with no key behind it), a file opened with the picker, a file dropped on the
// console, a link, and keys typed; 20,000 and 100,000 keys into avl-count (a link holds at most
// 32 KiB, about 4,600 keys; typing, 300 keys). Then the same with Restart pressed 300 ms after the
// text was given: the time from the click to the fresh prompt, and the longest task meanwhile.
// Prints medians of RUNS (default 3) runs.
//
//   node bench/web_paths.mjs
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keys, openBrowser, paste, waitForPrompt } from './page_driver.mjs';

const runs = Number(process.env.RUNS ?? 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const opened = await openBrowser();
const context = await opened.browser.newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
const folder = mkdtempSync(join(tmpdir(), 'web-paths-'));

// The longest task on the page's main thread from now on, in `window.longestTask`.
function observeTasks() {
  window.longestTask = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      window.longestTask = Math.max(window.longestTask, entry.duration);
    }
  }).observe({ type: 'longtask' });
}

const linkOf = (text) =>
  `program=avl-count&input=${Array.from(new TextEncoder().encode(text), (b) =>
    /[A-Za-z0-9\-._~]/.test(String.fromCharCode(b)) ? String.fromCharCode(b) : `%${b.toString(16).padStart(2, '0')}`,
  ).join('')}`;

// Each way in: `ready` puts `text` where the way takes it from (the clipboard, the page, a file),
// before the measure; `give` hands it to a page showing avl-count's first prompt.
const inPage = (page, text) =>
  page.evaluate((t) => {
    window.pasteText = t;
  }, text);
const ways = {
  'Ctrl+V': {
    ready: (page, text) => page.evaluate((t) => navigator.clipboard.writeText(t), text),
    give: async (page) => {
      await page.focus('#console textarea');
      await page.keyboard.press('Control+V');
    },
  },
  'the context menu': { ready: inPage, give: (page) => paste(page) },
  'a file opened': {
    ready: async () => {},
    give: (page, file) => page.setInputFiles('#input-file', file),
  },
  'a file dropped': {
    ready: (page, text) =>
      page.evaluate((t) => {
        window.dropped = new DataTransfer();
        window.dropped.items.add(new File([t], 'keys.txt', { type: 'text/plain' }));
      }, text),
    give: (page) =>
      page.evaluate(() => {
        const target = document.getElementById('console');
        for (const type of ['dragover', 'drop']) {
          target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: window.dropped }));
        }
      }),
  },
  typing: {
    ready: async () => {},
    give: async (page, file, text) => {
      await page.focus('#console textarea');
      await page.keyboard.type(text.replaceAll('\n', '\r'), { delay: 1 });
    },
  },
};

async function trial(way, text, { restart }) {
  const page = await context.newPage();
  const file = join(folder, 'keys.txt');
  writeFileSync(file, text);
  const link = way === 'a link';
  if (link) {
    // A link's text comes in with the page: the measure begins with its loading.
    await page.addInitScript(observeTasks);
    await page.goto(`${opened.url}#${linkOf(text)}`);
  } else {
    await page.goto(opened.url);
    await waitForPrompt(page);
    await ways[way].ready(page, text);
    await page.evaluate(observeTasks);
  }
  const count = Number(text.slice(0, text.indexOf('\n')));
  const given = link ? Promise.resolve() : ways[way].give(page, file, text);
  let restartMs = null;
  if (restart) {
    await new Promise((resolve) => setTimeout(resolve, 300));
    restartMs = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const runs = window.pageState(false).runs;
          const start = performance.now();
          document.getElementById('restart').click();
          const wait = () => {
            const state = window.pageState(false);
            if (state.runs > runs && state.outputTail.endsWith(': ') && state.outputLength < 200) {
              resolve(performance.now() - start);
            } else {
              setTimeout(wait, 1);
            }
          };
          wait();
        }),
    );
    await given;
  } else {
    await given;
    await page.waitForFunction(
      (n) => window.pageState(false).ended && document.getElementById('drawing').dataset.nodes === String(n),
      count,
      { polling: 20, timeout: 300000 },
    );
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  const longest = await page.evaluate(() => window.longestTask);
  await page.close();
  return { longest, restartMs };
}

const rows = [];
const plan = [
  ...['Ctrl+V', 'the context menu', 'a file opened', 'a file dropped'].flatMap((way) =>
    [20000, 100000].map((n) => ({ way, n })),
  ),
  { way: 'a link', n: 4600 },
  { way: 'typing', n: 300 },
];
for (const { way, n } of plan) {
  const text = keys(n);
  for (const restart of [false, true]) {
    if (restart && way === 'typing') {
      continue;
    }
    const results = [];
    for (let run = 0; run < runs; run++) {
      results.push(await trial(way, text, { restart }));
    }
    rows.push({ way, n, restart, results });
  }
}
await opened.close();

for (const { way, n, restart, results } of rows) {
  const longest = results.map((r) => r.longest);
  let line = `${way}, ${n} keys${restart ? ', Restart after 300 ms' : ''}: longest task ${median(longest).toFixed(0)} ms (${longest.map((t) => t.toFixed(0)).join(', ')})`;
  if (restart) {
    const answered = results.map((r) => r.restartMs);
    line += `; fresh prompt ${median(answered).toFixed(0)} ms after the click (${answered.map((t) => t.toFixed(0)).join(', ')})`;
  }
  console.log(line);
}
