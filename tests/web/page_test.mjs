// The page in real browsers, chromium, Firefox and WebKit, each driven by the person's own key
// events: the page as one file opened from the disk, then the page in build/web served by real
// static servers. Each program's dialogue is
// typed and its output compared with the native program's on the same input; every drawn tree is
// checked against the listing (each node's parent and side, each label whole and legible); the
// keys, the keyboard alone, axe-core's WCAG 2.2 A and AA rules, pastes, restarting, switching and
// the failure paths are tried; screenshots go to build/web-test.
//
//   node tests/web/page_test.mjs     (after `cmake --workflow --preset web` and the test preset,
//                                     and `npm ci` in tests/web)
//
// PAGE_DIR the page (default build/web); BROWSERS names the engines (default chromium,firefox,webkit); NATIVE_PROGRAMS the folder of the
// native programs (default build/test/bin); SCREENSHOTS where the screenshots go; PAGE_CHECKS=steps
// runs only the session's steps and the page's languages, on the served page, PAGE_CHECKS=screens
// only the screens, PAGE_CHECKS=practise only the practice, PAGE_CHECKS=compare
// only the comparison (while working on them).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { axeViolations, engines, openBrowser } from './drivers.mjs';
import { expectedShape } from './expected_shape.mjs';
import { proxy, serve } from './servers.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const site = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const native = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'test', 'bin');
const screenshots = process.env.SCREENSHOTS ?? join(root, 'build', 'web-test');
const clear = '\x1b[H\x1b[2J\x1b[3J';
mkdirSync(screenshots, { recursive: true });

function nativeOutput(program, input) {
  const run = spawnSync(join(native, program), { input, detached: true });
  assert.equal(run.status, 0, `${program} (native) on ${JSON.stringify(input)}`);
  return run.stdout.toString('utf8');
}

// What `program` writes at a terminal when its input is a file holding `bytes` (as
// `program < file`), read through a pseudo-terminal made by script(1), its line ends as written.
function nativeOutputAtTerminal(program, bytes) {
  const file = join(mkdtempSync(join(tmpdir(), 'case-')), 'case.in');
  writeFileSync(file, bytes);
  const quoted = (text) => `'${text.replaceAll("'", "'\\''")}'`;
  const run = spawnSync('script', ['-qec', `${quoted(join(native, program))} < ${quoted(file)}`, '/dev/null'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  assert.equal(run.status, 0, `${program} (native, at a terminal) on ${file}: ${run.stderr}`);
  return run.stdout.toString('utf8').replaceAll('\r\n', '\n');
}

// The nodes of the last listing in `output`, as the native program wrote them: depth and label.
// No listing line holds ": ", and the listing follows a prompt on its line: the listing is what
// comes after the last prompt but for one still waiting at the end.
function lastListing(output, kind) {
  let text = output.endsWith(': ') ? output.slice(0, output.lastIndexOf('\n') + 1) : output;
  text = text.slice(text.lastIndexOf(': ') + 2);
  return text
    .split('\n')
    .slice(0, -1)
    .map((line) => {
      const m = kind === 'avl' ? /^( *)(-?\d+) com (\d+) ocorrencia\(s\)$/.exec(line) : /^( *)([\s\S])$/u.exec(line);
      assert.ok(m, `a listing line: ${JSON.stringify(line)}`);
      const code = m[2].codePointAt(0);
      const label =
        kind === 'avl'
          ? m[3] === '1'
            ? m[2]
            : `${m[2]} \u00d7${m[3]}`
          : m[2] === ' '
            ? '\u2423'
            : code < 32
              ? String.fromCodePoint(0x2400 + code)
              : m[2];
      return { depth: m[1].length, label };
    });
}

const failures = [];
let prefix = '';
let browser = null; // the engine the checks run in now
// WebKit's MiniBrowser may lose its page or its session under a heavy page, a fault of the engine
// seen as "Could not parse script result", "Could not parse element info", NoSuchSessionError or a
// page that has no state any more. Where a check fails so, the browser is started again and the
// check run once more, on the page anew, and once more if the page is lost again; each loss is
// printed, and a failure that is no loss counts, as does a third loss.
async function lostPage(b) {
  try {
    return !(await b.evaluate(() => Boolean(window.pageState)));
  } catch {
    return true;
  }
}
async function check(name, body) {
  for (let attempt = 1; ; attempt++) {
    try {
      if (attempt > 1) {
        await browser.restart();
        await browser.goto(pageUrl);
      }
      await body();
      console.log(`ok   ${prefix}${name}${attempt > 1 ? ' (again, after the browser lost its page)' : ''}`);
      return;
    } catch (error) {
      if (attempt >= 3 || !browser?.restart || !(await lostPage(browser))) {
        failures.push(prefix + name);
        console.log(`FAIL ${prefix}${name}\n${error.stack ?? error}`);
        return;
      }
      console.log(`lost ${prefix}${name}: the browser lost its page (${error.message}); started again`);
    }
  }
}

// The checks on one browser, `b`, on the page at `url`.
function checksFor(b, engine) {
  // A browser may say a page has loaded before its modules have run (WebKit does): until then
  // the page has no state.
  // Each run from the first look on keeps all it writes, for the checks to compare.
  const state = () =>
    b.evaluate(() => {
      window.pageKeepOutput?.();
      return window.pageState ? window.pageState() : null;
    });
  const until = async (predicate, what, timeoutMs = 15000) => {
    const start = Date.now();
    for (;;) {
      const s = await state().catch(() => null);
      if (s && predicate(s)) {
        return s;
      }
      if (Date.now() - start > timeoutMs) {
        throw new Error(`waited ${timeoutMs} ms for ${what}; the page: ${JSON.stringify(s)?.slice(0, 600)}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };
  // Comparar: files given to its pickers (or dropped) as a person picks them, and what the page
  // says once a comparison and its drawings are done.
  const give = (how, files) =>
    b.evaluate(
      ({ how, files }) => {
        const data = new DataTransfer();
        for (const f of files) {
          data.items.add(new File([f.text], f.name));
        }
        if (how === 'drop') {
          const event = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data });
          if (!event.dataTransfer) {
            Object.defineProperty(event, 'dataTransfer', { value: data });
          }
          document.getElementById('compare-drop').dispatchEvent(event);
        } else {
          const picker = document.getElementById(how);
          picker.files = data.files;
          picker.dispatchEvent(new Event('change'));
        }
      },
      { how, files },
    );
  const compared = async (pattern) => {
    let seen;
    for (const start = Date.now(); Date.now() - start < 15000;) {
      seen = await b.evaluate(() => ({
        status: document.getElementById('compare-status').textContent,
        rows: Array.from(document.querySelectorAll('#compare-table tbody tr'), (tr) =>
          Array.from(tr.cells, (td) => td.textContent),
        ),
        said: document.getElementById('compare-said').textContent,
        drawing: document.getElementById('compare-trees').hasAttribute('aria-busy'),
        drawn: Array.from(document.querySelectorAll('#compare-trees svg'), (svg) => ({
          nodes: svg.querySelectorAll('g.node').length,
          marked: svg.querySelectorAll('g.node.moved').length,
        })),
      }));
      if (pattern.test(seen.status) && !seen.drawing) {
        return seen;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error(`waited for ${pattern}: ${JSON.stringify(seen.status)}`);
  };
  // What the page puts on the clipboard is caught in `window.copiedText`, the clipboard's own
  // left as it was for the checks after.
  const catchClipboard = () =>
    b.evaluate(() => {
      window.copiedText = null;
      navigator.clipboard.writeText = (text) => {
        window.copiedText = text;
        return Promise.resolve();
      };
    });
  const prompted = (s) => s.outputTail.endsWith(': ') && !s.ended;
  const ended = (s) => s.ended;
  const focused = () =>
    b.evaluate(() => {
      const e = document.activeElement;
      return e?.closest('#console') ? 'console' : (e?.dataset?.program ?? e?.id ?? e?.tagName);
    });

  const axe = () => axeViolations(b);

  // What the page saves is caught in `window.savedFiles`, as blobs named by their downloads.
  const catchFiles = () =>
    b.evaluate(() => {
      window.savedFiles = [];
      const make = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (blob) => {
        window.savedFiles.push(blob);
        return make(blob);
      };
      HTMLAnchorElement.prototype.click = function () {
        window.savedFiles[window.savedFiles.length - 1].fileName = this.download;
      };
    });
  const savedFile = (index) =>
    b.evaluate(async (i) => {
      const blob = window.savedFiles[i];
      return { name: blob.fileName, type: blob.type, bytes: Array.from(new Uint8Array(await blob.arrayBuffer())) };
    }, index);

  // Each text a live region takes from now on, in `window.said`: what a screen reader is told.
  const recordSaid = (id) =>
    b.evaluate((regionId) => {
      const region = document.getElementById(regionId);
      window.said = [];
      window.sayObserver?.disconnect();
      window.sayObserver = new MutationObserver(() => window.said.push(region.textContent));
      window.sayObserver.observe(region, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    }, id);

  // Starts `program` by a click on its button, and waits for its first prompt.
  async function choose(program) {
    const before = (await until(() => true, 'the page')).runs;
    await b.click(`button[data-program="${program}"]`);
    await until((s) => s.runs > before && s.program === program && prompted(s), `${program}'s first prompt`);
    assert.equal(await focused(), 'console', 'the program button gives the console the keys');
  }

  const pressTimes = async (keys, times) => {
    for (let i = 0; i < times; i++) {
      await b.press(keys);
    }
  };

  async function typeLines(lines) {
    for (const line of lines) {
      const before = (await state()).outputLength;
      if (line) {
        await b.type(line);
      }
      await b.press('Enter');
      await until((s) => s.outputLength > before || s.ended, 'an answer to the line');
    }
  }

  const paste = (text) =>
    b.evaluate((pasted) => {
      const target = document.querySelector('#console textarea');
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
      // Firefox gives a built event no data of its own.
      Object.defineProperty(event, 'clipboardData', { value: data });
      target.dispatchEvent(event);
    }, text);

  // The drawing as the browser lays it out.
  const drawn = () =>
    b.evaluate(() => {
      const svg = document.querySelector('#drawing svg');
      const box = (e) => {
        const r = e.getBBox();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
      };
      return {
        size: svg ? { w: svg.viewBox.baseVal.width, h: svg.viewBox.baseVal.height } : null,
        nodes: Array.from(document.querySelectorAll('#drawing g.node'), (g) => ({
          label: g.querySelector('text').textContent,
          node: box(g.querySelector('rect')),
          text: box(g.querySelector('text')),
          cssHeight: g.querySelector('text').getBoundingClientRect().height,
          root: g.classList.contains('root'),
        })),
        edges: Array.from(document.querySelectorAll('#drawing line'), (l) => [
          l.x1.baseVal.value,
          l.y1.baseVal.value,
          l.x2.baseVal.value,
          l.y2.baseVal.value,
        ]),
        caption: document.getElementById('tree-caption').textContent,
        text: document.getElementById('tree-text').textContent,
        described: svg?.getAttribute('aria-describedby'),
      };
    });

  // The drawing against the listing `nodes` (depth and label, in order): the same labels in the
  // same order, each node's parent and side as the listing says, every label whole inside its
  // node and the drawing, none over another, none below 12 CSS pixels.
  async function drawingMatches(nodes, what) {
    const d = await drawn();
    assert.deepEqual(
      d.nodes.map((n) => n.label),
      nodes.map((n) => n.label),
      `${what}: the labels, in order`,
    );
    const centre = (n) => `${n.node.x + n.node.w / 2},${n.node.y + n.node.h / 2}`;
    const at = new Map(d.nodes.map((n, i) => [centre(n), i]));
    const parent = nodes.map(() => -1);
    const side = nodes.map(() => null);
    for (const [x1, y1, x2, y2] of d.edges) {
      const p = at.get(`${x1},${y1}`);
      const c = at.get(`${x2},${y2}`);
      assert.ok(p !== undefined && c !== undefined, `${what}: an edge from node to node`);
      parent[c] = p;
      side[c] = x2 < x1 ? 'left' : 'right';
    }
    const expected = expectedShape(nodes.map((n) => n.depth));
    assert.deepEqual(parent, expected.parent, `${what}: each node's parent`);
    assert.deepEqual(side, expected.side, `${what}: each node's side`);
    // The text version says the same of each node, where labels tell nodes apart.
    const spokenAsDrawn = !nodes.some((n) => /[\u2400-\u2426]/u.test(n.label));
    if (spokenAsDrawn && new Set(nodes.map((n) => n.label)).size === nodes.length && d.nodes.length === nodes.length) {
      const child = (i, which) => {
        const c = nodes.findIndex((_, k) => expected.parent[k] === i && expected.side[k] === which);
        return c < 0 ? 'none' : nodes[c].label;
      };
      const said = d.text.split(/(?<=\.) /).sort();
      const meant = nodes.map((n, i) => `${n.label}: left ${child(i, 'left')}, right ${child(i, 'right')}.`).sort();
      assert.deepEqual(said, meant, `${what}: the text version`);
    }
    const slack = 0.5;
    for (const [i, n] of d.nodes.entries()) {
      const name = `${what}: label ${JSON.stringify(n.label)}`;
      assert.ok(n.cssHeight >= 12, `${name} is ${n.cssHeight} px tall`);
      assert.ok(
        n.text.x >= n.node.x - slack && n.text.x + n.text.w <= n.node.x + n.node.w + slack,
        `${name} inside its node`,
      );
      assert.ok(n.node.x >= -slack && n.node.x + n.node.w <= d.size.w + slack, `${name} inside the drawing`);
      assert.ok(n.node.y >= -slack && n.node.y + n.node.h <= d.size.h + slack, `${name} inside the drawing`);
      if (i > 0) {
        const before = d.nodes[i - 1];
        assert.ok(before.text.x + before.text.w <= n.text.x, `${name} over the one before it`);
      }
    }
    return d;
  }

  const keys = (count) => Array.from({ length: count }, (_, i) => String(((i * 7919) % 100003) - 50000));

  const dialogues = [
    { program: 'avl-count', kind: 'avl', lines: ['4', '5', '-2', '9', '5'] },
    { program: 'avl-insert-remove', kind: 'avl', lines: ['3', '1', '2', '3', '2', ''] },
    { program: 'balanced-tree', kind: 'balanced', lines: ['3', 'A', ' ', '\u00e7ao'] },
  ];

  return {
    async dialogues(tag) {
      for (const d of dialogues) {
        await check(`${d.program}: typed dialogue, output and drawing`, async () => {
          await choose(d.program);
          await typeLines(d.lines);
          const got = await until(ended, `${d.program} to end`);
          const expected = nativeOutput(d.program, d.lines.join('\n') + '\n');
          assert.equal(got.exitStatus, 0);
          assert.equal(got.errors, '');
          assert.equal(got.output, clear + expected);
          const drawing = await drawingMatches(lastListing(expected, d.kind), d.program);
          assert.ok(
            drawing.nodes.find((n) => n.root),
            'the root is marked',
          );
          assert.equal(drawing.described, 'tree-text', 'the text version is the description');
          await b.screenshot(join(screenshots, `${engine}-${tag}-${d.program}.png`));
        });
      }
    },

    async drawings() {
      // Each drawn tree against its listing: extreme keys with counts, trees of 31, 127 and 1,023
      // nodes, and values that cannot be seen.
      const trees = [
        {
          name: 'extreme keys with counts',
          program: 'avl-count',
          kind: 'avl',
          input: ['7', '-2147483648', '2147483647', '-1000000', '-2147483648', '-2147483648', '1234567890', '0'],
        },
        { name: 'a count on a negative key', program: 'avl-count', kind: 'avl', input: ['2', '-100000', '-100000'] },
        { name: '31 nodes', program: 'avl-count', kind: 'avl', input: ['31', ...keys(31)] },
        { name: '127 nodes', program: 'avl-count', kind: 'avl', input: ['127', ...keys(127)] },
        { name: '1,023 nodes', program: 'avl-count', kind: 'avl', input: ['1023', ...keys(1023)] },
        { name: 'a blank and a tab', program: 'balanced-tree', kind: 'balanced', input: ['3', 'A', ' ', '\t'] },
      ];
      for (const t of trees) {
        await check(`the drawing: ${t.name}`, async () => {
          await choose(t.program);
          const input = t.input.join('\n') + '\n';
          await paste(input);
          await until(ended, 'the listing', 30000);
          const expected = lastListing(nativeOutput(t.program, input), t.kind);
          const d = await drawingMatches(expected, t.name);
          assert.equal(d.nodes.length, expected.length, 'drawn whole');
          if (t.kind === 'balanced') {
            assert.match(d.text, /\u2423 \(blank\)/);
            assert.match(d.text, /\u2409 \(tab\)/);
          }
          if (t.name === '127 nodes') {
            await b.screenshot(join(screenshots, `${engine}-tree-127.png`));
          }
        });
      }
    },

    // Every tree of a session, stepped through; what changed, named; the session kept and shared.
    async steps() {
      const sessionKeys = ['40', '20', '60', '10', '30'];
      const removals = ['40', '10'];
      const typed = ['5', ...sessionKeys, ...removals, ''];
      // The native program's listing after the first k keys, then after each removal.
      const expected = [
        ...sessionKeys.map((_, k) =>
          lastListing(
            nativeOutput('avl-insert-remove', [String(k + 1), ...sessionKeys.slice(0, k + 1), ''].join('\n') + '\n'),
            'avl',
          ),
        ),
        ...removals.map((_, r) =>
          lastListing(
            nativeOutput('avl-insert-remove', ['5', ...sessionKeys, ...removals.slice(0, r + 1), ''].join('\n') + '\n'),
            'avl',
          ),
        ),
      ];
      const settledAt = (i) => until((s) => s.step.at === i && s.step.settled, `tree ${i} drawn`);
      let session;

      await check(
        'stepping back through 5 keys and 2 removals: 7 distinct trees, each as the native program lists it',
        async () => {
          await choose('avl-insert-remove');
          await typeLines(typed);
          session = await until(ended, 'the end');
          assert.equal(session.step.count, 7);
          assert.equal(session.step.at, 7, 'the view follows the dialogue');
          const seen = new Set();
          for (let i = 7; i >= 1; i--) {
            if (i < 7) {
              // Half the steps by the ← key on the drawing, half by the Previous button.
              if (i % 2 === 0) {
                await b.evaluate(() => document.getElementById('drawing').focus());
                await b.press('ArrowLeft');
              } else {
                await b.click('#previous');
              }
            }
            const s = await settledAt(i);
            assert.match(
              s.step.caption,
              new RegExp(
                `^tree ${i} of 7: after ${i <= 5 ? `inserting ${sessionKeys[i - 1]}` : `removing ${removals[i - 6]}`}`,
              ),
            );
            const d = await drawingMatches(expected[i - 1], `tree ${i}`);
            seen.add(JSON.stringify(d.nodes.map((n) => [n.label, n.node.x, n.node.y])));
          }
          assert.equal(seen.size, 7, 'seven distinct trees');
          assert.equal((await state()).step.following, false);
          await b.evaluate(() => document.getElementById('drawing').focus());
          await b.press('ArrowRight');
          await settledAt(2);
          await b.click('#newest');
          const s = await settledAt(7);
          assert.equal(s.step.following, true);
          assert.match(s.step.caption, /^tree 7 of 7: after removing 10/);
        },
      );

      await check('the link replays the session, steps included', async () => {
        assert.ok(session, 'the session above ran');
        await catchClipboard();
        await b.click('#copy-link');
        await until((s) => /link/.test(s.status), 'the link said');
        const link = await b.evaluate(() => window.copiedText ?? location.href);
        assert.match(link, /#program=avl-insert-remove&input=5%0A40%0A20%0A60%0A10%0A30%0A40%0A10%0A%0A$/);
        await b.goto('about:blank');
        await b.goto(link);
        const s = await until((t) => t.ended && t.step.count === 7, 'the replayed session', 20000);
        // From a link the input is a file, after which the program ends its last line itself.
        assert.equal(s.output, `${session.output}\n`);
        // On the screen, each line after the prompt that reads it, as typed; the last line says how
        // the run ended.
        const dialogue = (screen) => screen.split('\n').slice(0, -1).join('\n').replace(/\n+$/, '');
        assert.equal(dialogue(s.screen), dialogue(session.screen));
        assert.match(s.screen, /^Indique o numero de nos a ler \(<enter>=fim\): 5\nForneca o no 1: 40\n/);
        assert.equal(s.output, nativeOutputAtTerminal('avl-insert-remove', `${typed.join('\n')}\n`));
        assert.equal(s.program, 'avl-insert-remove');
        await drawingMatches(expected[6], 'the replayed tree 7');
        await b.click('#previous');
        await b.click('#previous');
        await settledAt(5);
        await drawingMatches(expected[4], 'the replayed tree 5');
        // Another program begins another session: the address no longer replays the link's.
        await choose('avl-count');
        assert.equal(await b.evaluate(() => location.href.includes('#')), false, 'the link left the address');
        // The link opened in the page already open: its session replays there too.
        await b.evaluate((l) => {
          location.hash = new URL(l).hash;
        }, link);
        const again = await until(
          (t) => t.program === 'avl-insert-remove' && t.ended && t.step.count === 7,
          'the link opened in the open page',
          20000,
        );
        assert.equal(again.output, `${session.output}\n`);
      });

      await check('1, 2, 3 into avl-count: a single left rotation at 1, named and marked', async () => {
        await choose('avl-count');
        await typeLines(['3', '1', '2', '3']);
        const s = await until(ended, 'the listing');
        assert.match(
          s.step.caption,
          /^tree 3 of 3: after inserting 3 \u2014 single left rotation at 1; moved: 1, 2\.$/,
        );
        const marks = await b.evaluate(() =>
          Array.from(document.querySelectorAll('#drawing g.node'), (g) => [
            g.dataset.id,
            g.getAttribute('class'),
            g.querySelector('.badge')?.textContent ?? null,
          ]),
        );
        assert.deepEqual(marks, [
          ['1', 'node pivot moved', 'single left'],
          ['2', 'node root moved', null],
          ['3', 'node new', null],
        ]);
        await b.click('#previous');
        const back = await settledAt(2);
        assert.equal(back.step.caption, 'tree 2 of 3: after inserting 2.');
        // The reason shows on demand: before the rotation, 1 leans right by one.
        await b.evaluate(() => {
          const select = document.getElementById('on-each-node');
          select.value = 'balance';
          select.dispatchEvent(new Event('change'));
        });
        const figures = await b.evaluate(() =>
          Array.from(document.querySelectorAll('#drawing .on-node'), (t) => t.textContent),
        );
        assert.deepEqual(figures, ['+1', '0']);
        await b.evaluate(() => {
          const select = document.getElementById('on-each-node');
          select.value = '';
          select.dispatchEvent(new Event('change'));
        });
      });

      await check('the nodes glide to their new places, and nothing moves under reduced motion', async () => {
        // Whether any node is drawn away from its place, frame by frame, through a step.
        const movesDuring = (to) =>
          b.evaluate(
            (i) =>
              new Promise((resolve) => {
                let moved = false;
                const start = performance.now();
                window.pageSteps.goTo(i);
                const look = () => {
                  moved ||= document.querySelector('#drawing g.node[transform]') !== null;
                  if (performance.now() - start < 600) {
                    requestAnimationFrame(look);
                  } else {
                    resolve(moved);
                  }
                };
                requestAnimationFrame(look);
              }),
            to,
          );
        // avl-count's session above: 1, 2, 3 rotated at the third key.
        assert.equal(await movesDuring(3), true, 'the rotation glides');
        await b.evaluate(() => {
          const asked = window.matchMedia.bind(window);
          window.matchMedia = (query) =>
            /prefers-reduced-motion: reduce/.test(query) ? { matches: true } : asked(query);
        });
        assert.equal(await movesDuring(2), false, 'nothing moves under reduced motion');
        assert.equal(await movesDuring(3), false, 'nothing moves under reduced motion');
        await settledAt(3);
      });

      // Where the marked nodes of the drawing stand outside its box: their ids.
      const markedOutsideBox = () =>
        b.evaluate(() => {
          const box = document.getElementById('drawing').getBoundingClientRect();
          return Array.from(document.querySelectorAll('#drawing g.node'))
            .filter((g) => /\b(new|raised|moved|pivot|took)\b/.test(g.getAttribute('class')))
            .map((g) => ({ id: g.dataset.id, r: g.querySelector('rect').getBoundingClientRect() }))
            .filter(
              ({ r }) =>
                r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 || r.bottom > box.bottom + 1,
            )
            .map(({ id }) => id);
        });
      for (const count of [40, 1000]) {
        await check(
          `a tree of ${count} keys, wider than its box: each step back brings the nodes its caption names into view`,
          async () => {
            await choose('avl-count');
            await paste([String(count), ...keys(count)].join('\n') + '\n');
            await until((t) => ended(t) && t.step.count === count && t.step.settled, `the ${count}-key tree`, 30000);
            const wide = await b.evaluate(() => {
              const box = document.getElementById('drawing');
              return box.scrollWidth > box.clientWidth;
            });
            assert.ok(wide, 'the tree is wider than its box');
            for (let i = count - 1; i >= count - 6; i--) {
              await b.click('#previous');
              await settledAt(i);
              // Scrolled smoothly: in view within a second and a half.
              let outside = await markedOutsideBox();
              for (const started = Date.now(); outside.length > 0 && Date.now() - started < 1500;) {
                await new Promise((resolve) => setTimeout(resolve, 100));
                outside = await markedOutsideBox();
              }
              assert.deepEqual(outside, [], `tree ${i}: the nodes its caption names are in the box`);
            }
          },
        );
      }

      await check(
        'zoom: the buttons, + and −, Ctrl and the wheel, two fingers; the whole tree, which says its labels are small',
        async () => {
          // The 1,000-key tree above, stepped back; made again when the page is new (the check
          // run once more after the browser lost its page).
          if ((await b.evaluate(() => document.querySelectorAll('#drawing g.node').length)) < 500) {
            await choose('avl-count');
            await paste(['1000', ...keys(1000)].join('\n') + '\n');
            await until((t) => ended(t) && t.step.count === 1000 && t.step.settled, 'the 1000-key tree', 30000);
          }
          const zoom = () =>
            b.evaluate(() => {
              const svg = document.querySelector('#drawing svg');
              const box = document.getElementById('drawing');
              return {
                scale: svg.getBoundingClientRect().width / svg.viewBox.baseVal.width,
                label:
                  parseFloat(getComputedStyle(svg.querySelector('g.node text')).fontSize) *
                  (svg.getBoundingClientRect().width / svg.viewBox.baseVal.width),
                note: document.getElementById('zoom-note').textContent,
                whole: box.scrollWidth <= box.clientWidth + 1 && box.scrollHeight <= box.clientHeight + 1,
                outDisabled: document.getElementById('zoom-out').getAttribute('aria-disabled'),
                names: ['zoom-out', 'zoom-in', 'zoom-fit'].map((id) => document.getElementById(id).textContent),
              };
            });
          const least = 12 / 14;
          let z = await zoom();
          assert.ok(Math.abs(z.scale - 1) < 0.01, 'a tree too large to show whole at 12 px is drawn at its own size');
          assert.deepEqual(z.names, ['−Zoom out', '+Zoom in', 'Whole tree']);
          await b.click('#zoom-fit');
          z = await zoom();
          assert.ok(z.whole, 'Whole tree shows the whole tree in its box');
          assert.ok(z.scale < least);
          assert.match(z.note, /^\d+ %: the whole tree, its labels [\d.]+ px, under 12 px$/);
          await b.click('#zoom-in');
          z = await zoom();
          assert.ok(Math.abs(z.label - 12) < 0.05, `zooming in from the whole tree gives labels of 12 px: ${z.label}`);
          await b.click('#zoom-in');
          assert.ok(Math.abs((await zoom()).scale - 1) < 0.01);
          // On the drawing, − and + as on the buttons; never under 12 px.
          await b.click('#drawing');
          await b.type('-');
          await b.type('-');
          z = await zoom();
          assert.ok(z.label >= 12 - 0.05, `labels of ${z.label} px`);
          assert.equal(z.outDisabled, 'true', 'Zoom out says it can go no further');
          await b.type('+');
          assert.ok(Math.abs((await zoom()).scale - 1) < 0.01);
          // Ctrl and the wheel (and a touchpad's pinch) zoom the drawing, not the page.
          const prevented = await b.evaluate(() => {
            const box = document.getElementById('drawing').getBoundingClientRect();
            const event = new WheelEvent('wheel', {
              deltaY: -120,
              ctrlKey: true,
              clientX: box.left + 50,
              clientY: box.top + 50,
              bubbles: true,
              cancelable: true,
            });
            document.getElementById('drawing').dispatchEvent(event);
            return event.defaultPrevented;
          });
          assert.equal(prevented, true, 'the page itself is not zoomed');
          const wheeled = (await zoom()).scale;
          assert.ok(wheeled > 1.2, `Ctrl and the wheel zoom in: ${wheeled}`);
          // Two fingers moving apart to twice their spread double the scale.
          await b.evaluate(() => {
            const drawing = document.getElementById('drawing');
            const box = drawing.getBoundingClientRect();
            const y = box.top + 40;
            const x = box.left + box.width / 2;
            const finger = (type, pointerId, clientX) =>
              drawing.dispatchEvent(
                new PointerEvent(type, {
                  pointerId,
                  pointerType: 'touch',
                  clientX,
                  clientY: y,
                  bubbles: true,
                  isPrimary: pointerId === 1,
                }),
              );
            finger('pointerdown', 1, x - 20);
            finger('pointerdown', 2, x + 20);
            finger('pointermove', 2, x + 40);
            finger('pointermove', 1, x - 40);
            finger('pointerup', 1, x - 40);
            finger('pointerup', 2, x + 40);
          });
          const pinched = (await zoom()).scale;
          assert.ok(Math.abs(pinched / wheeled - 2) < 0.02, `two fingers: ${wheeled} to ${pinched}`);
          // A step keeps the reader's zoom.
          const at = (await state()).step.at;
          await b.click('#previous');
          await until((t) => t.step.settled && t.step.at === at - 1, 'the step before');
          assert.ok(Math.abs((await zoom()).scale - pinched) < 0.01, 'the zoom kept from step to step');
        },
      );

      await check('balanced-tree: the tree fills in the order its values are read', async () => {
        await choose('balanced-tree');
        await typeLines(['5', 'A', 'B', 'C', 'D', 'E']);
        let s = await until(ended, 'the listing');
        assert.equal(s.step.count, 5);
        const order = [];
        for (let i = 5; i >= 1; i--) {
          if (i < 5) {
            await b.click('#previous');
          }
          s = await settledAt(i);
          order.unshift(await b.evaluate(() => document.querySelector('#drawing g.new text').textContent));
          assert.equal((await drawn()).nodes.length, i);
        }
        assert.deepEqual(order, ['A', 'B', 'C', 'D', 'E']);
      });

      // Files the page hands out are caught as they are made, not downloaded.
      await check('a case file, dropped on the console or picked, gives the native output', async () => {
        const cases = [
          {
            program: 'avl-insert-remove',
            how: 'drop',
            bytes: Buffer.from('5\r\n40\r\n20\r\n60\r\n10\r\n30\r\n99\r\n40\r\n\r\n'),
          },
          { program: 'balanced-tree', how: 'picker', bytes: Buffer.from('3\nA\n \n\u00e7ao\n') },
          { program: 'avl-count', how: 'drop', bytes: Buffer.from([50, 10, 55, 10, 26, 10, 57, 10]) },
        ];
        for (const c of cases) {
          await choose(c.program);
          await b.evaluate(
            ({ bytes, how }) => {
              const data = new DataTransfer();
              data.items.add(new File([Uint8Array.from(bytes)], 'case.in'));
              if (how === 'picker') {
                const picker = document.getElementById('input-file');
                picker.files = data.files;
                picker.dispatchEvent(new Event('change'));
              } else {
                const event = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data });
                if (!event.dataTransfer) {
                  Object.defineProperty(event, 'dataTransfer', { value: data });
                }
                document.querySelector('#console .xterm-screen').dispatchEvent(event);
              }
            },
            { bytes: [...c.bytes], how: c.how },
          );
          const s = await until((t) => t.ended && t.program === c.program, `${c.program} on the file`);
          assert.equal(s.output, nativeOutputAtTerminal(c.program, c.bytes), `${c.program}, ${c.how}`);
          assert.equal(s.exitStatus, 0);
          // The file stays named in the status to the run's end, beside how it ended.
          assert.match(s.status, new RegExp(`^case\\.in .*${c.program}.* 0\\b`), s.status);
        }
      });

      await check('the saved and copied session equal the console; the drawing saves as SVG and PNG', async () => {
        await choose('avl-count');
        await typeLines(['3', '3', '1', '2']);
        const s = await until(ended, 'the listing');
        await catchFiles();
        await b.click('#save-session');
        const text = await savedFile(0);
        assert.equal(text.name, 'avl-count-session.txt');
        assert.equal(Buffer.from(text.bytes).toString('utf8'), s.screen + '\n');
        await catchClipboard();
        await b.click('#copy-session');
        assert.equal(await b.evaluate(() => window.copiedText), s.screen);
        // The balance factors beside the nodes: the saved drawing says that is what they are.
        await b.evaluate(() => {
          const select = document.getElementById('on-each-node');
          select.value = 'balance';
          select.dispatchEvent(new Event('change'));
        });
        await b.click('#save-svg');
        const svg = await savedFile(1);
        assert.equal(svg.name, 'avl-count-tree.svg');
        const markup = Buffer.from(svg.bytes).toString('utf8');
        assert.deepEqual(
          // The keys' labels (the factors beside them are of class on-node).
          [...markup.matchAll(/<text x=[^>]*>([^<]*)<\/text>/g)].map((m) => m[1]).filter((t) => /^\d$/.test(t)),
          ['1', '2', '3'],
        );
        assert.match(markup, /<style>[^<]*rect/);
        // It says what it shows and how to read it, and names nothing outside itself.
        assert.ok(markup.includes(`avl-count \u2014 ${s.step.caption}`), 'the step under the drawing');
        assert.ok(
          markup.includes('The number beside each node: its balance factor = height of its right subtree'),
          'the legend names what is drawn, and the convention',
        );
        await b.evaluate(() => {
          const select = document.getElementById('on-each-node');
          select.value = '';
          select.dispatchEvent(new Event('change'));
        });
        for (const [, ids] of markup.matchAll(/aria-(?:labelledby|describedby)="([^"]*)"/g)) {
          for (const id of ids.split(' ')) {
            assert.match(markup, new RegExp(`id="${id}"`), `${id} is in the file`);
          }
        }
        // Opened alone, from the disk.
        const alone = join(screenshots, `${engine}-saved-tree.svg`);
        writeFileSync(alone, markup);
        await b.goto(pathToFileURL(alone).href);
        const shown = await b.evaluate(() => {
          const words = document.querySelector('.words');
          const svg = document.documentElement;
          const [width, height] = ['width', 'height'].map((side) => Number(svg.getAttribute(side)));
          // Every line drawn inside the file.
          const outside = Array.from(document.querySelectorAll('text'), (t) => t.getBBox())
            .filter((box) => box.x < 0 || box.y < 0 || box.x + box.width > width || box.y + box.height > height)
            .map((box) => [box.x, box.y, box.width, box.height]);
          return { text: words?.textContent ?? '', height: words?.getBoundingClientRect().height ?? 0, outside };
        });
        assert.ok(shown.text.includes('after inserting 2') && shown.text.includes('Marked:'), shown.text);
        assert.ok(shown.height > 30, 'the words are drawn');
        assert.deepEqual(shown.outside, [], 'every line inside the drawing');
        await b.screenshot(join(screenshots, `${engine}-saved-tree.png`));
        await b.goto(pageUrl);
        await until(prompted, 'the page again');
        await choose('avl-count');
        await typeLines(['3', '3', '1', '2']);
        await until(ended, 'the listing again');
        await catchFiles();
        await b.click('#save-svg');
        await savedFile(0);
        await b.click('#save-png');
        await until(() => true, 'nothing');
        const started = Date.now();
        while ((await b.evaluate(() => window.savedFiles.length)) < 2 && Date.now() - started < 10000) {
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        const png = await savedFile(1);
        assert.equal(png.name, 'avl-count-tree.png');
        assert.deepEqual(png.bytes.slice(0, 8), [137, 80, 78, 71, 13, 10, 26, 10], 'a PNG file');
        assert.ok(png.bytes.length > 1000, `a PNG of ${png.bytes.length} bytes`);
        await b.click('#save-input');
        const input = await savedFile(2);
        assert.equal(input.name, 'avl-count-input.txt');
        assert.equal(Buffer.from(input.bytes).toString('utf8'), '3\n3\n1\n2\n', 'the input as the program read it');
      });

      await check('an input too long for a link is said, not cut', async () => {
        await choose('avl-count');
        await paste(['6000', ...keys(6000)].join('\n') + '\n');
        await until(ended, 'the listing', 30000);
        await b.evaluate(() => history.replaceState(null, '', location.href.replace(/#.*$/, '')));
        await b.click('#copy-link');
        const s = await until((t) => /too long for a link/.test(t.status), 'the refusal');
        assert.match(s.status, /\d+ bytes, where a link carries 32768/);
        assert.equal(await b.evaluate(() => location.hash), '', 'no link made');
      });
    },

    // Opened from the disk, a link leads to this file on this computer alone, which Copy link says.
    async linkFromDisk() {
      await check('from the disk, Copy link says that the link opens the session here alone', async () => {
        await choose('avl-count');
        await typeLines(['1', '5']);
        await until(ended, 'the listing');
        await b.click('#copy-link');
        const s = await until((t) => /link/.test(t.status), 'the link said');
        assert.match(s.status, /opens the session only in this file, on this computer.*\(Save input\)/);
      });
      await check(
        "from the disk, an exercise's link survives a reload, and Copy the exercise's link says it leads to this file alone",
        async () => {
          const fragment = '#program=avl-count&practise=3,1,2&unaided=1';
          const asked = async (pattern) => {
            for (const start = Date.now(); Date.now() - start < 15000;) {
              const q = await b
                .evaluate(() => document.getElementById('practice-question')?.textContent ?? '')
                .catch(() => '');
              if (pattern.test(q)) {
                return q;
              }
              await new Promise((resolve) => setTimeout(resolve, 50));
            }
            throw new Error(`waited for ${pattern}`);
          };
          await b.goto(`${pageUrl}${fragment}`);
          await asked(/^Where does 3 go/);
          assert.equal(await b.evaluate(() => location.hash), fragment, 'the fragment kept in the address bar');
          await b.evaluate(() => location.reload());
          await asked(/^Where does 3 go/);
          assert.equal(await b.evaluate(() => document.getElementById('practice-unaided').checked), true);
          await b.evaluate(() => {
            document.getElementById('practice-setup-box').open = true;
          });
          await b.click('#practice-copy-link');
          let said = '';
          for (const start = Date.now(); Date.now() - start < 5000 && said === '';) {
            said = await b.evaluate(() => document.getElementById('practice-link').textContent);
          }
          assert.match(said, /opens the exercise only in this file, on this computer/);
          assert.ok(said.endsWith(`the course's site: ${fragment}`), said);
          await b.goto(pageUrl);
        },
      );
      await check(
        "the page's listeners given back by its dispose: a program's button then starts nothing",
        async () => {
          await b.goto(pageUrl);
          await until(prompted, 'the first prompt');
          const before = (await state()).runs;
          await b.evaluate(() => window.pageDispose());
          await b.click('button[data-program="avl-insert-remove"]');
          await new Promise((resolve) => setTimeout(resolve, 300));
          assert.equal((await state()).runs, before);
          await b.goto('about:blank');
          await b.goto(pageUrl);
        },
      );
    },

    // The page's own words in the language the browser asks for first; the programs' never.
    async language(locale) {
      await check(`the page's words under ${locale}`, async () => {
        await b.goto(pageUrl);
        await until(prompted, 'the first prompt');
        await choose('avl-count');
        // What a screen reader is told, each time.
        await recordSaid('announce');
        await typeLines(['3', '30', '10', '20']);
        const s = await until(ended, 'the listing');
        const page = await b.evaluate(() => ({
          announced: window.said,
          inputLabel: document.querySelector('#console textarea').getAttribute('aria-label'),
          lang: document.documentElement.lang,
          consoleLang: document.getElementById('console').lang,
          heading: document.querySelector('h1').textContent,
          title: document.title,
          buttons: ['restart', 'end-input', 'copy-session', 'save-session'].map(
            (id) => document.getElementById(id).textContent,
          ),
          drawingLabel: document.getElementById('drawing').getAttribute('aria-label'),
          text: document.getElementById('tree-text').textContent,
        }));
        assert.equal(page.consoleLang, 'pt-BR', "the console holds the programs' texts");
        assert.deepEqual(page.announced, [s.step.caption], 'the listing said once, in its step’s sentence');
        assert.equal(
          s.output,
          clear + nativeOutput('avl-count', '3\n30\n10\n20\n'),
          'the programs are never translated',
        );
        if (locale === 'pt-BR') {
          assert.equal(page.lang, 'pt-BR');
          assert.equal(page.heading, 'Árvores balanceadas no console');
          assert.equal(page.title, page.heading);
          assert.deepEqual(page.buttons.slice(0, 4), ['Reiniciar', 'Fim da entrada', 'Copiar sessão', 'Salvar sessão']);
          assert.equal(page.drawingLabel, 'Desenho da árvore');
          assert.equal(page.inputLabel, 'Entrada do console');
          assert.equal(
            s.step.caption,
            'árvore 3 de 3: após inserir 20 \u2014 rotação dupla esquerda-direita em 30; mudaram de lugar: 10, 30.',
          );
          assert.match(s.status, /^avl-count terminou com status 0\. Enter ou Reiniciar o executa de novo\.$/);
          assert.match(page.text, /^20: esquerda 10, direita 30\./);
        } else {
          assert.equal(page.lang, 'en');
          assert.equal(page.heading, 'Balanced trees at the console');
          assert.deepEqual(page.buttons.slice(0, 4), ['Restart', 'End of input', 'Copy session', 'Save session']);
          assert.equal(page.drawingLabel, 'Drawing of the tree');
          assert.equal(page.inputLabel, 'Console input');
          assert.equal(
            s.step.caption,
            'tree 3 of 3: after inserting 20 \u2014 double left-right rotation at 30; moved: 10, 30.',
          );
          assert.match(page.text, /^20: left 10, right 30\./);
        }
        await b.screenshot(join(screenshots, `${engine}-double-rotation-${locale}.png`));
      });

      await check(`under ${locale}, 3, 2 and 1 are announced once, naming the rotation at 3`, async () => {
        await choose('avl-count');
        await recordSaid('announce');
        await typeLines(['3', '3', '2', '1']);
        const s = await until((t) => ended(t) && t.step.settled, 'the listing drawn');
        const announced = await b.evaluate(() => window.said);
        assert.deepEqual(
          announced,
          [
            locale === 'pt-BR'
              ? 'árvore 3 de 3: após inserir 1 \u2014 rotação simples à direita em 3; mudaram de lugar: 2, 3.'
              : 'tree 3 of 3: after inserting 1 \u2014 single right rotation at 3; moved: 2, 3.',
          ],
          'said once, with the rotation and its node',
        );
        assert.equal(s.step.caption, announced[0]);
      });
    },

    async all() {
      await this.dialogues('http.server');

      await this.steps();
      await this.language('en-US');

      await this.drawings();
      await this.practise();
      await this.compare();

      // Ctrl-D on an empty line, Ctrl-Z and the end-of-input control end the input at a key
      // prompt: the listing follows on a line of its own.
      for (const [way, shown] of [
        ['Control+D', ''],
        ['Control+Z', '^Z'],
        ['the end-of-input control', ''],
      ]) {
        await check(`avl-count: ${way} ends the input`, async () => {
          await choose('avl-count');
          await typeLines(['2', '7']);
          if (way.startsWith('the')) {
            await b.click('#end-input');
          } else {
            await b.press(way);
          }
          const got = await until(
            (s) => s.ended && s.screen.includes('Enter or Restart runs it again'),
            'the end said',
          );
          assert.equal(got.exitStatus, 0);
          assert.match(
            got.screen,
            new RegExp(
              `^Indique o numero de nos a ler \\(0=fim\\): 2\nForneca o no 1: 7\nForneca o no 2: ${shown.replace('^', '\\^')}\n7 com 1 ocorrencia\\(s\\)\n`,
            ),
          );
        });
      }

      await check(
        'the keys: Ctrl+V, F1 to F4, arrows, a tab erased, Ctrl+C with and without a selection, typing after the end',
        async () => {
          await choose('avl-count');
          await b.press('Control+V');
          await b.press('Control+Shift+V');
          for (const key of ['F1', 'F2', 'F3', 'F4', 'ArrowUp', 'ArrowLeft']) {
            await b.press(key);
          }
          await paste('1\t7');
          await b.press('Backspace');
          await b.press('Backspace');
          await b.type('4');
          await b.press('Enter');
          await until((s) => s.output.endsWith('Forneca o no 1: '), 'the key prompt');
          let s = await state();
          assert.equal(
            s.screen,
            'Indique o numero de nos a ler (0=fim): 14\nForneca o no 1: ',
            'the screen shows what the program read',
          );
          // A selection is copied, not taken for an interrupt.
          await b.evaluate(() => window.pageConsole.selectAll());
          await b.evaluate(() => {
            window.copiedText = null;
            document.addEventListener('copy', (e) => {
              window.copiedText ??= e.clipboardData?.getData('text/plain') || null;
            });
            const write = navigator.clipboard?.writeText?.bind(navigator.clipboard);
            if (write) {
              navigator.clipboard.writeText = (text) => {
                window.copiedText ??= text;
                return write(text);
              };
            }
          });
          await b.press('Control+C');
          await new Promise((resolve) => setTimeout(resolve, 300));
          const copy = await b.evaluate(() => [window.copiedText, window.pageConsole.selection()]);
          assert.ok(copy[1].includes('Indique o numero'), 'the selection holds the console');
          assert.equal(copy[0], copy[1], 'Ctrl+C with a selection copies it');
          s = await state();
          assert.equal(s.ended, false, 'Ctrl+C with a selection does not interrupt');
          await b.click('#console');
          await b.evaluate(() => window.pageConsole.clearSelection());
          await b.press('Control+C');
          s = await until(ended, 'the interrupt');
          assert.equal(s.exitStatus, 130);
          assert.match(s.status, /Ctrl-C: status 130/);
          assert.match(s.screen, /Forneca o no 1: \^C/);
          const screen = s.screen;
          await b.type('55');
          await new Promise((resolve) => setTimeout(resolve, 300));
          assert.equal((await state()).screen, screen, 'nothing echoed after the end');
          await b.press('Enter');
          await until(
            (t) => !t.ended && prompted(t) && t.screen === 'Indique o numero de nos a ler (0=fim): ',
            'Enter to run the program again',
          );
        },
      );

      await check('a paste reads like a typed session', async () => {
        await choose('avl-insert-remove');
        await paste('2\n8\n3\n8\n\n');
        const s = await until(ended, 'the end of the paste');
        assert.equal(
          s.screen,
          [
            'Indique o numero de nos a ler (<enter>=fim): 2',
            'Forneca o no 1: 8',
            'Forneca o no 2: 3',
            ' 3 com 1 ocorrencia(s)',
            '8 com 1 ocorrencia(s)',
            'Forneca o no a remover (<enter> para encerrar): 8',
            '3 com 1 ocorrencia(s)',
            'Forneca o no a remover (<enter> para encerrar): ',
          ].join('\n') +
            '\n' +
            s.screen.split('\n').pop(),
        );
      });

      // Text committed whole with its line ends, as an input method or a dictation may: one Enter
      // a line end. (Only chromium's driver commits text so.)
      if (b.commit) {
        await check('text committed whole with its line ends reads as typed lines', async () => {
          await choose('avl-count');
          await b.commit('3\r\n1\r\n2\r\n3\r\n');
          const s = await until(ended, 'the listing');
          assert.match(s.screen, /Forneca o no 3: 3\n 1 com 1 ocorrencia\(s\)\n2 com 1/);
        });
      }

      await check('Restart during a paste of 20,000 keys', async () => {
        await choose('avl-count');
        await paste(['20000', ...keys(20000)].join('\n') + '\n');
        await until((s) => s.output.includes('Forneca o no 100: '), 'the paste under way');
        await b.click('#restart');
        const s = await until((t) => prompted(t) && t.output.length < 100, 'the program started afresh');
        assert.equal(s.output, clear + 'Indique o numero de nos a ler (0=fim): ');
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.equal((await state()).output, s.output, 'the old run is gone');
      });

      await check('the keyboard alone: each program, then Restart', async () => {
        await b.goto(pageUrl);
        await until(prompted, 'the first prompt');
        assert.notEqual(await focused(), 'console', 'the console does not take the focus at load');
        // The first Tab reaches the programs, one stop; the arrows move among them, starting nothing.
        await b.press('Tab');
        assert.equal(await focused(), 'avl-count');
        await b.press('ArrowRight');
        assert.equal(await focused(), 'avl-insert-remove', 'moving between programs');
        assert.equal((await state()).runs, 1, 'moving starts nothing');
        await b.press('ArrowLeft');
        await b.press('Enter');
        assert.equal(await focused(), 'console');
        await until(prompted, 'avl-count');
        await typeLines(['1', '5']);
        await until(ended, 'avl-count to end');
        // Out of the console, back to the next program.
        await b.press('Shift+Tab');
        assert.equal(await focused(), 'about', 'Shift+Tab leaves the console, to the intro');
        await pressTimes('Shift+Tab', 5);
        assert.equal(await focused(), 'avl-count', 'the programs: the one chosen');
        await b.press('ArrowRight');
        await b.press('Enter');
        await until((s) => s.program === 'avl-insert-remove' && prompted(s), 'avl-insert-remove');
        await typeLines(['1', '9', '9', '']);
        await until(ended, 'avl-insert-remove to end');
        await b.press('Tab');
        assert.notEqual(await focused(), 'console', 'Tab leaves the console');
        await pressTimes('Shift+Tab', 7);
        assert.equal(await focused(), 'avl-insert-remove');
        await b.press('End');
        assert.equal(await focused(), 'balanced-tree');
        await b.press('Enter');
        await until((s) => s.program === 'balanced-tree' && prompted(s), 'balanced-tree');
        await typeLines(['1', 'x']);
        let s = await until(ended, 'balanced-tree to end');
        assert.equal(s.output, clear + nativeOutput('balanced-tree', '1\nx\n'));
        await pressTimes('Shift+Tab', 5);
        assert.equal(await focused(), 'restart');
        await b.press('Enter');
        s = await until((t) => t.program === 'balanced-tree' && prompted(t) && !t.screen.includes('\n'), 'the restart');
        assert.equal(await focused(), 'console');
      });

      await check('axe-core: no WCAG 2.2 A or AA violation, before and after a listing', async () => {
        assert.deepEqual(await axe(), []);
        await choose('avl-count');
        await typeLines(['2', '1', '2']);
        await until(ended, 'the listing');
        assert.deepEqual(await axe(), []);
      });

      await check('a listing is announced in a sentence; the text version is not', async () => {
        const a = await b.evaluate(() => ({
          announced: document.getElementById('announce').textContent,
          live: document.getElementById('announce').getAttribute('aria-live'),
          treeLive: document.getElementById('tree').getAttribute('aria-live'),
          screenReader: document.querySelector('#console .xterm-accessibility') !== null,
        }));
        assert.equal(a.announced, 'tree 2 of 2: after inserting 2.');
        assert.equal(a.live, 'polite');
        assert.equal(a.treeLive, null);
        assert.equal(a.screenReader, true, "the console's screen-reader mode");
      });
    },

    // Practice: the student does each step, by the keyboard alone or by pointing; a wrong answer said
    // with its reason, the answer on demand, without help, the result saved.
    async practise() {
      const practice = () =>
        b.evaluate(() => {
          const text = (id) => document.getElementById(id).textContent;
          const e = document.activeElement;
          return {
            step: text('practice-step'),
            question: text('practice-question'),
            verdict: text('practice-verdict'),
            focus: e?.getAttribute('aria-label') ?? e?.id ?? '',
            choices: Array.from(document.querySelectorAll('#practice-choices button'), (c) =>
              c.getAttribute('aria-label'),
            ),
            showHidden: document.getElementById('practice-show').hidden,
            report: document.getElementById('practice-result').hidden ? null : text('practice-report'),
          };
        });
      const untilAsked = async (pattern, what) => {
        for (const start = Date.now(); Date.now() - start < 15000;) {
          const p = await practice();
          if (
            pattern.test(p.question) &&
            (p.choices.length > 0 || p.report !== null || p.focus === 'practice-continue')
          ) {
            return p;
          }
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
        throw new Error(`waited for ${what}: ${JSON.stringify(await practice())}`);
      };
      const focusedOn = async (label) => assert.equal((await practice()).focus, label);

      await check(
        'practise from a link by the keyboard alone: avl-count 3, 2, 1, a wrong answer said and then the right one',
        async () => {
          await b.goto(`${pageUrl}#program=avl-count&practise=3,2,1`);
          let p = await untilAsked(/^Where does 3 go\?$/, 'the first question');
          assert.equal(p.step, 'Step 1 of 3: insert 3');
          assert.deepEqual(p.choices, ['at the root (the tree is empty)']);
          await focusedOn('at the root (the tree is empty)');
          await b.press('Enter');
          p = await untilAsked(/^And the balance, after inserting 3\?$/, 'the balance');
          assert.equal(p.verdict, 'Right: at the root (the tree is empty).');
          await b.press('Enter');
          p = await untilAsked(/^tree 1 of 3: after inserting 3\.$/, 'the step done');
          await focusedOn('practice-continue');
          await b.press('Enter');
          p = await untilAsked(/^Where does 2 go\?$/, 'the second key');
          assert.deepEqual(p.choices, ['left of 3', '3 itself: its count rises', 'right of 3']);
          // A wrong answer, by the arrows: said with the way the key goes, once.
          await recordSaid('practice-verdict');
          await b.press('ArrowRight');
          await b.press('ArrowRight');
          await focusedOn('right of 3');
          await b.press('Enter');
          p = await practice();
          assert.equal(p.verdict, 'No: 2 < 3, left. Try again.');
          assert.deepEqual(await b.evaluate(() => window.said), ['No: 2 < 3, left. Try again.'], 'said once');
          // The answers are one Tab stop: Shift+Tab leaves them, Tab comes back to the one left.
          await b.press('Shift+Tab');
          await focusedOn('practice-zoom-fit');
          await b.press('Tab');
          await focusedOn('right of 3');
          await b.press('Home');
          await focusedOn('left of 3');
          await b.press('Enter');
          await untilAsked(/^And the balance/, 'the balance');
          await b.press('Enter');
          await untilAsked(/^tree 2 of 3/, 'the step done');
          await b.press('Enter');
          p = await untilAsked(/^Where does 1 go\?$/, 'the third key');
          await focusedOn('left of 2');
          // Or down the drawing, each step said: ← to 2, then ← again, the empty place left of 2, and
          // Enter answers it.
          await pressTimes('Shift+Tab', 4);
          await focusedOn('practice-drawing');
          await b.press('ArrowLeft');
          assert.equal(
            await b.evaluate(() => document.getElementById('practice-walk').textContent),
            '2, left of 3: left empty, right empty',
          );
          // An arrow only moves: onto the empty place, said, and nothing answered until Enter.
          await b.press('ArrowLeft');
          assert.equal(
            await b.evaluate(() => document.getElementById('practice-walk').textContent),
            'the empty place left of 2: Enter or = answers it, Escape starts again',
          );
          assert.match((await practice()).question, /^Where does 1 go\?$/);
          assert.equal(await b.evaluate(() => document.querySelectorAll('#practice-drawing .slot.reached').length), 1);
          await b.press('Enter');
          p = await untilAsked(/^And the balance, after inserting 1\?$/, 'the balance');
          assert.deepEqual(p.choices.slice(0, 2), ['no rotation', 'single right rotation at 2']);
          const right = p.choices.indexOf('single right rotation at 3');
          assert.ok(right > 0);
          await pressTimes('ArrowRight', right);
          await focusedOn('single right rotation at 3');
          await b.press('Enter');
          p = await untilAsked(
            /^tree 3 of 3: after inserting 1 \u2014 single right rotation at 3/,
            'the rotation done',
          );
          assert.equal(p.verdict, 'Right: single right rotation at 3.');
          await b.press('Enter');
          p = await untilAsked(/./, 'the result');
          assert.ok(p.report !== null, 'the result shown');
          assert.match(
            p.report,
            /^Practice with avl-count\nLink: .*#program=avl-count&practise=3,2,1\nDone: 2 of 3 steps right at the first try, in 0 min \d\d s\.\n/,
          );
          assert.match(
            p.report,
            /\n2\. insert 2: right of 3 \(wrong: 2 < 3, left; the answer: left of 3\); left of 3 \(correct\); no rotation \(correct\) \(not at the first try\)\n/,
          );
          await focusedOn('practice-copy');
          await catchFiles();
          await b.press('Tab');
          await b.press('Enter');
          const saved = await savedFile(0);
          assert.equal(saved.name, 'avl-count-practice.txt');
          assert.equal(Buffer.from(saved.bytes).toString('utf8'), p.report);
          await b.screenshot(join(screenshots, `${engine}-practice-result.png`));
        },
      );

      await check('practise a removal by pointing at the drawing; Show the answer; axe-core clean', async () => {
        await b.goto(`${pageUrl}#program=avl-insert-remove&practise=2,1,3&remove=2`);
        // Each place pointed at on the drawing: the target of the right answer.
        const point = async (label) => {
          const i = await b.evaluate(
            (l) =>
              Array.from(document.querySelectorAll('#practice-choices button')).findIndex(
                (c) => c.getAttribute('aria-label') === l,
              ),
            label,
          );
          assert.ok(i >= 0, label);
          await b.click(`#practice-drawing [data-choice="${i}"]`);
        };
        await untilAsked(/^Where does 2 go/, 'the first key');
        assert.deepEqual(await axe(), []);
        await point('at the root (the tree is empty)');
        await untilAsked(/^And the balance/, 'the balance');
        await b.click('#practice-choices button');
        await untilAsked(/^tree 1 of 4/, 'the step done');
        await b.click('#practice-continue');
        await untilAsked(/^Where does 1 go/, 'the second key');
        await point('left of 2');
        await untilAsked(/^And the balance/, 'the balance');
        await b.click('#practice-show');
        let p = await untilAsked(/^tree 2 of 4/, 'the answer shown');
        assert.equal(
          p.verdict,
          'The answer: no rotation (no node on the way back up is out of balance (right \u2212 left: 2: \u22121): no rotation).',
        );
        await b.click('#practice-continue');
        await untilAsked(/^Where does 3 go/, 'the third key');
        await b.screenshot(join(screenshots, `${engine}-practice-place.png`));
        await point('right of 2');
        await untilAsked(/^And the balance/, 'the balance');
        await b.click('#practice-choices button');
        await untilAsked(/^tree 3 of 4/, 'the step done');
        await b.click('#practice-continue');
        p = await untilAsked(/^Removing 2: what takes its place\?$/, 'the removal');
        assert.deepEqual(p.choices, [
          '2 is not in the tree',
          'nothing: the place is left empty',
          '1 takes its place',
          '3 takes its place',
        ]);
        assert.deepEqual(await axe(), []);
        // The exercise's drawing beside the steps' own: no id twice in the page, and each drawing
        // named by its own title.
        const ids = await b.evaluate(() => {
          const all = Array.from(document.querySelectorAll('[id]'), (e) => e.id);
          const svg = document.querySelector('#practice-drawing svg');
          return { twice: all.filter((id, i) => all.indexOf(id) !== i), named: svg.getAttribute('aria-labelledby') };
        });
        assert.deepEqual(ids, { twice: [], named: 'practice-title' });
        await b.click('#practice-choices button[aria-label="3 takes its place"]');
        p = await practice();
        assert.equal(
          p.verdict,
          'No: with two children, the program puts its predecessor there: the largest key of its left subtree. Try again.',
        );
        await b.screenshot(join(screenshots, `${engine}-practice-wrong.png`));
        await b.click('#practice-choices button[aria-label="1 takes its place"]');
        p = await untilAsked(/^Removing 2: which rotation/, 'the rotations');
        await b.click('#practice-choices button[aria-label="no rotation"]');
        p = await untilAsked(
          /^tree 4 of 4: after removing 2 \u2014 1, its predecessor, took 2's place/,
          'the removal done',
        );
        await b.click('#practice-continue');
        p = await untilAsked(/./, 'the result');
        assert.match(p.report, /Done: 2 of 4 steps right at the first try/);
        assert.match(p.report, /2\. insert 1: left of 2 \(correct\); no rotation \(shown\) \(not at the first try\)/);
      });

      await check('practise without help: no verdict, no answer shown, until the result, which says so', async () => {
        await b.goto(`${pageUrl}#program=avl-count&practise=3,2`);
        await untilAsked(/^Where does 3 go/, 'the exercise');
        // The exercise's keys and choices, folded away while it runs.
        await b.click('#practice-setup-box summary');
        await b.click('#practice-unaided');
        await b.click('#practice-start');
        let p = await untilAsked(/^Where does 3 go/, 'the exercise again');
        assert.equal(p.showHidden, true, 'no answer to show');
        await b.click('#practice-choices button');
        await untilAsked(/^And the balance/, 'the balance');
        await b.click('#practice-choices button');
        await untilAsked(/^tree 1 of 2/, 'the step done');
        await b.click('#practice-continue');
        await untilAsked(/^Where does 2 go/, 'the second key');
        // A wrong answer: recorded, not judged, and the exercise goes on.
        await b.click('#practice-choices button[aria-label="right of 3"]');
        p = await untilAsked(/^And the balance/, 'the balance, after a wrong place');
        assert.equal(p.verdict, 'Answered: right of 3. Without help, the answers are checked at the end.');
        assert.equal(p.showHidden, true);
        await b.click('#practice-choices button');
        await untilAsked(/^tree 2 of 2/, 'the last step done');
        await b.click('#practice-continue');
        p = await untilAsked(/./, 'the result');
        assert.match(p.report, /Done without help: no answer was checked or shown before the end\./);
        assert.match(p.report, /right of 3 \(wrong: 2 < 3, left; the answer: left of 3\)/);
        assert.doesNotMatch(p.report, /\(shown\)/);
        await b.click('#practice-unaided');
      });

      await check(
        'Draw keys pressed twice at once: the seed shown gives the keys shown, typed again or not',
        async () => {
          await b.goto(`${pageUrl}#program=avl-insert-remove&practise=3,2,1`);
          await untilAsked(/^Where does 3 go/, 'the exercise');
          await b.click('#practice-setup-box summary');
          const form = () =>
            b.evaluate(() => ({
              running: window.pagePractice.drawsRunning(),
              seed: document.getElementById('practice-seed').value,
              keys: document.getElementById('practice-keys').value,
              removals: document.getElementById('practice-removals').value,
            }));
          const drawn = async (what) => {
            for (const start = Date.now(); Date.now() - start < 30000;) {
              const f = await form();
              if (f.running === 0) {
                return f;
              }
              await new Promise((resolve) => setTimeout(resolve, 50));
            }
            throw new Error(`waited 30 s for ${what}`);
          };
          await b.evaluate(() => {
            document.getElementById('practice-draw').click();
            document.getElementById('practice-draw').click();
          });
          const twice = await drawn('the two draws');
          assert.notEqual(twice.keys, '3, 2, 1');
          // The seed shown typed again, the keys cleared: the same keys.
          await b.evaluate(() => {
            document.getElementById('practice-keys').value = '';
            document.getElementById('practice-seed').value = '';
          });
          await b.click('#practice-seed');
          await b.type(twice.seed);
          await b.click('#practice-draw');
          const again = await drawn('the draw from the seed typed');
          assert.deepEqual(again, twice, 'the seed shown gives the keys shown');
          // Pressed again, nothing typed: other keys, from another seed.
          await b.click('#practice-draw');
          assert.notEqual((await drawn('another draw')).seed, twice.seed);
        },
      );

      await check(
        "a teacher's link: made in the form, without help; a link with a mistake said, nothing started",
        async () => {
          // Opened anew, as a student opens a link they were given.
          await b.goto('about:blank');
          await b.goto(`${pageUrl}#program=balanced-tree&practise=a%1Ab`);
          const seen = () =>
            b.evaluate(() => ({
              problem: document.getElementById('practice-problem').textContent,
              exercise: document.getElementById('practice-exercise').hidden,
              practice: document.getElementById('practice').hidden,
              link: document.getElementById('practice-link').textContent,
            }));
          let form;
          for (const start = Date.now(); Date.now() - start < 15000;) {
            form = await seen();
            if (form.problem !== '') {
              break;
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
          }
          assert.equal(
            form.problem,
            'This link opens nothing: practise= holds byte 26 (Ctrl+Z), which the program would not read as a value. Nothing was started.',
          );
          assert.deepEqual([form.practice, form.exercise], [false, true], 'the form shown, no exercise');
          // Keys typed, without help, the link copied: it opens that exercise.
          await b.click('button[data-program="avl-count"]');
          await b.evaluate(() => {
            document.getElementById('practice-keys').value = '';
            document.getElementById('practice-setup-box').open = true;
          });
          await b.click('#practice-keys');
          await b.type('3, 1, 2');
          await b.click('#practice-unaided');
          await catchClipboard();
          await b.click('#practice-copy-link');
          for (const start = Date.now(); Date.now() - start < 5000 && form.link === '';) {
            form = await seen();
          }
          const url = /(\S+)$/.exec(form.link)[1];
          assert.ok(url.endsWith('#program=avl-count&practise=3,1,2&unaided=1'), form.link);
          assert.equal(await b.evaluate(() => window.copiedText), url);
          await b.screenshot(join(screenshots, `${engine}-practice-link.png`));
          await b.click('#practice-unaided');
          await b.goto(url);
          const p = await untilAsked(/^Where does 3 go/, 'the exercise of the link');
          assert.equal(p.showHidden, true, 'without help');
          assert.equal(await b.evaluate(() => document.getElementById('practice-unaided').checked), true);
          await b.evaluate(() => {
            document.getElementById('practice-unaided').checked = false;
          });
        },
      );

      await check('the exercise on the screens: a wrong answer said in the window, the tree in its box', async () => {
        const keys = '16,10,20,4,14,18,24,2,8,12,22,6';
        const screens = [
          [1024, 768],
          [1366, 657],
          [375, 667],
        ];
        for (const [width, height] of screens) {
          await b.setViewport(width, height);
          await b.goto('about:blank');
          await b.goto(`${pageUrl}#program=avl-count&practise=${keys}`);
          await untilAsked(/^Where does 16 go/, 'the exercise');
          // Step 12: the tree of 11 nodes, and where 6 goes.
          await b.evaluate(() => window.pagePractice.begin(11));
          await untilAsked(/^Where does 6 go/, 'step 12');
          const right = await b.evaluate(() => window.pagePractice.rightAnswer());
          const wrong = (await b.evaluate(() => window.pagePractice.choices())).find((c) => c !== right);
          await b.evaluate((label) => {
            document.querySelector(`#practice-choices button[aria-label="${label}"]`).focus();
          }, wrong);
          await b.press('Enter');
          const seen = await b.evaluate(() => {
            const box = (id) => document.getElementById(id).getBoundingClientRect();
            const inWindow = (r) => r.top >= 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth;
            const drawing = box('practice-drawing');
            const root = document.querySelector('#practice-drawing g.node.root')?.getBoundingClientRect();
            return {
              verdict: document.getElementById('practice-verdict').textContent,
              verdictInWindow: inWindow(box('practice-verdict')),
              showInWindow: inWindow(box('practice-show')),
              rootInBox: Boolean(root) && root.left >= drawing.left && root.right <= drawing.right,
              focus: document.activeElement?.getAttribute('aria-label'),
            };
          });
          await b.screenshot(join(screenshots, `${engine}-practice-${width}x${height}.png`));
          assert.deepEqual(
            { ...seen, verdict: seen.verdict.startsWith('No: ') },
            { verdict: true, verdictInWindow: true, showInWindow: true, rootInBox: true, focus: wrong },
            `${width}x${height}: ${seen.verdict}`,
          );
        }
        await b.setViewport(1280, 800);
      });

      await check("a removal's second rotation explained on the tree after the first", async () => {
        await b.setViewport(1024, 768);
        await b.goto('about:blank');
        await b.goto(`${pageUrl}#program=avl-insert-remove&practise=16,10,20,4,14,18,24,2,8,12,22,6&remove=18`);
        await untilAsked(/^Where does 16 go/, 'the exercise');
        await b.evaluate(() => window.pagePractice.begin(12));
        const press = (label) =>
          b.evaluate((l) => document.querySelector(`#practice-choices button[aria-label="${l}"]`).click(), label);
        await untilAsked(/^Removing 18: what takes its place/, 'the removal');
        await press(await b.evaluate(() => window.pagePractice.rightAnswer()));
        await untilAsked(/^Removing 18: which rotation/, 'the first rotation');
        await press(await b.evaluate(() => window.pagePractice.rightAnswer()));
        await untilAsked(/^And then: another rotation/, 'the second rotation');
        await press('no other rotation');
        const p = await practice();
        assert.equal(
          p.verdict,
          'No: after the rotation before, the lowest node out of balance rotates: 16 is at \u22122 (right \u2212 left); ' +
            'its taller child, 10, on the left, is at \u22121, leaning the same way: a single rotation. Try again.',
        );
        await b.screenshot(join(screenshots, `${engine}-practice-second-rotation.png`));
        await b.setViewport(1280, 800);
      });

      await check('Practise pressed again gives the console back, with the keys', async () => {
        await b.click('#practise');
        const shown = await b.evaluate(() => ({
          pressed: document.getElementById('practise').getAttribute('aria-pressed'),
          practice: document.getElementById('practice').hidden,
          main: document.querySelector('main').hidden,
        }));
        assert.deepEqual(shown, { pressed: 'false', practice: true, main: false });
        assert.equal(await focused(), 'console');
      });
    },

    // Comparar: outputs of a student's program, picked and dropped, held against the program's.
    // The one file from the disk: its comparison's worker starts from the script it holds, and a
    // comparison runs.
    async compareAlone() {
      await check('compare: the one file compares, its worker made from the script it holds', async () => {
        const started = await b.evaluate(
          () =>
            new Promise((resolve) => {
              const script = document.getElementById('compare-worker')?.textContent ?? '';
              const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
              const worker = new Worker(url);
              worker.onmessage = ({ data }) => {
                worker.terminate();
                resolve(data);
              };
              worker.onerror = (event) => resolve({ error: String(event.message) });
              setTimeout(() => resolve({ error: 'no word in 10 s' }), 10000);
            }),
        );
        assert.deepEqual(started, { ready: true });
        // 3, 1, 2 and no rotation: 1 under 3 on the left, 2 under 1 on the right.
        const input = '3\n3\n1\n2\n';
        const ours = nativeOutput('avl-count', input);
        const plain = ' 1 com 1 ocorrencia(s)\n  2 com 1 ocorrencia(s)\n3 com 1 ocorrencia(s)\n';
        await choose('avl-count');
        await b.click('#compare-mode');
        await give('compare-input', [{ name: 'case.txt', text: input }]);
        await give('compare-outputs', [{ name: 'plain.txt', text: ours.slice(0, ours.lastIndexOf(': ') + 2) + plain }]);
        await b.click('#compare-run');
        const seen = await compared(/^1 output: 0 identical, 1 differs\.$/);
        assert.match(seen.said, /the program never rotates/);
        assert.deepEqual(
          seen.drawn.map((d) => d.nodes),
          [3, 3],
        );
        await b.click('#compare-mode');
      });
    },

    async compare() {
      await check('compare: outputs picked and dropped, the table saved, both trees drawn', async () => {
        const input = '5\n40\n20\n60\n10\n30\n40\n\n';
        const ours = nativeOutput('avl-insert-remove', input);
        // The successor put in the removed node's place, then the tree rebalanced.
        const after =
          '  10 com 1 ocorrencia(s)\n 20 com 1 ocorrencia(s)\n30 com 1 ocorrencia(s)\n 60 com 1 ocorrencia(s)\n';
        assert.ok(ours.includes(after), 'the listing after removing 40');
        const successor = ours.replace(
          after,
          ' 10 com 1 ocorrencia(s)\n20 com 1 ocorrencia(s)\n  30 com 1 ocorrencia(s)\n 60 com 1 ocorrencia(s)\n',
        );
        await choose('avl-insert-remove');
        await b.click('#compare-mode');
        await give('compare-input', [{ name: 'case.txt', text: input }]);
        await give('compare-outputs', [
          { name: 'good.txt', text: ours },
          { name: 'successor.txt', text: successor },
        ]);
        await b.click('#compare-run');
        let seen = await compared(/^2 outputs: 1 identical, 1 differs\.$/);
        assert.deepEqual(seen.rows[0], ['good.txt', 'identical', '']);
        assert.match(seen.rows[1][2], /^the listing after removing 40, line 6, column \d+: 60, the successor, took/);
        assert.match(seen.said, /^successor\.txt: First difference: the listing after removing 40/);
        assert.equal(seen.drawn.length, 2, 'both trees drawn');
        assert.ok(
          seen.drawn.every((d) => d.nodes === 4 && d.marked > 0),
          JSON.stringify(seen.drawn),
        );
        assert.deepEqual(await axe(), []);
        await b.screenshot(join(screenshots, `${engine}-compare.png`));
        await catchFiles();
        await b.click('#compare-csv');
        const table = await savedFile(0);
        assert.equal(table.name, 'avl-insert-remove-comparison.csv');
        const rows = Buffer.from(table.bytes).toString('utf8').split('\r\n');
        assert.deepEqual(rows.slice(0, 2), ['file,verdict,where', 'good.txt,identical,']);
        assert.match(rows[2], /^successor\.txt,differs,"the listing after removing 40/);
        // A file dropped: CR LF line ends, made visible.
        await give('drop', [{ name: 'crlf.txt', text: ours.replaceAll('\n', '\r\n') }]);
        await b.click('#compare-run');
        seen = await compared(/^1 output: 0 identical, 1 differs\.$/);
        assert.match(seen.said, /^crlf\.txt: First difference: the listing of the keys, line 1, .*\\r\\n/);
        // A file on the disk, written again by the student and compared again: the verdict is the
        // new file's, or the page says it cannot read it again (Chromium refuses a changed file),
        // never the old verdict.
        const saida = join(mkdtempSync(join(tmpdir(), 'compare-')), 'saida.txt');
        writeFileSync(saida, successor);
        await b.upload('#compare-outputs', [saida]);
        await b.click('#compare-run');
        seen = await compared(/^1 output: 0 identical, 1 differs\.$/);
        assert.match(seen.said, /^saida\.txt: .*the successor/);
        writeFileSync(saida, ours);
        await b.click('#compare-run');
        seen = await compared(/^1 output: 1 identical, 0 differ\.$|^saida\.txt cannot be read again/);
        // Another program chosen: the table saved is named for the program it was made with.
        await b.click('button[data-program="avl-count"]');
        await catchFiles();
        await b.click('#compare-csv');
        assert.equal((await savedFile(0)).name, 'avl-insert-remove-comparison.csv');
        // On a projector, a program that never rotates: 127 sorted keys, a chain far larger than
        // its box. Each drawing sized to its box, the node the verdict names in view.
        await b.setViewport(1024, 768);
        const sortedKeys = Array.from({ length: 127 }, (_, i) => i + 1);
        const sortedInput = `127\n${sortedKeys.join('\n')}\n`;
        const sortedOurs = nativeOutput('avl-count', sortedInput);
        const chain = sortedKeys.map((k, i) => `${' '.repeat(i)}${k} com 1 ocorrencia(s)\n`).join('');
        const listingStart = sortedOurs.lastIndexOf(': ') + 2;
        await give('compare-input', [{ name: 'sorted.txt', text: sortedInput }]);
        await give('compare-outputs', [{ name: 'chain.txt', text: sortedOurs.slice(0, listingStart) + chain }]);
        await b.click('#compare-run');
        seen = await compared(/^1 output: 0 identical, 1 differs\.$/);
        assert.match(seen.said, /the program never rotates/);
        const shown = await b.evaluate(() => {
          const box = document.getElementById('compare-theirs');
          const named = box.querySelector('g.node.pivot');
          const [r, n] = [box.getBoundingClientRect(), named.getBoundingClientRect()];
          // Ours, 64 leaves wide, fits only with labels under 12 px: shown at its own size.
          const ours = document.querySelector('#compare-ours svg');
          return {
            inView: n.left >= r.left && n.right <= r.right && n.top >= r.top && n.bottom <= r.bottom,
            oursAtItsSize: Number(ours.getAttribute('width')) === ours.viewBox.baseVal.width,
          };
        });
        assert.deepEqual(shown, { inView: true, oursAtItsSize: true });
        await b.evaluate(() => document.getElementById('compare-trees').scrollIntoView());
        await b.screenshot(join(screenshots, `${engine}-compare-1024.png`));
        // By the keyboard: + in their drawing zooms it in, "Whole tree" fits ours to its box.
        const sizes = () =>
          b.evaluate(() =>
            ['ours', 'theirs'].map((side) => ({
              width: Number(document.querySelector(`#compare-${side} svg`).getAttribute('width')),
              room: document.getElementById(`compare-${side}`).clientWidth,
              note: document.getElementById(`compare-${side}-zoom-note`).textContent,
            })),
          );
        const [oursBefore, theirsBefore] = await sizes();
        await b.evaluate(() => document.getElementById('compare-theirs').focus());
        await b.press('+');
        await b.evaluate(() => document.getElementById('compare-ours-zoom-fit').focus());
        await b.press('Enter');
        const [oursAfter, theirsAfter] = await sizes();
        assert.ok(theirsAfter.width > theirsBefore.width, JSON.stringify([theirsBefore, theirsAfter]));
        assert.ok(oursAfter.width <= oursAfter.room && oursAfter.width < oursBefore.width, JSON.stringify(oursAfter));
        assert.match(oursAfter.note, /the whole tree/);
        assert.deepEqual(await axe(), []);
        await b.setViewport(1280, 800);
        await b.click('#compare-mode');
      });
    },

    // The screens the page is used on: a projector (1024 by 768, and a wide screen scaled up to
    // some 850 by 530) and a phone held upright and sideways. After a key that rotates, the line
    // answered, what changed and the cursor are in the window (a projector's page not scrolled);
    // the tree is shown whole where it fits with labels of 12 px; axe-core finds nothing, targets
    // included. Then a phone whose on-screen keyboard takes half the window; then a switch of
    // program, heard alone.
    async screens() {
      // What is in view: the window, and the visual viewport within it (above an on-screen keyboard).
      const inView = (rowText) =>
        b.evaluate((text) => {
          const seen = window.visualViewport ?? { offsetTop: 0, offsetLeft: 0, height: innerHeight, width: innerWidth };
          const visible = (r) =>
            r.top >= seen.offsetTop - 0.5 &&
            r.bottom <= seen.offsetTop + seen.height + 0.5 &&
            r.left >= seen.offsetLeft - 0.5 &&
            r.right <= seen.offsetLeft + seen.width + 0.5;
          const rows = [...document.querySelectorAll('#console .xterm-rows > div')];
          const row = rows.filter((r) => r.textContent.includes(text)).pop();
          const marked = [...document.querySelectorAll('#drawing g.node')].filter((g) =>
            /\b(new|moved|pivot)\b/.test(g.getAttribute('class')),
          );
          const box = document.getElementById('drawing');
          const svg = box.querySelector('svg');
          return {
            scrolled: window.scrollY,
            row: row ? visible(row.getBoundingClientRect()) : false,
            caret: visible(document.querySelector('#console textarea').getBoundingClientRect()),
            focused: document.activeElement === document.querySelector('#console textarea'),
            marked: marked.length,
            markedInView: marked.every((g) => visible(g.querySelector('rect').getBoundingClientRect())),
            scrollsSideways: document.documentElement.scrollWidth > window.innerWidth,
            scale: svg ? svg.getBoundingClientRect().width / svg.viewBox.baseVal.width : 0,
            natural: svg ? { width: svg.viewBox.baseVal.width, height: svg.viewBox.baseVal.height } : null,
            room: { width: box.clientWidth, height: parseFloat(getComputedStyle(box).maxHeight) },
            whole: box.scrollWidth <= box.clientWidth + 1 && box.scrollHeight <= box.clientHeight + 1,
            navRows: new Set(
              Array.from(document.querySelectorAll('nav button:not([hidden])'), (button) =>
                Math.round(button.getBoundingClientRect().top),
              ),
            ).size,
          };
        }, rowText);
      for (const [width, height] of [
        [1024, 768],
        [850, 530],
        [375, 667],
        [667, 375],
      ]) {
        const projector = width >= 800;
        await check(
          `a ${width}×${height} screen: the prompt, what changed and the cursor in view together`,
          async () => {
            await b.setViewport(width, height);
            await b.goto(pageUrl);
            await until(prompted, 'the first prompt');
            await b.click('#console');
            await typeLines(['7', '30', '10', '20', '5', '1', '40', '50']);
            await until((t) => ended(t) && t.step.count === 7 && t.step.settled, 'the listing');
            await new Promise((resolve) => setTimeout(resolve, 300)); // the scrolls settled
            const seen = await inView('Forneca o no 7');
            if (projector) {
              assert.equal(seen.scrolled, 0, 'the page is not scrolled');
              assert.equal(seen.navRows, 1, 'the programs, Restart, End of input and the modes on one row');
            }
            assert.ok(seen.row, 'the last prompt answered is in view');
            assert.ok(seen.focused && seen.caret, 'the cursor is in view');
            assert.ok(seen.marked > 0 && seen.markedInView, 'the nodes that changed are in view');
            assert.equal(seen.scrollsSideways, false, 'the page does not scroll sideways');
            // Whole where it fits with labels of 12 px (shrunk if need be), else at its own size.
            const least = 12 / 14;
            const fits =
              seen.natural.width * least <= seen.room.width - 4 && seen.natural.height * least <= seen.room.height - 4;
            if (fits) {
              assert.ok(seen.whole && seen.scale >= least - 1e-3 && seen.scale <= 1 + 1e-3, JSON.stringify(seen));
            } else {
              assert.ok(Math.abs(seen.scale - 1) < 1e-3, JSON.stringify(seen));
            }
            assert.deepEqual(await axe(), []);
            await b.screenshot(join(screenshots, `${engine}-${width}x${height}.png`));
          },
        );
      }

      await check("a session's link on a projector: a tree of a dozen keys whole, its labels of 12 px", async () => {
        await b.setViewport(1024, 768);
        const input = `12\n${[16, 10, 20, 4, 14, 18, 24, 2, 8, 12, 22, 6].join('\n')}\n`;
        const fragment = `program=avl-count&input=${encodeURIComponent(input)}`;
        await b.goto('about:blank');
        await b.goto(`${pageUrl}#${fragment}`);
        await until((t) => ended(t) && t.step.count === 12 && t.step.settled, 'the session replayed');
        await new Promise((resolve) => setTimeout(resolve, 300));
        const seen = await inView('Forneca o no 12');
        assert.ok(seen.whole && seen.scale >= 12 / 14 - 1e-3, JSON.stringify(seen));
        await b.screenshot(join(screenshots, `${engine}-link-1024x768.png`));
        await b.setViewport(1280, 800);
      });

      await check('a phone whose keyboard takes half the window: the line typed stays in view', async () => {
        await b.setViewport(375, 667);
        await b.goto(pageUrl);
        await until(prompted, 'the first prompt');
        await b.click('#console');
        await typeLines(['9', '30', '10', '20', '5']);
        // The keyboard opens, as a browser that gives the page the room above it does.
        await b.setViewport(375, 330);
        await new Promise((resolve) => setTimeout(resolve, 400));
        let seen = await inView('Forneca o no 5');
        assert.ok(seen.caret, 'the cursor is in view above the keyboard');
        await typeLines(['1', '40', '50', '60', '70']);
        await until(ended, 'the listing');
        await new Promise((resolve) => setTimeout(resolve, 300));
        seen = await inView('Forneca o no 9');
        assert.ok(seen.caret, 'after the listing, the cursor is in view above the keyboard');
        await b.screenshot(join(screenshots, `${engine}-375x330-keyboard.png`));
        await b.setViewport(1280, 800);
      });

      await check("a switch of program: the console's live region holds the new program's prompt alone", async () => {
        await b.goto(pageUrl);
        await until((t) => prompted(t) && t.program === 'avl-count', "avl-count's first prompt");
        // xterm.js gives its live region what was written about a second later.
        const spoken = async (pattern) => {
          let text = '';
          for (const start = Date.now(); Date.now() - start < 4000;) {
            text = await b.evaluate(() => document.querySelector('#console .live-region').textContent);
            if (pattern.test(text)) {
              break;
            }
            await new Promise((resolve) => setTimeout(resolve, 100));
          }
          return text;
        };
        assert.match(await spoken(/\(0=fim\)/), /\(0=fim\)/);
        await choose('avl-insert-remove');
        const heard = await spoken(/\(<enter>=fim\)/);
        assert.match(heard, /\(<enter>=fim\)/);
        assert.doesNotMatch(heard, /\(0=fim\)/, 'the program before is not read again');
      });
    },

    async failures(proxied) {
      await check('a download that fails is said, and Restart tries again', async () => {
        proxied.rules.set('/avl-insert-remove.wasm', { status: 404, times: 1 });
        await b.goto(proxied.url);
        await until(prompted, 'the first prompt');
        await b.click('button[data-program="avl-insert-remove"]');
        let s = await until((t) => t.ended && /could not be loaded/.test(t.screen), 'the failure said');
        assert.match(s.status, /avl-insert-remove could not be loaded .*404.*Restart tries again/);
        await b.click('#restart');
        s = await until((t) => prompted(t) && t.program === 'avl-insert-remove', 'the program, once it downloads');
        assert.equal(s.status, 'avl-insert-remove: running');
      });
      await check('a program that traps is said', async () => {
        // A program whose start is WebAssembly's unreachable.
        proxied.rules.set('/balanced-tree.wasm', {
          body: Buffer.from(
            '0061736d01000000010401600000030201000503010001' +
              '071302065f73746172740000066d656d6f727902000a05010300000b',
            'hex',
          ),
        });
        await b.goto(proxied.url);
        await until(prompted, 'the first prompt');
        await b.click('button[data-program="balanced-tree"]');
        const s = await until((t) => t.ended && t.program === 'balanced-tree', 'the failure said');
        assert.match(s.status, /balanced-tree stopped on an error in the program/);
        proxied.rules.delete('/balanced-tree.wasm');
      });
      await check('a slow first download, then a quick switch: the status names the program chosen', async () => {
        proxied.rules.set('/avl-count.wasm', { delayMs: 1500, times: 1 });
        await b.goto(proxied.url);
        // (WebKit's driver may answer before the page is there.)
        await until(() => true, 'the page');
        await b.click('button[data-program="balanced-tree"]');
        await until((s) => s.program === 'balanced-tree' && prompted(s), 'balanced-tree');
        await new Promise((resolve) => setTimeout(resolve, 2000));
        const s = await state();
        assert.equal(s.status, 'balanced-tree: running');
        assert.equal(s.program, 'balanced-tree');
      });
    },
  };
}

let pageUrl;
const chosen = (process.env.BROWSERS ?? engines.join(',')).split(',');

const onlySteps = process.env.PAGE_CHECKS === 'steps';
const onlyScreens = process.env.PAGE_CHECKS === 'screens';
const onlyPractise = process.env.PAGE_CHECKS === 'practise';
const onlyCompare = process.env.PAGE_CHECKS === 'compare';

// The page as one file, opened from the disk with no server running: the typed dialogues and the
// drawings, and nothing fetched.
for (const engine of onlySteps || onlyScreens || onlyPractise ? [] : chosen) {
  prefix = `${engine}, one file from the disk: `;
  let b;
  try {
    b = await openBrowser(engine);
    browser = b;
  } catch (error) {
    failures.push(`${prefix}the browser`);
    console.log(`FAIL ${prefix}the browser did not start\n${error.stack ?? error}`);
    continue;
  }
  try {
    const checks = checksFor(b, engine);
    pageUrl = pathToFileURL(join(site, 'balanced-trees.html')).href;
    await b.goto(pageUrl);
    if (onlyCompare) {
      await checks.compareAlone();
      continue;
    }
    await checks.dialogues('one-file');
    await checks.linkFromDisk();
    await checks.drawings();
    await checks.compareAlone();
    await check('nothing is fetched', async () => {
      const fetched = await b.evaluate(() =>
        performance
          .getEntriesByType('resource')
          .map((r) => r.name)
          .filter((name) => !name.startsWith('data:')),
      );
      assert.deepEqual(fetched, []);
      await b.screenshot(join(screenshots, `${engine}-one-file.png`));
    });
  } finally {
    await b.close();
  }
}

const pythonServer = await serve('http.server', site);
const busybox = await serve('busybox', site);
const proxied = await proxy(pythonServer.url);
for (const engine of onlyScreens ? [] : chosen) {
  prefix = `${engine}: `;
  let b;
  try {
    b = await openBrowser(engine);
    browser = b;
  } catch (error) {
    failures.push(`${engine}: the browser`);
    console.log(`FAIL ${engine}: the browser did not start\n${error.stack ?? error}`);
    continue;
  }
  try {
    const checks = checksFor(b, engine);
    pageUrl = pythonServer.url;
    await b.goto(pageUrl);
    await b.evaluate(() => {
      window.pageErrors = [];
      window.addEventListener('error', (e) => window.pageErrors.push(String(e.message)));
      window.addEventListener('unhandledrejection', (e) => window.pageErrors.push(String(e.reason)));
    });
    if (onlySteps) {
      await checks.steps();
      await checks.language('en-US');
    } else if (onlyPractise) {
      await checks.practise();
    } else if (onlyCompare) {
      await checks.compare();
    } else {
      await checks.all();
    }
    await check('no errors in the page', async () => {
      assert.deepEqual(await b.evaluate(() => window.pageErrors ?? []), []);
    });
    if (onlySteps || onlyPractise || onlyCompare) {
      continue;
    }
    pageUrl = busybox.url;
    prefix = `${engine}, busybox httpd: `;
    await b.goto(pageUrl);
    await checks.dialogues('busybox');
    await checks.drawings();
    prefix = `${engine}: `;
    await checks.failures(proxied);
    // Where the browser will not load modules from the disk (chromium, WebKit), the page says how
    // to serve it; where it will (Firefox), the page runs. Never a blank page.
    await check('opened from the disk, the page runs or says how to serve it', async () => {
      await b.goto(pathToFileURL(join(site, 'index.html')).href);
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const opened = await b.evaluate(() => ({
        hint: document.getElementById('serve-hint')?.textContent ?? '',
        hintShown: (document.getElementById('serve-hint')?.getBoundingClientRect().height ?? 0) > 0,
        screen: window.pageState ? window.pageState().screen : null,
      }));
      if (opened.screen === null) {
        assert.match(opened.hint, /web server/);
        assert.ok(opened.hintShown, 'the hint is visible');
      } else {
        assert.equal(opened.screen, 'Indique o numero de nos a ler (0=fim): ');
      }
    });
  } finally {
    await b.close();
  }
}
// The page under a browser that asks for Portuguese first.
for (const engine of onlyPractise || onlyCompare ? [] : chosen) {
  prefix = `${engine}, pt-BR: `;
  let b;
  try {
    b = await openBrowser(engine, { locale: 'pt-BR' });
    browser = b;
  } catch (error) {
    failures.push(`${prefix}the browser`);
    console.log(`FAIL ${prefix}the browser did not start\n${error.stack ?? error}`);
    continue;
  }
  try {
    pageUrl = pythonServer.url;
    const checks = checksFor(b, engine);
    if (!onlyScreens) {
      await checks.language('pt-BR');
    }
    await checks.screens();
  } finally {
    await b.close();
  }
}
await proxied.stop();
pythonServer.stop();
busybox.stop();
console.log(failures.length === 0 ? 'all page tests passed' : `${failures.length} page test(s) failed`);
process.exitCode = failures.length === 0 ? 0 : 1;
