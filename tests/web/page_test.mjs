// The page in a real browser: Debian's chromium, driven by playwright-core, against the page in
// build/web served as plain files. Each program's dialogue is typed and its output compared with
// the native program's on the same input; the drawing is checked against the listing; the ends of
// input, a paste, restarting and switching are tried; a screenshot of each program's page is saved.
//
//   node tests/web/page_test.mjs        (after `cmake --workflow --preset web` and the test preset)
//
// CHROMIUM names the browser (default /usr/bin/chromium); NATIVE_PROGRAMS the folder of the native
// programs (default build/test/bin); SCREENSHOTS where the screenshots go (default build/web-test).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const native = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'test', 'bin');
const screenshots = process.env.SCREENSHOTS ?? join(root, 'build', 'web-test');
const clear = '\x1b[H\x1b[2J\x1b[3J';
mkdirSync(screenshots, { recursive: true });

function nativeOutput(program, input) {
  const run = spawnSync(join(native, program), { input, detached: true });
  assert.equal(run.status, 0, `${program} (native) on ${JSON.stringify(input)}`);
  return run.stdout.toString('utf8');
}

// The listing's nodes as the native program wrote them: labels in order, and the root's (the
// shallowest line).
function listed(output, kind) {
  const lines = output.split('\n').map((l) => l.replace(/^.*: /, ''));
  const nodes = kind === 'balanced'
    ? lines.filter((l) => l.length > 0 && Array.from(l.trimStart()).length <= 1).map((l) => ({ depth: l.length - Array.from(l.trimStart() || ' ').length, label: l.trimStart() || '\u2423' }))
    : lines.map((l) => /^( *)(-?\d+) com (\d+) ocorrencia/.exec(l)).filter(Boolean)
      .map((m) => ({ depth: m[1].length, label: m[3] === '1' ? m[2] : `${m[2]} \u00d7${m[3]}` }));
  const root = nodes.reduce((best, n) => (best === null || n.depth < best.depth ? n : best), null);
  return { labels: nodes.map((n) => n.label), root: root?.label };
}

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL ${name}\n${error.stack ?? error}`);
  }
}

const site = await serve(join(root, 'build', 'web'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox'],
});
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(error.message));

const state = () => page.evaluate(() => window.pageState());
const waitFor = (predicate, what, timeout = 10000) =>
  page.waitForFunction(predicate, null, { timeout }).catch(() => {
    throw new Error(`waited ${timeout} ms for ${what}`);
  });

// Starts `program` afresh: chosen, or restarted when it is the one chosen already.
async function choose(program) {
  const radio = page.locator(`input[value="${program}"]`);
  if (await radio.isChecked()) {
    await page.locator('#restart').click();
  } else {
    await radio.check();
  }
  await waitFor(() => window.pageState().output.endsWith(': '), `${program}'s first prompt`);
  await page.locator('#console').click();
}

async function typeLines(lines) {
  for (const line of lines) {
    const before = (await state()).output.length;
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    // The program answers each line with a prompt or a listing before the next is typed.
    await page.waitForFunction((n) => window.pageState().output.length > n || window.pageState().exitStatus !== undefined, before);
  }
}

async function drawing() {
  return page.evaluate(() => ({
    count: document.querySelectorAll('#tree svg g.node').length,
    nodes: document.getElementById('tree').dataset.nodes,
    labels: Array.from(document.querySelectorAll('#tree svg g.node text')).map((t) => t.textContent),
    root: document.querySelector('#tree svg g.root text')?.textContent,
    title: document.querySelector('#tree svg title')?.textContent,
    caption: document.querySelector('#tree figcaption')?.textContent,
  }));
}

await page.goto(site.url);

// Each program, typed as a person types it: the program's output is the native one's, after the
// clearing, and the drawing holds the listing's nodes with the root on top.
const dialogues = [
  { program: 'avl-count', kind: 'avl', lines: ['4', '5', '-2', '9', '5'] },
  { program: 'avl-insert-remove', kind: 'avl', lines: ['3', '1', '2', '3', '2', ''] },
  { program: 'balanced-tree', kind: 'balanced', lines: ['3', 'A', ' ', '\u00e7ao'] },
];
for (const d of dialogues) {
  await check(`${d.program}: typed dialogue, output and drawing`, async () => {
    await choose(d.program);
    await typeLines(d.lines);
    await waitFor(() => window.pageState().exitStatus !== undefined, `${d.program} to end`);
    const expected = nativeOutput(d.program, d.lines.join('\n') + '\n');
    const got = await state();
    assert.equal(got.exitStatus, 0);
    assert.equal(got.errors, '');
    assert.equal(got.output, clear + expected);
    // The last listing: after the last removal for avl-insert-remove.
    const last = expected.slice(expected.lastIndexOf(': ', expected.lastIndexOf('ocorrencia(s)')) + 2);
    const want = listed(d.kind === 'avl' && d.program === 'avl-insert-remove' ? last : expected, d.kind);
    const drawn = await drawing();
    assert.equal(drawn.count, want.labels.length, 'nodes drawn');
    assert.deepEqual(drawn.labels, want.labels, 'labels, in order');
    assert.equal(drawn.root, want.root, "the root's label");
    assert.match(drawn.title, new RegExp(`^A tree of ${want.labels.length} node`), 'the text version');
    await page.screenshot({ path: join(screenshots, `${d.program}.png`) });
  });
}

// Ctrl-D on an empty line and Ctrl-Z end the input at a key prompt: the listing follows on a line
// of its own, as at a terminal.
for (const [key, shown] of [['Control+D', ''], ['Control+Z', '^Z']]) {
  await check(`avl-count: ${key} ends the input`, async () => {
    await choose('avl-count');
    await typeLines(['2', '7']);
    await page.keyboard.press(key);
    await waitFor(() => window.pageState().exitStatus !== undefined, 'the program to end');
    const got = await state();
    assert.equal(got.exitStatus, 0);
    assert.equal(got.screen, `Indique o numero de nos a ler (0=fim): 2\nForneca o no 1: 7\nForneca o no 2: ${shown}\n7 com 1 ocorrencia(s)`);
    assert.equal((await drawing()).count, 1);
  });
}

// A paste of a thousand keys is read as a file holding them would be: the same listing. The tree,
// of hundreds of nodes, shows its top levels and says so.
await check('avl-count: a paste of 1,000 keys', async () => {
  await choose('avl-count');
  let input = '1000\n';
  for (let i = 0; i < 1000; i++) {
    input += `${(i * 7919) % 600 - 300}\n`;
  }
  await page.evaluate((text) => {
    const target = document.querySelector('#console textarea');
    const data = new DataTransfer();
    data.setData('text/plain', text);
    target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, input);
  await waitFor(() => window.pageState().exitStatus !== undefined, 'the listing of the paste', 20000);
  const got = await state();
  assert.equal(got.output, clear + nativeOutput('avl-count', input));
  const drawn = await drawing();
  assert.equal(drawn.nodes, '600', 'the listing read whole');
  assert.ok(drawn.count > 0 && drawn.count <= 255, `at most 255 nodes drawn, not ${drawn.count}`);
  assert.match(drawn.caption, /Showing the top \d+ of \d+ levels/);
});

// Restart runs the program afresh; choosing another program starts that one.
await check('restart and switching start afresh', async () => {
  await choose('avl-count');
  await typeLines(['1', '42']);
  await waitFor(() => window.pageState().exitStatus !== undefined, 'the program to end');
  await page.locator('#restart').click();
  await waitFor(() => window.pageState().screen.length > 0, 'the first prompt again, on the console');
  let got = await state();
  assert.equal(got.output, clear + 'Indique o numero de nos a ler (0=fim): ');
  assert.equal(got.screen, 'Indique o numero de nos a ler (0=fim): ');
  assert.equal((await drawing()).count, 0, 'the old tree is gone');
  await page.locator('#console').click();
  await page.keyboard.type('2');
  await page.locator('input[value="avl-insert-remove"]').check();
  await waitFor(() => window.pageState().output.endsWith(': '), "the other program's prompt");
  got = await state();
  assert.equal(got.program, 'avl-insert-remove');
  assert.equal(got.output, clear + 'Indique o numero de nos a ler (<enter>=fim): ');
});

await check('no errors in the page', async () => {
  assert.deepEqual(pageErrors, []);
});

await browser.close();
await site.stop();
console.log(failures.length === 0 ? 'all page tests passed' : `${failures.length} page test(s) failed`);
process.exitCode = failures.length === 0 ? 0 : 1;
