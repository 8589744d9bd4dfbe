// What the page's benchmarks share: the page served from build/web, headless Debian chromium, and
// a session made by pasting keys into a program's console as the clipboard hands a paste to it.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { serve } = await import('../tests/web/servers.mjs');
export const site = process.env.PAGE_DIR ?? join(root, 'build', 'web');

// `count` keys after their count, one a line, distinct up to a million.
export const keys = (count) => {
  let text = `${count}\n`;
  for (let i = 0; i < count; i++) {
    text += `${(i * 7919) % 1000003}\n`;
  }
  return text;
};

export async function openBrowser() {
  const server = await serve('http.server', site);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
  return {
    url: server.url,
    browser,
    close: async () => {
      await browser.close();
      server.stop();
    },
  };
}

export const waitForPrompt = (page) =>
  page.waitForFunction(() => window.pageState?.(false).outputTail.endsWith(': '), null, { polling: 5 });

// Hands `text` to the console as a paste (the text already in the page, in `window.pasteText`,
// when `text` is left out).
export const paste = (page, text) =>
  page.evaluate((given) => {
    const data = new DataTransfer();
    data.setData('text/plain', given ?? window.pasteText);
    const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });
    document.querySelector('#console textarea').dispatchEvent(event);
  }, text);

// A fresh page of `program` with `text` pasted, once the program has ended and the page settled.
export async function session({ browser, url }, text, program = 'avl-count') {
  const page = await browser.newPage();
  await page.goto(url);
  await waitForPrompt(page);
  if (program !== 'avl-count') {
    await page.click(`button[data-program="${program}"]`);
    await page.waitForFunction((name) => window.pageState(false).program === name, program);
    await waitForPrompt(page);
  }
  await paste(page, text);
  await page.waitForFunction(() => window.pageState(false).ended, null, { polling: 10, timeout: 600000 });
  return page;
}
