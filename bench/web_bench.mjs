// Measures the page (after `cmake --workflow --preset web`), in headless chromium: the size of
// each program and of the whole page, the time from loading the page to the first prompt, and the
// time from pasting 10,000 keys into avl-count to their listing drawn. Prints each as the median
// of RUNS (default 5) runs.
//
//   node bench/web_bench.mjs
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../tests/web/static_server.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const site = join(root, 'build', 'web');
const runs = Number(process.env.RUNS ?? 5);
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

const sizes = {};
let total = 0;
const walk = (folder) => {
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) {
      walk(path);
    } else {
      total += statSync(path).size;
      if (name.endsWith('.wasm')) {
        sizes[name] = statSync(path).size;
      }
    }
  }
};
walk(site);

const server = await serve(site);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
const firstPrompt = [];
const paste = [];
let keys = '10000\n';
for (let i = 0; i < 10000; i++) {
  keys += `${(i * 7919) % 20011}\n`;
}
for (let run = 0; run < runs; run++) {
  const page = await browser.newPage();
  const start = Date.now();
  await page.goto(server.url);
  await page.waitForFunction(() => window.pageState?.().output.endsWith(': '), null, { polling: 5 });
  firstPrompt.push(Date.now() - start);
  const pasted = Date.now();
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector('#console textarea')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, keys);
  await page.waitForFunction(() => document.getElementById('tree').dataset.nodes === '10000', null, { polling: 5, timeout: 60000 });
  paste.push(Date.now() - pasted);
  await page.close();
}
await browser.close();
await server.stop();
for (const [name, size] of Object.entries(sizes)) {
  console.log(`${name}: ${(size / 1024).toFixed(1)} KiB`);
}
console.log(`the whole page: ${(total / 1024).toFixed(1)} KiB`);
console.log(`load to first prompt: ${median(firstPrompt)} ms (median of ${runs}: ${firstPrompt.join(', ')})`);
console.log(`10,000-key paste to listing drawn: ${median(paste)} ms (median of ${runs}: ${paste.join(', ')})`);
