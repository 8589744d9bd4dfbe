// The page's parts that need no browser, as the page has them in build/web (its prompts are made
// at build time): the line discipline of the console, the listing read into a tree, the drawing's
// layout. Run with `node --test tests/web/` after `cmake --workflow --preset web`.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { nativeOutput } from './students.mjs';
import { expectedShape } from './expected_shape.mjs';

const page = process.env.PAGE_DIR ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'web');
const load = (file) => import(pathToFileURL(join(page, file)).href);
const { withoutUnseen } = await load('console/console_text.js');
const { TypedInput } = await load('run/typed_input.js');
const { WAIT } = await load('run/wasi_calls.js');
const { ListingReader } = await load('dialogue/listing.js');
const { shapeOf } = await load('tree/shape.js');
const { labelOf } = await load('tree/labels.js');
const layoutModule = await load('tree/layout.js');
const { layoutTree, mostDrawn } = layoutModule;
const { svgOf } = await load('tree/drawing.js');
const { levelsNote } = await load('tree/tree_text.js');
const { wordsFor } = await load('words.js');
const { scaleFor, steppedScale, leastScale, mostScale, wheelScale, wholeIn, zoomNote } =
  await load('steps/tree_zoom.js');

const endOfInputControl = Symbol('the End of input control');

// xterm.js itself, as the page has it, on no page: Node gives it the little of a browser it asks for.
globalThis.window ??= globalThis;
globalThis.self ??= globalThis;
globalThis.navigator ??= /** @type {any} */ ({ userAgent: 'Node.js', platform: 'Linux' });
const { Terminal } = await load('xterm/xterm.js');
const { ConsoleScreen, terminalOptions } = await load('console/console_screen.js');
const consoleOf = (columns = 80, { rows = 24, scrollback = 1000 } = {}) =>
  new ConsoleScreen(new Terminal({ ...terminalOptions, cols: columns, rows, scrollback }));
// The console's rows as lines, wrapped rows apart, once it has shown all it was given.
async function rowsOf(screen) {
  await screen.shown();
  const buffer = screen.terminal.buffer.active;
  return Array.from({ length: buffer.length }, (_, i) => buffer.getLine(i).translateToString(true).trimEnd())
    .join('\n')
    .replace(/\n+$/, '');
}

// A console of `columns` columns with `prompt` shown; `keys` typed (each string one event, or the
// End of input control, or a number: the console resized to that many columns); what the program
// reads, line by line, and the console's rows as the echo leaves them.
async function typed(keys, { prompt = 'P: ', columns = 80 } = {}) {
  const screen = consoleOf(columns);
  screen.write(prompt);
  const input = new TypedInput(screen);
  const read = [];
  for (const k of keys) {
    if (k === endOfInputControl) {
      input.endInput();
    } else if (typeof k === 'number') {
      await screen.shown();
      screen.terminal.resize(k, screen.terminal.rows);
    } else {
      input.keys(k);
    }
    for (;;) {
      const bytes = input.take(1 << 16);
      if (bytes === WAIT) {
        if (!input.screenDue) {
          break;
        }
        await input.arrival(); // the key waits for the console to show what came before it
        continue;
      }
      read.push(new TextDecoder().decode(bytes));
      if (bytes.length === 0) {
        break;
      }
    }
  }
  return { read, screen: await rowsOf(screen) };
}

test('the keys reach the program as at a terminal, and the screen shows what it reads', async () => {
  const cases = [
    { name: 'a line', keys: ['1', '2', '\r'], read: ['12\n'], screen: 'P: 12' },
    { name: 'Tab then Backspace', keys: ['1', '\t', '7', '\x7f', '\x7f', '4', '\r'], read: ['14\n'], screen: 'P: 14' },
    { name: 'a tab reaches the program', keys: ['\t', 'x', '\r'], read: ['\tx\n'], screen: 'P:      x' },
    {
      name: 'arrows and F1 to F4 type nothing',
      keys: ['\x1b[A', '\x1bOP', '\x1bOQ', '\x1bOR', '\x1bOS', '\x1b[15~', '5', '\r'],
      read: ['5\n'],
      screen: 'P: 5',
    },
    { name: 'Ctrl-D on an empty line ends the input', keys: ['\x04'], read: [''], screen: 'P:' },
    { name: 'Ctrl-D after text sends it', keys: ['7', '\x04'], read: ['7'], screen: 'P: 7' },
    { name: 'Ctrl-Z sends byte 26', keys: ['7', '\x1a'], read: ['7\x1a'], screen: 'P: 7^Z' },
    { name: 'Backspace on an empty line', keys: ['\x7f', '3', '\r'], read: ['3\n'], screen: 'P: 3' },
    // How wide each character is drawn, and where the cursor stands, is the console's own say.
    { name: 'a wide character', keys: ['\u4e2d', '\x7f', 'a', '\r'], read: ['a\n'], screen: 'P: a' },
    {
      name: 'Greek, Cyrillic and Hebrew letters, a column each',
      keys: ['\u03b1', '\u0416', '\u05e9', '\t', 'x', '\r'],
      read: ['\u03b1\u0416\u05e9\tx\n'],
      screen: 'P: \u03b1\u0416\u05e9  x',
    },
    {
      name: 'an emoji',
      keys: ['\u{1f680}', '\t', 'x', '\x7f', '\x7f', '\x7f', 'y', '\r'],
      read: ['y\n'],
      screen: 'P: y',
    },
    { name: 'a combining mark', keys: ['e', '\u0301', '\x7f', 'x', '\r'], read: ['ex\n'], screen: 'P: ex' },
    { name: 'a combining mark on the prompt', keys: ['\u0301', '\x7f', '\r'], read: ['\n'], screen: 'P:' },
    // Enter as a phone's keyboard or an input method may send it: CR LF, one Enter, even in two events.
    { name: 'CR LF is one Enter', keys: ['1\r\n2\r\n'], read: ['1\n', '2\n'], screen: 'P: 1' },
    { name: 'CR, then LF', keys: ['1', '\r', '\n', '2', '\n'], read: ['1\n', '2\n'], screen: 'P: 1' },
    { name: 'LF alone is Enter', keys: ['3\n\n'], read: ['3\n', '\n'], screen: 'P: 3' },
    // The End of input control: the line being typed, then the end, in one press.
    { name: 'End of input after text', keys: ['7', endOfInputControl], read: ['7\n', ''], screen: 'P: 7' },
    { name: 'End of input on an empty line', keys: [endOfInputControl], read: [''], screen: 'P:' },
  ];
  for (const c of cases) {
    const { read, screen } = await typed(c.keys);
    assert.deepEqual(read, c.read, c.name);
    assert.equal(screen.split('\n')[0], c.screen, c.name);
  }
});

test('Backspace across a wrapped row, and after the console reflowed it, erases what the screen shows', async () => {
  const keys = [...'abcdefghij', '\x7f', '\x7f', '\x7f', 'X', '\r'];
  const { read, screen } = await typed(keys, { columns: 8 });
  assert.deepEqual(read, ['abcdefgX\n']);
  assert.equal(screen, 'P: abcde\nfgX');
  // Narrowed, then widened, while the line is typed: the console moves its rows, and Backspace
  // goes where the line now stands.
  for (const widths of [
    [8, 5],
    [8, 20],
    [20, 6, 11],
  ]) {
    const [first, ...then] = widths;
    const resized = await typed([...'abcdefghij', ...then, '\x7f', '\x7f', '\t', 'X', '\r'], { columns: first });
    assert.deepEqual(resized.read, ['abcdefgh\tX\n'], `${widths}`);
    assert.equal(resized.screen.replace(/[ \n]/g, ''), 'P:abcdefghX', `${widths}: nothing left over, nothing lost`);
  }
});

test('a paste is read a line at a time, each line echoed when it is read', async () => {
  const screen = consoleOf(80);
  const input = new TypedInput(screen);
  input.keys('3\r5\r7\r');
  for (const prompt of ['A: ', 'B: ', 'C: ']) {
    screen.write(prompt);
    assert.notEqual(input.take(100), WAIT);
  }
  assert.equal(await rowsOf(screen), 'A: 3\nB: 5\nC: 7');
  assert.equal(input.take(100), WAIT, 'nothing more was sent');
});

test('after the program, keys are neither taken nor echoed', async () => {
  const screen = consoleOf(80);
  const input = new TypedInput(screen);
  input.close();
  input.keys('9\r');
  assert.equal(input.take(10), WAIT);
  assert.equal(await rowsOf(screen), '');
});

test('a listing read into a tree: parents and sides as the depths say', () => {
  const listings = [[0], [1, 0], [0, 1], [1, 0, 1], [2, 1, 2, 0, 2, 1, 2], [1, 2, 0, 2, 1, 3, 2]];
  for (const depths of listings) {
    const shape = shapeOf(depths.map((depth) => ({ depth })));
    const expected = expectedShape(depths);
    assert.deepEqual(shape.parent, expected.parent, String(depths));
    for (let i = 0; i < depths.length; i++) {
      const side = shape.parent[i] < 0 ? null : shape.left[shape.parent[i]] === i ? 'left' : 'right';
      assert.equal(side, expected.side[i], `${depths}: node ${i}`);
      assert.equal(shape.depth[i], depths[i], `${depths}: depth of node ${i}`);
    }
  }
});

test('listings are found in the output however it is cut', () => {
  const output =
    'Indique o numero de nos a ler (<enter>=fim): Forneca o no 1: Forneca o no 2: ' +
    ' 5 com 1 ocorrencia(s)\n8 com 2 ocorrencia(s)\n' +
    'Forneca o no a remover (<enter> para encerrar): 8 com 2 ocorrencia(s)\n' +
    'Forneca o no a remover (<enter> para encerrar): ' +
    'Forneca o no a remover (<enter> para encerrar): ';
  for (const size of [1, 3, 7, output.length]) {
    const found = [];
    const reader = new ListingReader('avl', (nodes) => found.push(nodes.map((n) => labelOf(n, 'avl'))));
    for (let i = 0; i < output.length; i += size) {
      reader.add(output.slice(i, i + size));
    }
    reader.end();
    assert.deepEqual(found, [['5', '8 \u00d72'], ['8 \u00d72'], []], `in pieces of ${size}`);
  }
});

test('the drawing gives every label room of its own, and draws up to 1,023 nodes whole', () => {
  const measure = (text) => 8.4 * Array.from(text).length;
  const balanced = (count) => {
    const nodes = [];
    const fill = (from, to, depth) => {
      if (from < to) {
        const middle = Math.floor((from + to) / 2);
        fill(from, middle, depth + 1);
        nodes.push({ depth, key: String(-2147483648 + middle), count: 1000 });
        fill(middle + 1, to, depth + 1);
      }
    };
    fill(0, count, 0);
    return nodes;
  };
  for (const count of [1, 31, 1023, 1024]) {
    const nodes = balanced(count);
    const layout = layoutTree(nodes, 'avl', measure);
    const svg = svgOf(layout);
    const boxes = [...svg.matchAll(/<rect x="([-\d.]+)" y="[-\d.]+" width="([\d.]+)"/g)].map((m) => ({
      from: Number(m[1]),
      to: Number(m[1]) + Number(m[2]),
    }));
    const labels = [...svg.matchAll(/<text[^>]*>([^<]*)</g)].map((m) => m[1]);
    assert.equal(boxes.length, Math.min(count, count > mostDrawn ? 1023 : count), `${count} nodes`);
    for (let i = 0; i < boxes.length; i++) {
      assert.ok(
        boxes[i].to - boxes[i].from >= measure(labels[i].replace('&amp;', '&')) + 16,
        `${count}: label ${i} fits`,
      );
      if (i > 0) {
        assert.ok(boxes[i - 1].to < boxes[i].from, `${count}: nodes ${i - 1} and ${i} apart`);
      }
    }
    assert.equal(
      levelsNote(nodes, layout, wordsFor('en')) !== '',
      count > mostDrawn,
      `${count}: whether the drawing says it left levels out`,
    );
  }
});

test('the tree is sized to its box: whole where its labels keep 12 px, else at its own size; the reader zooms within limits', () => {
  const least = 12 / 14;
  assert.equal(leastScale, least);
  const room = { width: 500, height: 300 };
  // [the reader's choice, the drawing's size, the scale expected]
  const cases = [
    ['auto', { width: 300, height: 120 }, 1], // fits: never enlarged
    ['auto', { width: 550, height: 120 }, 500 / 550], // shrunk to fit, labels over 12 px
    ['auto', { width: 500 / least, height: 120 }, least], // shrunk to labels of 12 px exactly
    ['auto', { width: 600, height: 120 }, 1], // labels would go under 12 px: its own size, scrolled
    ['auto', { width: 300, height: 340 }, 300 / 340], // too tall, by a little
    ['auto', { width: 300, height: 400 }, 1], // too tall, by much
    ['fit', { width: 5000, height: 600 }, 0.1], // whole, whatever its labels
    ['fit', { width: 100, height: 60 }, 5], // a small tree enlarged to fill the box, up to the most
    [0.5, { width: 300, height: 120 }, least], // the reader's own, within the limits
    [1.7, { width: 3000, height: 120 }, 1.7],
    [9, { width: 300, height: 120 }, mostScale],
  ];
  for (const [choice, size, expected] of cases) {
    const scale = scaleFor(choice, size, room);
    assert.ok(
      Math.abs(scale - Math.min(expected, mostScale)) < 1e-9,
      `${choice}, ${size.width}×${size.height}: ${scale}`,
    );
  }
  // The buttons' steps: in and out from any scale, never past the limits.
  assert.equal(steppedScale(1, 1), 1.25);
  assert.equal(steppedScale(1, -1), least);
  assert.equal(steppedScale(0.1, 1), least);
  assert.equal(steppedScale(0.95, -1), least);
  assert.equal(steppedScale(0.95, 1), 1);
  assert.equal(steppedScale(least, -1), least);
  assert.equal(steppedScale(mostScale, 1), mostScale);
  assert.equal(steppedScale(1.3, 1), 1.5);
});

test("the zoom's note: labels of 12 px exactly are not under 12; a wheel's lines are lines, not pixels", async () => {
  const words = (await load('words.js')).wordsFor('en');
  // [the scale, whether the tree is whole in its box at it, the note]
  const cases = [
    [leastScale, true, words.zoomWhole(86)],
    [leastScale - 0.01, true, words.zoomSmall(85, 11.9, 12)],
    // Zoomed out by hand, a tree far wider than its box: not whole, whatever the scale.
    [leastScale, false, words.zoom(86)],
    [1, true, words.zoom(100)],
    [2, false, words.zoom(200)],
  ];
  for (const [scale, whole, note] of cases) {
    assert.equal(zoomNote(scale, whole, words), note, `${scale}, ${whole ? 'whole' : 'not whole'}`);
  }
  const room = { width: 500, height: 400 };
  assert.equal(wholeIn({ width: 3000, height: 300 }, leastScale, room), false);
  assert.equal(wholeIn({ width: 580, height: 300 }, leastScale, room), true);
  // A notch of Firefox's wheel, 3 lines, zooms as 48 pixels of another's; a page as 400 pixels.
  assert.ok(Math.abs(wheelScale(1, 3, 1) - wheelScale(1, 48, 0)) < 1e-12);
  assert.ok(Math.abs(wheelScale(1, 1, 2) - wheelScale(1, 400, 0)) < 1e-12);
  assert.ok(wheelScale(1, -48, 0) > 1 && wheelScale(1, 48, 0) < 1, 'up zooms in, down out');
});

test("a rotation's name under a node stays within the drawing; each node's side is the side it is drawn on", () => {
  const measure = (text) => 8.4 * Array.from(text).length;
  const { noteSize, labelSize } = layoutModule;
  // 1 .. 7 as a complete tree; a long note under the leftmost node, the root and the rightmost.
  const nodes = [2, 1, 2, 0, 2, 1, 2].map((depth, i) => ({ depth, key: String(i + 1), count: 1 }));
  const note = 'double rotation right-left';
  for (const at of ['1', '4', '7']) {
    const layout = layoutTree(nodes, 'avl', measure, { notes: new Map([[at, note]]) });
    const place = layout.places.find((p) => p.id === at);
    const half = (measure(note) * noteSize) / labelSize / 2;
    assert.ok(place.x - half >= 0, `under ${at}: not cut on the left (${place.x - half})`);
    assert.ok(place.x + half <= layout.width, `under ${at}: not cut on the right`);
  }
  const { places } = layoutTree(nodes, 'avl', measure);
  for (const place of places.filter((p) => p.parent >= 0)) {
    const parent = places[place.parent];
    assert.equal(place.side, place.x < parent.x ? 'left' : 'right', `${place.id} under ${parent.id}`);
  }
});

test('the layout gives each empty child place, between the nodes beside it, and room for it when asked', () => {
  const measure = (text) => 8.4 * Array.from(text).length;
  const listings = [[], [0], [1, 0], [0, 1], [1, 0, 1], [2, 1, 2, 0, 2, 1, 2], [1, 2, 0, 2, 1, 3, 2]];
  for (const depths of listings) {
    const nodes = depths.map((depth, i) => ({ depth, key: String(i * 10), count: 1 }));
    const what = `[${depths}]`;
    for (const slotWidth of [0, 28]) {
      const layout = layoutTree(nodes, 'avl', measure, { slotWidth });
      // n nodes leave n + 1 empty places, one between each two nodes side by side.
      assert.equal(layout.slots.length, nodes.length + 1, what);
      const shape = shapeOf(nodes);
      for (const [j, slot] of layout.slots.entries()) {
        if (nodes.length === 0) {
          assert.deepEqual([slot.parent, slot.side], [-1, null], 'the empty tree: its root');
          continue;
        }
        const child = slot.side === 'left' ? shape.left[slot.parent] : shape.right[slot.parent];
        assert.equal(child, -1, `${what}: place ${j} is empty`);
        assert.equal(slot.y, layout.places[slot.parent].y + 60, `${what}: place ${j} a level below its parent`);
        const before = layout.places[j - 1];
        const after = layout.places[j];
        assert.ok(
          !before || before.x + before.width / 2 <= slot.x - slotWidth / 2,
          `${what}: place ${j} after node ${j - 1}`,
        );
        assert.ok(
          !after || slot.x + slotWidth / 2 <= after.x - after.width / 2,
          `${what}: place ${j} before node ${j}`,
        );
        if (slotWidth > 0) {
          assert.ok(
            slot.y + 14 <= layout.height && slot.x + slotWidth / 2 <= layout.width,
            `${what}: place ${j} inside`,
          );
        }
      }
    }
    // Without room for the places, the nodes stand where they stood.
    const plain = layoutTree(nodes, 'avl', measure);
    const roomy = layoutTree(nodes, 'avl', measure, { slotWidth: 28 });
    assert.ok(roomy.width >= plain.width + 28 * (nodes.length + 1), `${what}: the room is given`);
  }
});

// The console's screen at the end of a whole session of `program` under the page's Session: the
// lines typed one by one, or the input given as a file's bytes.
async function sessionScreen(program, { typed: lines, given = null }) {
  const { readFileSync } = await import('node:fs');
  const { Session } = await load('run/session.js');
  const view = {
    screen: consoleOf(80),
    status: () => {},
    listing: () => {},
    restart: () => {},
  };
  const modules = { compiled: async (name) => WebAssembly.compile(readFileSync(join(page, `${name}.wasm`))) };
  const session = new Session(view, modules, wordsFor('en'));
  const running = session.start(program, given);
  for (const line of lines ?? []) {
    session.keys(`${line}\r`);
  }
  await running;
  await new Promise((resolve) => setTimeout(resolve, 0)); // the console takes what it is given in a microtask
  await view.screen.shown();
  // What the program wrote is shown and let go, but for its length and its end.
  assert.equal(session.run.output, null);
  assert.equal(session.run.errors, null);
  assert.ok(session.run.outputLength > 0 && session.run.outputTail.length <= 64);
  return view.screen.text();
}

test('a session given as a file shows what the same session typed shows, the count line included', async () => {
  const sessions = [
    { program: 'avl-count', lines: ['3', '1', '2', '3'] },
    { program: 'avl-insert-remove', lines: ['3', '1', '2', '3', '2', '9', ''] },
    { program: 'balanced-tree', lines: ['3', 'A', ' ', '\u00e7'] },
  ];
  for (const { program, lines } of sessions) {
    const typedScreen = await sessionScreen(program, { typed: lines });
    const given = new TextEncoder().encode(lines.map((line) => `${line}\n`).join(''));
    const givenScreen = await sessionScreen(program, { given });
    // The last line says how the run ended; a file's run ends its last line itself.
    const dialogue = (text) => text.split('\n').slice(0, -1).join('\n').replace(/\n+$/, '');
    assert.equal(dialogue(givenScreen), dialogue(typedScreen), program);
    assert.match(givenScreen, /^\S.*: 3\n/, `${program}: the count after its prompt on the first line`);
  }
  // Windows line ends in the file change nothing on the screen.
  const crlf = new TextEncoder().encode('2\r\n7\r\n5\r\n');
  assert.equal(
    (await sessionScreen('avl-count', { given: crlf })).split('\n').slice(0, 3).join('\n'),
    'Indique o numero de nos a ler (0=fim): 2\nForneca o no 1: 7\nForneca o no 2: 5',
  );
});

test('Ctrl-C while the program loads stops it from starting; Enter after the end restarts as the page does', async () => {
  const { readFileSync } = await import('node:fs');
  const { Session } = await load('run/session.js');
  let release;
  const loading = new Promise((resolve) => {
    release = resolve;
  });
  const modules = {
    compiled: async (name) => {
      await loading;
      return WebAssembly.compile(readFileSync(join(page, `${name}.wasm`)));
    },
  };
  const restarted = [];
  const view = {
    screen: consoleOf(80),
    status: () => {},
    listing: () => {},
    restart: (name) => restarted.push(name),
  };
  const session = new Session(view, modules, wordsFor('en'));
  const running = session.start('avl-count');
  session.keys('\x03');
  release();
  await running;
  await new Promise((resolve) => setTimeout(resolve, 50));
  const shown = await rowsOf(view.screen);
  assert.match(shown, /\^C.*avl-count interrupted by Ctrl-C: status 130/s);
  assert.doesNotMatch(shown, /Indique/, 'the program never started, so never cleared what was said');
  assert.equal(session.run.exitStatus, 130);
  session.keys('\r');
  assert.deepEqual(restarted, ['avl-count'], 'Enter after the end takes the page’s own way to start');
});

test('a drawing saved as PNG keeps its labels legible, or is not made', async () => {
  const { pngScale, smallestLabel } = await load('browser/save_and_copy.js');
  const measure = (text) => 8.4 * Array.from(text).length;
  const made = [];
  for (const count of [3, 31, 127, 255, 511, 1023]) {
    const nodes = Array.from({ length: count }, (_, i) => ({ depth: 0, key: String(-2147483648 + i), count: 1 }));
    // A perfectly balanced shape: each node's depth from its place in order.
    const depthOf = (i, from, to, depth) => {
      const middle = Math.floor((from + to) / 2);
      return i === middle
        ? depth
        : i < middle
          ? depthOf(i, from, middle, depth + 1)
          : depthOf(i, middle + 1, to, depth + 1);
    };
    nodes.forEach((node, i) => {
      node.depth = depthOf(i, 0, count, 0);
    });
    const { width, height } = layoutTree(nodes, 'avl', measure);
    const scale = pngScale(width, height);
    if (scale !== null) {
      assert.ok(14 * scale >= smallestLabel, `${count} nodes: labels ${14 * scale} px`);
      assert.ok(width * scale <= 16000 && height * scale <= 16000 && width * height * scale * scale <= 16777216);
      made.push(count);
    }
  }
  assert.deepEqual(made, [3, 31, 127], 'a class-size tree is saved; the largest are said to be too large');
});

test('a descriptor refuses the calls it does not give, and the program says so', async () => {
  const { readFileSync } = await import('node:fs');
  const { Descriptor } = await load('run/wasi_calls.js');
  const { runProgram } = await load('run/run_loop.js');
  const module = await WebAssembly.compile(readFileSync(join(page, 'avl-count.wasm')));
  class Keys extends Descriptor {
    read() {
      return new TextEncoder().encode('1\n5\n');
    }
  }
  class Kept extends Descriptor {
    text = '';
    write(bytes) {
      this.text += new TextDecoder().decode(bytes);
      return 0;
    }
  }
  // Standard input or output left as a bare descriptor: neither read nor written.
  for (const [input, output, message] of [
    [new Descriptor(), new Kept(), 'erro de leitura\n'],
    [new Keys(), new Descriptor(), 'erro de escrita\n'],
  ]) {
    const errors = new Kept();
    const status = await runProgram(module, { name: 'avl-count', descriptors: [input, output, errors], sliceMs: 50 })
      .finished;
    assert.notEqual(status, 0, errors.text);
    assert.equal(errors.text, message);
  }
});

test('what would scroll out of sight unseen is not handed to the console; what it keeps is the same', async () => {
  const keep = 50;
  const lines = (from, count, width = 6) =>
    Array.from({ length: count }, (_, i) => `${from + i}`.padStart(width, '.') + '\n').join('');
  const cases = [
    { text: `Prompt: ${lines(0, 400)}Prompt: `, dropped: true },
    { text: `${lines(0, 30)}`, dropped: false },
    // Rows wrapped: more rows than line ends.
    { text: `${lines(0, 300, 25)}end`, dropped: true },
    // An escape sequence keeps all from the line it is on, if that line would be dropped.
    { text: `\x1b[2m${lines(0, 300)}\x1b[0m`, dropped: false },
    { text: `A: ${lines(0, 100)}\x1b[2m[x]\x1b[0m\n${lines(100, 200)}`, dropped: true, keptFrom: '\n\x1b[2m[x]' },
    { text: `A: ${lines(0, 200)}\x1b[2m[x]\x1b[0m\n${lines(200, 10)}`, dropped: true },
  ];
  for (const { text, dropped, keptFrom } of cases) {
    const shown = withoutUnseen(text, keep);
    assert.equal(shown.length < text.length, dropped, JSON.stringify(text.slice(0, 20)));
    if (keptFrom) {
      assert.ok(shown.startsWith(keptFrom), JSON.stringify(shown.slice(0, 20)));
    }
    // On a console of 20 columns that keeps `keep` rows, the same rows, in the same place, and the
    // cursor where it would be.
    const last = async (t) => {
      const screen = consoleOf(20, { rows: 10, scrollback: keep - 10 });
      screen.write(`Before: ${t}|`);
      return rowsOf(screen);
    };
    assert.deepEqual(await last(shown), await last(text));
  }
});

test('an input with nothing to give has the program wait, and wakes it with the next key', async () => {
  const input = new TypedInput(consoleOf(80));
  assert.equal(input.take(10), WAIT);
  let woken = false;
  input.arrival().then(() => {
    woken = true;
  });
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(woken, false, 'a read with nothing to give is not tried again at once');
  input.keys('4');
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(woken, true);
});

test('a line taken in parts of any size gives each byte once, and what was read is kept whole', async () => {
  const { GivenInput } = await load('run/given_input.js');
  const { BytesRead } = await load('run/bytes_read.js');
  const line = `${'7'.repeat(600)}\u00e7\u{1f680}${'x'.repeat(1500)}`;
  const bytes = new TextEncoder().encode(`${line}\n2\n`);
  for (const size of [1, 3, 511, 512, 513, 4096]) {
    const typedIn = new TypedInput(consoleOf(80));
    typedIn.keys(`${line}\r2\r`);
    const givenIn = new GivenInput(bytes, () => {});
    for (const input of [typedIn, givenIn]) {
      const read = new BytesRead();
      for (let part = input.take(size); part !== WAIT && part.length > 0; part = input.take(size)) {
        assert.ok(part.length <= size);
        read.append(part);
      }
      assert.deepEqual(read.bytes(), bytes, `in parts of ${size}`);
    }
  }
});

// avl-count compiled, run with `input` as its standard input and its output dropped; `input`
// gives a line a read with `lines`, else as much as is asked.
const { Descriptor } = await load('run/wasi_calls.js');
const { runProgram } = await load('run/run_loop.js');
const avlCount = WebAssembly.compile(readFileSync(join(page, 'avl-count.wasm')));
class Keys extends Descriptor {
  constructor(count, { lines = false } = {}) {
    super();
    this.bytes = new TextEncoder().encode(`${count}\n${Array.from({ length: count }, (_, i) => i).join('\n')}\n`);
    this.at = 0;
    this.lines = lines;
  }

  read(size) {
    const end = this.lines ? this.bytes.indexOf(10, this.at) + 1 || this.bytes.length : this.bytes.length;
    const part = this.bytes.subarray(this.at, Math.min(this.at + size, end));
    this.at += part.length;
    return part;
  }
}
class Dropped extends Descriptor {
  write() {
    return 0;
  }
}
const runAvlCount = async (input, sliceMs) =>
  runProgram(await avlCount, { name: 'avl-count', descriptors: [input, new Dropped(), new Dropped()], sliceMs });

test('a long run gives the page its turn between slices', async () => {
  let turns = 0;
  const timer = setInterval(() => turns++, 1);
  const started = performance.now();
  const status = await (await runAvlCount(new Keys(200000), 5)).finished;
  const ms = performance.now() - started;
  clearInterval(timer);
  assert.equal(status, 0);
  assert.ok(turns >= Math.min(5, ms / 20), `${turns} turns of the page in ${ms.toFixed(0)} ms`);
});

test('a slice ends by its own clock: a long paste is suspended about once a slice, not at every read', async () => {
  // A line a read, as a paste comes: many reads a slice.
  const sliceMs = 10;
  const started = performance.now();
  const run = await runAvlCount(new Keys(100000, { lines: true }), sliceMs);
  assert.equal(await run.finished, 0);
  const ms = performance.now() - started;
  assert.ok(run.suspensions() <= ms / sliceMs + 2, `${run.suspensions()} suspensions in ${ms.toFixed(0)} ms`);
});

test('a read with nothing to give waits for input, not for the next task: an idle program reads once', async () => {
  class Later extends Descriptor {
    reads = 0;
    given = null;
    arrived = null;
    read() {
      this.reads++;
      if (this.given === null) {
        return WAIT;
      }
      const part = this.given;
      this.given = new Uint8Array(0);
      return part;
    }
    arrival() {
      return new Promise((resolve) => {
        this.arrived = resolve;
      });
    }
    give(text) {
      this.given = new TextEncoder().encode(text);
      this.arrived?.();
    }
  }
  const input = new Later();
  const run = await runAvlCount(input, 5);
  await new Promise((resolve) => setTimeout(resolve, 50));
  const idleReads = input.reads;
  input.give('0\n');
  assert.equal(await run.finished, 0);
  assert.equal(idleReads, 1, 'read once, then suspended until input comes');
});

test('the console shows all it is given, however long, and its text joins the rows a line wrapped onto', async () => {
  const screen = consoleOf(20, { rows: 5, scrollback: 5000 });
  const lines = Array.from({ length: 3000 }, (_, i) => `line ${i} ${'\u00e7'.repeat(i % 30)}`);
  // Half in one piece of output, half in many small ones.
  screen.write(lines.slice(0, 1500).join('\n') + '\n');
  for (let i = 1500; i < lines.length; i += 7) {
    screen.write(lines.slice(i, i + 7).join('\n') + (i + 7 < lines.length ? '\n' : ''));
  }
  await screen.shown();
  assert.ok(lines.join('\n').length > 4 * 16 * 1024, 'the text spans many pieces');
  assert.equal(screen.text(), lines.join('\n'));
});

test("a balanced tree's values: any character of the line, a blank, a letter of several bytes, an emoji", () => {
  const found = [];
  const reader = new ListingReader('balanced', (nodes) => found.push(nodes.map((n) => `${n.depth}:${n.key}`)));
  reader.add('Indique o numero de nos a ler (0=fim): ');
  reader.add(' \u{1f680}\n\u00e7\n  \n');
  reader.end();
  assert.deepEqual(found, [['1:\u{1f680}', '0:\u00e7', '1: ']]);
});

test("the page's words: the same in both languages, each said, and every word the page names there", async () => {
  const { readFileSync } = await import('node:fs');
  const [en, pt] = [wordsFor('en'), wordsFor('pt-BR')];
  const shape = (words) =>
    Object.entries(words)
      .map(([key, value]) => (typeof value === 'object' ? `${key}{${shape(value)}}` : `${key}:${typeof value}`))
      .sort()
      .join(',');
  assert.equal(shape(en), shape(pt));
  for (const words of [en, pt]) {
    for (const [key, value] of Object.entries(words.static)) {
      assert.ok(typeof value === 'string' && value.trim() !== '', `${words.lang}: ${key}`);
    }
  }
  const html = readFileSync(join(page, 'index.html'), 'utf8');
  for (const [, key] of html.matchAll(/data-w(?:-label)?="([^"]+)"/g)) {
    assert.ok(en.static[key] && pt.static[key], `index.html names the word ${key}`);
  }
});

test('the parts of a dialogue: removals numbered from 1, as the prompts count them, the way back up from the node above the one that left', async () => {
  const { partsOf } = await load('dialogue/listing.js');
  const { unlinkedTree } = await load('tree/explain.js');
  const { singleForDoubleTree } = await load('compare/fault_models.js');
  const output = new TextDecoder().decode(nativeOutput('avl-insert-remove', '3\n2\n1\n3\n1\n9\n\n'));
  assert.deepEqual(
    partsOf(output, 'avl')
      .filter((p) => p.kind === 'removal')
      .map((p) => p.number),
    [1, 2, 3],
  );
  // 20 over 10 and 30, 30 over 25: a leaf leaves (the way up from 30), a node with two children
  // takes its predecessor's key (the way up from where the predecessor was).
  const tree = [
    { key: '10', count: 1, depth: 1 },
    { key: '20', count: 1, depth: 0 },
    { key: '25', count: 1, depth: 2 },
    { key: '30', count: 1, depth: 1 },
  ];
  assert.equal(unlinkedTree(tree, '25').above, '30');
  assert.equal(unlinkedTree(tree, '20').above, '10');
  assert.equal(unlinkedTree(tree, '10').above, '20');
  // The model of a single rotation where a double is due keeps a repeated key's count.
  assert.deepEqual(
    singleForDoubleTree(['2', '2', '1', '3']).map((n) => `${n.key}:${n.count}`),
    ['1:1', '2:2', '3:1'],
  );
});

test('every listener a part of the page adds, given back by its dispose', async () => {
  const { Listeners } = await load('browser/listeners.js');
  const { TreeZoom } = await load('steps/tree_zoom.js');
  const { PracticeDrawing } = await load('exercise/practice_drawing.js');
  const words = wordsFor('en');
  let live = 0;
  class Element extends EventTarget {
    textContent = '';
    addEventListener(...args) {
      live++;
      super.addEventListener(...args);
    }
    removeEventListener(...args) {
      live--;
      super.removeEventListener(...args);
    }
    setAttribute() {}
  }
  const element = () => new Element();
  const zoom = new TreeZoom(
    element(),
    { zoomIn: element(), zoomOut: element(), fit: element(), note: element() },
    words,
  );
  assert.ok(live > 0);
  zoom.dispose();
  assert.equal(live, 0, "the zoom's");
  const names = ['drawing', 'walk', 'zoomIn', 'zoomOut', 'zoomFit', 'zoomNote'];
  const drawing = new PracticeDrawing(Object.fromEntries(names.map((n) => [n, element()])), words, () => {});
  assert.ok(live > 0);
  drawing.dispose();
  assert.equal(live, 0, "the exercise's drawing's, and its zoom's");
  // xterm.js's events hand back disposables: disposed once, with the rest.
  const listeners = new Listeners();
  const terminalEvent = {
    disposed: 0,
    dispose() {
      this.disposed++;
    },
  };
  listeners.add(terminalEvent);
  listeners.on(element(), 'click', () => {});
  listeners.dispose();
  listeners.dispose();
  assert.deepEqual([terminalEvent.disposed, live], [1, 0]);
});
