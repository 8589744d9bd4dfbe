// A class's report in real browsers, chromium and Firefox, the files opened from the disk: a class
// of the tests' students graded with --report; the table's rows and grades as the grader's table
// says; each failing student's sentence, the two drawings with the node the sentence names marked,
// or both outputs' lines; the table sorted by the keyboard alone; each case's link opening the
// page on that session, its last tree the case's; axe-core clean; screenshots at the screens a
// teacher uses to build/web-test.
//
//   node tests/web/report_test.mjs     (after the web and test builds, and `npm ci` in tests/web)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { axeViolations, openBrowser } from './drivers.mjs';
import { nativeOutput, studentProgram } from './students.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const site = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const screenshots = process.env.SCREENSHOTS ?? join(root, 'build', 'web-test');
mkdirSync(screenshots, { recursive: true });
const { partsOf } = await import(pathToFileURL(join(site, 'dialogue/listing.js')).href);

// The class: a fault of the tree each, a text a byte off, a crash, and a correct one.
const program = 'avl-insert-remove';
const folder = mkdtempSync(join(tmpdir(), 'report-test-'));
const faults = ['successor', 'count stays', 'prompt misspelt', 'crashes', 'none'];
const students = faults.map((f) =>
  studentProgram(folder, f === 'none' ? 'correct' : f.replaceAll(' ', '-'), program, f),
);
const report = join(folder, 'report');
const run = spawnSync(
  process.execPath,
  [
    join(site, 'grade.mjs'),
    program,
    ...students,
    '--cases',
    '20',
    '--seed',
    '7',
    '--search-size',
    '3',
    '--no-sandbox',
    '--csv',
    '--out',
    join(folder, 'out'),
    '--report',
    report,
  ],
  { encoding: 'utf8', env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '' } },
);
assert.equal(run.status, 1, run.stderr);
assert.match(run.stderr, /report\/index\.html: the class's report, 5 students, \d+ KB, written in \d+\.\d\d s/);
// The grader's table: name, passed, run, case, verdict.
const table = run.stdout
  .split('\r\n')
  .slice(1)
  .filter(Boolean)
  .map((row) => {
    const [name, passed, ran, file] = row.split(',');
    return { name, passed: Number(passed), run: Number(ran), file, verdict: row.split(',').slice(4).join(',') };
  });
assert.equal(table.length, faults.length);
const unquoted = (cell) => (cell.startsWith('"') ? cell.slice(1, -1).replaceAll('""', '"') : cell);

const failures = [];
const check = async (what, body) => {
  try {
    await body();
    console.log(`ok: ${what}`);
  } catch (error) {
    failures.push(`${what}: ${error.stack ?? error}`);
    console.log(`FAILED: ${what}\n${error.stack ?? error}`);
  }
};

for (const engine of (process.env.BROWSERS ?? 'chromium,firefox').split(',')) {
  const b = await openBrowser(engine, { width: 1366, height: 768, locale: 'en-US' });
  const index = pathToFileURL(join(report, 'index.html')).href;
  const axe = () => axeViolations(b);
  const rows = () =>
    b.evaluate(() =>
      [...document.querySelectorAll('#class-table tbody tr')].map((tr) => [...tr.cells].map((c) => c.textContent)),
    );
  try {
    await b.goto(index);
    await check(`${engine}: the table's rows and grades as the grader's table says`, async () => {
      const shown = await rows();
      assert.deepEqual(
        shown.map((r) => r.slice(0, 3)),
        table.map((t) => [t.name, `${t.passed} of ${t.run}`, String(Math.round((1000 * t.passed) / t.run) / 100)]),
      );
      // A fault named where the grader proved one, else "not named"; a passing student, neither.
      table.forEach((t, i) => {
        const proven = / as (.+) does: it gives your output/.exec(t.verdict);
        assert.equal(shown[i][3], proven ? proven[1] : t.file ? 'not named' : '\u2014', t.name);
      });
    });
    await check(
      `${engine}: each failing student's sentence, and the two drawings with the node it names marked`,
      async () => {
        const sections = await b.evaluate(() =>
          [...document.querySelectorAll('section.student')].map((s) => ({
            name: s.querySelector('h2').textContent,
            said: s.querySelector('.said').textContent,
            typed: s.querySelector('.typed').textContent,
            drawings: [...s.querySelectorAll('.tree-drawing')].map((d) => ({
              nodes: [...d.querySelectorAll('g.node')].map((g) => g.dataset.id),
              marked: [...d.querySelectorAll('g.node')]
                .filter((g) => /\b(gone|new|raised|moved|pivot)\b/.test(g.getAttribute('class')))
                .map((g) => g.dataset.id),
              factors: d.querySelectorAll('text.on-node').length,
              label: d.querySelector('svg')?.getAttribute('aria-labelledby'),
            })),
            lines: [...s.querySelectorAll('.lines code')].map((c) => c.textContent),
          })),
        );
        // Every drawing made, and its zoom said: the report's script ran to its end.
        assert.deepEqual(
          await b.evaluate(() =>
            [...document.querySelectorAll('.tree-drawing[data-student]')]
              .filter((d) => !d.querySelector('svg') || !d.nextElementSibling.querySelector('.zoom-note').textContent)
              .map((d) => d.id),
          ),
          [],
        );
        const failing = table.filter((t) => t.file);
        assert.deepEqual(
          sections.map((s) => s.name),
          failing.map((t) => t.name),
        );
        for (const [i, s] of sections.entries()) {
          const t = failing[i];
          assert.equal(s.said, unquoted(t.verdict), t.name);
          // The case as typed, the empty line that ends the removals shown.
          const typed = readFileSync(t.file, 'utf8').slice(0, -1).split('\n');
          assert.equal(s.typed, typed.map((l) => (l === '' ? '(Enter)' : l)).join('\n'), t.name);
          const named = /\(the node (-?\d+)\)/.exec(s.said)?.[1] ?? /the count of (-?\d+)/.exec(s.said)?.[1];
          if (t.name === 'successor' || t.name === 'count-stays') {
            assert.equal(s.drawings.length, 2, t.name);
            for (const d of s.drawings) {
              assert.equal(d.factors, d.nodes.length, `${t.name}: a balance factor beside each node`);
            }
            assert.ok(named, s.said);
            assert.ok(
              s.drawings.some((d) => d.marked.includes(named)),
              `${t.name}: ${named} marked: ${JSON.stringify(s.drawings)}`,
            );
          } else {
            // A prompt, a crash: no tree, both outputs' lines.
            assert.equal(s.drawings.length, 0, t.name);
            assert.equal(s.lines.length, 2, t.name);
            assert.notEqual(s.lines[0], s.lines[1]);
          }
        }
      },
    );
    await check(`${engine}: the table sorted by the keyboard alone`, async () => {
      await b.evaluate(() => document.activeElement?.blur());
      // From the page's top: the first control is the first column's button; the grade's is the third.
      for (let i = 0; i < 3; i++) {
        await b.press('Tab');
      }
      assert.equal(await b.evaluate(() => document.activeElement?.textContent), 'Grade (of 10)');
      await b.press('Enter');
      const up = (await rows()).map((r) => Number(r[2]));
      assert.deepEqual(
        up,
        [...up].sort((x, y) => x - y),
      );
      await b.press('Enter');
      const down = (await rows()).map((r) => Number(r[2]));
      assert.deepEqual(
        down,
        [...up].sort((x, y) => y - x),
      );
      assert.equal(
        await b.evaluate(() => document.querySelector('th[aria-sort]')?.getAttribute('aria-sort')),
        'descending',
      );
    });
    await check(`${engine}: axe-core clean, the class's page and a student's own`, async () => {
      assert.deepEqual(await axe(), []);
      await b.goto(pathToFileURL(join(report, 'successor.html')).href);
      assert.deepEqual(await axe(), []);
      // A student's own page holds no one else's.
      const text = await b.evaluate(() => document.body.innerText);
      for (const other of table.filter((t) => t.name !== 'successor')) {
        assert.ok(!text.includes(other.name), other.name);
      }
    });
    for (const [width, height] of [
      [1366, 768],
      [1024, 768],
    ]) {
      await b.setViewport(width, height);
      await b.goto(index);
      await b.screenshot(join(screenshots, `report-${engine}-${width}x${height}.png`));
    }
    await check(`${engine}: each case's link opens the page on that session, its last tree the case's`, async () => {
      await b.goto(index);
      const links = await b.evaluate(() =>
        [...document.querySelectorAll('.step-link a')].map((a) => ({ href: a.href, section: a.closest('section').id })),
      );
      assert.equal(links.length, table.filter((t) => t.file).length);
      for (const [i, link] of links.entries()) {
        const t = table.filter((r) => r.file)[i];
        assert.ok(link.href.startsWith(pathToFileURL(join(report, 'balanced-trees.html')).href), link.href);
        await b.goto(link.href);
        let state = null;
        for (const start = Date.now(); Date.now() - start < 20000;) {
          state = await b.evaluate(() => (window.pageState ? window.pageState(false) : null)).catch(() => null);
          if (state?.ended && state.step.settled) {
            break;
          }
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        assert.ok(state?.ended, `${t.name}: the session ends: ${JSON.stringify(state)?.slice(0, 300)}`);
        const ours = Buffer.from(nativeOutput(program, readFileSync(t.file))).toString('utf8');
        const listings = partsOf(ours, 'avl').filter((p) => p.kind === 'listing');
        assert.equal(state.program, program);
        assert.equal(state.step.at, state.step.count, `${t.name}: the last step shown`);
        const drawn = await b.evaluate(() =>
          [...document.querySelectorAll('#drawing g.node')].map((g) => g.dataset.id),
        );
        const last = listings.at(-1);
        const keys = last ? [...ours.slice(last.from, last.to).matchAll(/(-?\d+) com/g)].map((m) => m[1]) : [];
        assert.deepEqual(drawn.sort(), keys.sort(), `${t.name}: the case's last tree`);
      }
    });
  } finally {
    await b.close();
  }
}

if (failures.length > 0) {
  console.log(`\n${failures.length} failed:\n${failures.join('\n\n')}`);
  process.exit(1);
}
console.log('the report: all passed');
