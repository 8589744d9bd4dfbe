// The page's reading of a session's steps, with no browser: what changed between two trees (held
// against trees the native programs print), the order in which the perfectly balanced tree is
// filled, the numbers shown on nodes, and the link's fragment. Run after the web and test builds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const load = (file) => import(pathToFileURL(join(page, file)).href);
const { changesBetween, filledUpTo, preorderOf } = await load('tree/changes.js');
const { heightsOf, rotated, unlinkedTree, withLeaf } = await load('tree/explain.js');
const { linkFragment, longestLinkInput, sessionOfFragment } = await load('dialogue/link.js');
const { describeStep } = await load('steps/captions.js');
const { wordsFor } = await load('words.js');
const { StepNavigator } = await load('steps/step_navigator.js');
const { Steps } = await load('steps/steps.js');
const { nativeListings, step } = await import('./native_listings.mjs');

test('what changed: the key, the count, the nodes moved and each rotation, at its node', () => {
  const none = { inserted: null, removed: null, raised: null, tookPlace: null, rotations: [] };
  const cases = [
    // Each rotation at the root, then deep down, under 25 in 50, 25, 75.
    { keys: [1, 2, 3], expect: { inserted: '3', rotations: [{ kind: 'left', at: '1' }] } },
    { keys: [3, 2, 1], expect: { inserted: '1', rotations: [{ kind: 'right', at: '3' }] } },
    { keys: [3, 1, 2], expect: { inserted: '2', rotations: [{ kind: 'left-right', at: '3' }] } },
    { keys: [1, 3, 2], expect: { inserted: '2', rotations: [{ kind: 'right-left', at: '1' }] } },
    { keys: [50, 25, 75, 10, 5], expect: { inserted: '5', rotations: [{ kind: 'right', at: '25' }] } },
    { keys: [50, 25, 75, 30, 40], expect: { inserted: '40', rotations: [{ kind: 'left', at: '25' }] } },
    { keys: [50, 25, 75, 10, 20], expect: { inserted: '20', rotations: [{ kind: 'left-right', at: '25' }] } },
    { keys: [50, 25, 75, 30, 27], expect: { inserted: '27', rotations: [{ kind: 'right-left', at: '25' }] } },
    { keys: [50, 25, 75, 30], expect: { inserted: '30', moved: [] } },
    { keys: [5, 3, 3], expect: { raised: '3', moved: [] } },
    // Removals: a leaf; a node with one child; one with two, whose predecessor takes its node, and
    // the node so taken then rotated; one that rotates; one that rotates twice on its way up; a key
    // that is not there.
    { keys: [2, 1, 3], removal: 3, expect: { removed: '3', moved: [] } },
    { keys: [2, 1, 3, 4], removal: 3, expect: { removed: '3', moved: ['4'] } },
    { keys: [2, 1, 3], removal: 2, expect: { removed: '2', tookPlace: '1', moved: [] } },
    {
      keys: [8, 15, 12, 17],
      removal: 12,
      expect: { removed: '12', tookPlace: '8', rotations: [{ kind: 'left', at: '8' }] },
    },
    { keys: [2, 1, 3, 4], removal: 1, expect: { removed: '1', rotations: [{ kind: 'left', at: '2' }] } },
    { keys: [2, 1, 4, 3, 5], removal: 1, expect: { removed: '1', rotations: [{ kind: 'left', at: '2' }] } },
    {
      keys: [4, 26, 1, 29, 19, 24, 27, 18, 10, 5, 3, 17],
      removal: 24,
      expect: {
        removed: '24',
        rotations: [
          { kind: 'right-left', at: '26' },
          { kind: 'left-right', at: '19' },
        ],
      },
    },
    { keys: [2, 1, 3], removal: 9, expect: { moved: [] } },
  ];
  for (const c of cases) {
    const [before, after] = step(c.keys, c.removal);
    const got = changesBetween(before, after);
    const what = `${c.keys}${c.removal === undefined ? '' : `, removing ${c.removal}`}`;
    for (const [field, value] of Object.entries({ ...none, ...c.expect })) {
      assert.deepEqual(got[field], value, `${what}: ${field}`);
    }
    // A rotation moves nodes; no rotation without them.
    assert.equal(got.moved.length > 0, got.rotations.length > 0 || (c.expect.moved ?? []).length > 0, `${what}: moved`);
  }
});

test('every order of five keys: a rotation is named exactly where the shape turned', () => {
  // For each insertion of every permutation of 1..5, the root-to-leaf parent links that reversed
  // (a node now under one of its former descendants) are the rotations, and each is named once.
  const permutations = (items) =>
    items.length <= 1
      ? [items]
      : items.flatMap((x, i) => permutations([...items.slice(0, i), ...items.slice(i + 1)]).map((p) => [x, ...p]));
  for (const order of permutations([1, 2, 3, 4, 5])) {
    const input = [5, ...order, ''].join('\n') + '\n';
    const trees = [[]];
    for (let k = 1; k <= 5; k++) {
      trees.push(nativeListings(order.slice(0, k))[0]);
    }
    for (let k = 1; k <= 5; k++) {
      const got = changesBetween(trees[k - 1], trees[k]);
      assert.equal(got.inserted, String(order[k - 1]), `${input}: key ${k}`);
      assert.ok(got.rotations.length <= 1, `${order}: at most one rotation an insertion`);
      assert.equal(
        got.rotations.length,
        got.moved.length > 0 ? 1 : 0,
        `${order}, key ${k}: nodes moved, so a rotation`,
      );
      // The rotation named, of its kind and at its node, turns the tree with the key put as a leaf
      // into the program's next tree.
      const turned = got.rotations.reduce((t, r) => rotated(t, r.kind, r.at), withLeaf(trees[k - 1], got.inserted));
      assert.deepEqual(turned, trees[k], `${order}, key ${k}: ${JSON.stringify(got.rotations)}`);
    }
    // Each key removed in turn: the rotations named, deepest first, turn the tree with the node
    // unlinked into the program's next tree.
    const removals = [...order].reverse().map(String);
    const listings = nativeListings(order.map(String), removals);
    removals.forEach((key, r) => {
      const got = changesBetween(listings[r], listings[r + 1]);
      const turned = got.rotations.reduce((t, x) => rotated(t, x.kind, x.at), unlinkedTree(listings[r], key).nodes);
      assert.deepEqual(turned, listings[r + 1], `${order}, removing ${key}: ${JSON.stringify(got.rotations)}`);
    });
  }
});

test('the balanced tree fills in pre-order: root, left subtree, right subtree', () => {
  const listing = (text) =>
    text.split(' ').map((item) => {
      const [depth, key] = item.split(':');
      return { depth: Number(depth), key, count: 1 };
    });
  const cases = [
    { nodes: '0:A', numbers: [1] },
    { nodes: '1:B 0:A', numbers: [2, 1] },
    { nodes: '2:C 1:B 0:A 1:D', numbers: [3, 2, 1, 4] },
    { nodes: '2:C 1:B 0:A 2:E 1:D', numbers: [3, 2, 1, 5, 4] },
    { nodes: '2:C 1:B 2:D 0:A 2:F 1:E 2:G', numbers: [3, 2, 4, 1, 6, 5, 7] },
  ];
  for (const c of cases) {
    const nodes = listing(c.nodes);
    assert.deepEqual(preorderOf(nodes), c.numbers, c.nodes);
  }
  const seven = listing('2:C 1:B 2:D 0:A 2:F 1:E 2:G');
  assert.deepEqual(
    filledUpTo(seven, 1).map((n) => n.key),
    ['A'],
  );
  assert.deepEqual(
    filledUpTo(seven, 3).map((n) => n.key),
    ['C', 'B', 'A'],
  );
  assert.deepEqual(
    filledUpTo(seven, 5).map((n) => n.key),
    ['C', 'B', 'D', 'A', 'E'],
  );
});

test('heights and balance factors from the shape', () => {
  const [tree] = nativeListings([2, 1, 4, 3, 5]).slice(-1);
  // 1:1, 0:2, 2:3, 1:4, 2:5
  const { height, balance } = heightsOf(tree);
  assert.deepEqual(
    tree.map((n) => n.key),
    ['1', '2', '3', '4', '5'],
  );
  assert.deepEqual(height, [1, 3, 1, 2, 1]);
  assert.deepEqual(balance, [0, 1, 0, 0, 0]);
  const [afterRemoval] = nativeListings([2, 1, 4, 3, 5], [1]).slice(-1);
  // Root 4 (-1), 2 (+1) with right child 3, then 5.
  assert.deepEqual(heightsOf(afterRemoval).balance, [1, 0, -1, 0]);
});

test("the link's fragment carries every byte, and refuses an input too long", () => {
  const inputs = [
    Uint8Array.from({ length: 256 }, (_, i) => i),
    new TextEncoder().encode('3\r\n1\r\n2\r\n3\r\n'),
    Uint8Array.from([50, 10, 26, 10, 49, 10]),
    new TextEncoder().encode('3\n%41\n#x&program=y\n \u00e7\n'),
    new Uint8Array(0),
  ];
  for (const input of inputs) {
    const fragment = linkFragment('avl-insert-remove', input);
    assert.match(fragment, /^[A-Za-z0-9\-._~%=&]*$/, 'nothing a browser would rewrite');
    const url = new URL(`http://host/page.html#${fragment}`);
    assert.deepEqual(sessionOfFragment(url.hash), { program: 'avl-insert-remove', input }, String(input.slice(0, 20)));
  }
  assert.notEqual(linkFragment('avl-count', new Uint8Array(longestLinkInput)), null);
  assert.equal(linkFragment('avl-count', new Uint8Array(longestLinkInput + 1)), null);
  assert.equal(linkFragment('avl-count', new Uint8Array(1 << 20)), null, '1 MB is too long');
  for (const wrong of [
    '',
    '#program=ls&input=',
    '#program=avl-count&input=%4',
    '#program=avl-count&input=a b',
    '#program=avl-count',
  ]) {
    assert.equal(sessionOfFragment(wrong), null, wrong);
  }
});

test('the caption of each kind of step, in Portuguese and in English, with its marks', () => {
  const en = wordsFor('en');
  const pt = wordsFor('pt-BR');
  const r = ' \u2014 ';
  const cases = [
    {
      keys: [40],
      en: 'tree 1 of 1: after inserting 40.',
      pt: 'árvore 1 de 1: após inserir 40.',
      marks: { 40: ['new'] },
    },
    {
      keys: [5, 3, 3],
      en: 'tree 3 of 3: after inserting 3 again (now \u00d72).',
      pt: 'árvore 3 de 3: após inserir 3 de novo (agora \u00d72).',
      marks: { 3: ['raised'] },
    },
    // Each rotation at the root, then below it.
    {
      keys: [1, 2, 3],
      en: `tree 3 of 3: after inserting 3${r}single left rotation at 1; moved: 1, 2.`,
      pt: `árvore 3 de 3: após inserir 3${r}rotação simples à esquerda em 1; mudaram de lugar: 1, 2.`,
      marks: { 3: ['new'], 1: ['pivot', 'moved'], 2: ['moved'] },
      notes: { 1: ['single left', 'simples à esquerda'] },
    },
    {
      keys: [3, 2, 1],
      en: `tree 3 of 3: after inserting 1${r}single right rotation at 3; moved: 2, 3.`,
      pt: `árvore 3 de 3: após inserir 1${r}rotação simples à direita em 3; mudaram de lugar: 2, 3.`,
    },
    {
      keys: [3, 1, 2],
      en: `tree 3 of 3: after inserting 2${r}double left-right rotation at 3; moved: 1, 3.`,
      pt: `árvore 3 de 3: após inserir 2${r}rotação dupla esquerda-direita em 3; mudaram de lugar: 1, 3.`,
    },
    {
      keys: [1, 3, 2],
      en: `tree 3 of 3: after inserting 2${r}double right-left rotation at 1; moved: 1, 3.`,
      pt: `árvore 3 de 3: após inserir 2${r}rotação dupla direita-esquerda em 1; mudaram de lugar: 1, 3.`,
      notes: { 1: ['double right-left', 'dupla direita-esquerda'] },
    },
    {
      keys: [50, 25, 75, 10, 5],
      en: `tree 5 of 5: after inserting 5${r}single right rotation at 25; moved: 10, 25.`,
      pt: `árvore 5 de 5: após inserir 5${r}rotação simples à direita em 25; mudaram de lugar: 10, 25.`,
    },
    {
      keys: [50, 25, 75, 30, 40],
      en: `tree 5 of 5: after inserting 40${r}single left rotation at 25; moved: 25, 30.`,
      pt: `árvore 5 de 5: após inserir 40${r}rotação simples à esquerda em 25; mudaram de lugar: 25, 30.`,
    },
    {
      keys: [50, 25, 75, 10, 20],
      en: `tree 5 of 5: after inserting 20${r}double left-right rotation at 25; moved: 10, 25.`,
      pt: `árvore 5 de 5: após inserir 20${r}rotação dupla esquerda-direita em 25; mudaram de lugar: 10, 25.`,
    },
    {
      keys: [50, 25, 75, 30, 27],
      en: `tree 5 of 5: after inserting 27${r}double right-left rotation at 25; moved: 25, 30.`,
      pt: `árvore 5 de 5: após inserir 27${r}rotação dupla direita-esquerda em 25; mudaram de lugar: 25, 30.`,
    },
    // Removals: a leaf, a node with one child, one with two (its predecessor takes its node), that
    // node then rotated, a rotation, two rotations on the way up, a key not there.
    {
      keys: [2, 1, 3],
      removal: 3,
      en: 'tree 4 of 4: after removing 3.',
      pt: 'árvore 4 de 4: após remover 3.',
      marks: {},
    },
    {
      keys: [2, 1, 3, 4],
      removal: 3,
      en: `tree 5 of 5: after removing 3${r}moved: 4.`,
      pt: `árvore 5 de 5: após remover 3${r}mudaram de lugar: 4.`,
      marks: { 4: ['moved'] },
    },
    {
      keys: [2, 1, 3],
      removal: 2,
      en: `tree 4 of 4: after removing 2${r}1, its predecessor, took 2's place.`,
      pt: `árvore 4 de 4: após remover 2${r}1, seu antecessor, tomou o lugar de 2.`,
      marks: { 1: ['took'] },
    },
    {
      keys: [8, 15, 12, 17],
      removal: 12,
      en: `tree 5 of 5: after removing 12${r}single left rotation at 8; 8, its predecessor, took 12's place; moved: 15.`,
      pt: `árvore 5 de 5: após remover 12${r}rotação simples à esquerda em 8; 8, seu antecessor, tomou o lugar de 12; mudaram de lugar: 15.`,
      marks: { 8: ['pivot', 'took'], 15: ['moved'] },
    },
    {
      keys: [2, 1, 3, 4],
      removal: 1,
      en: `tree 5 of 5: after removing 1${r}single left rotation at 2; moved: 2, 3.`,
      pt: `árvore 5 de 5: após remover 1${r}rotação simples à esquerda em 2; mudaram de lugar: 2, 3.`,
    },
    {
      keys: [4, 26, 1, 29, 19, 24, 27, 18, 10, 5, 3, 17],
      removal: 24,
      en:
        `tree 13 of 13: after removing 24${r}double right-left rotation at 26 then double left-right rotation at 19; ` +
        'moved: 4, 5, 10, 18, 19, 26, 27, 29.',
      pt:
        `árvore 13 de 13: após remover 24${r}rotação dupla direita-esquerda em 26 e depois rotação dupla esquerda-direita ` +
        'em 19; mudaram de lugar: 4, 5, 10, 18, 19, 26, 27, 29.',
    },
    {
      keys: [2, 1, 3],
      removal: 9,
      en: 'tree 4 of 4: after trying to remove 9: not in the tree.',
      pt: 'árvore 4 de 4: após tentar remover 9: não está na árvore.',
      marks: {},
    },
  ];
  for (const c of cases) {
    const [before, after] = step(c.keys, c.removal);
    const i = c.keys.length + (c.removal === undefined ? 0 : 1);
    const s = {
      i,
      nodes: after,
      what: c.removal === undefined ? 'insert' : 'remove',
      absent: after.length === before.length && c.removal !== undefined ? String(c.removal) : null,
      changes: changesBetween(before, after),
    };
    const english = describeStep(s, i, en);
    assert.equal(english.caption, c.en);
    assert.equal(describeStep(s, i, pt).caption, c.pt);
    if (c.marks) {
      assert.deepEqual(Object.fromEntries(english.marks), c.marks, `${c.en}: marks`);
    }
    for (const [id, [inEnglish, inPortuguese]] of Object.entries(c.notes ?? {})) {
      assert.equal(english.notes.get(id), inEnglish);
      assert.equal(describeStep(s, i, pt).notes.get(id), inPortuguese);
    }
  }

  // The balanced tree filling in: each value read into its node, in pre-order, a blank named.
  const filled = [
    { depth: 1, key: 'B', count: 1 },
    { depth: 0, key: 'A', count: 1 },
    { depth: 1, key: ' ', count: 1 },
  ];
  const fills = [
    {
      number: 1,
      en: 'tree 1 of 3: value A read into node 1 of 3, in pre-order (root, left subtree, right subtree).',
      pt: 'árvore 1 de 3: valor A lido no nó 1 de 3, em pré-ordem (raiz, subárvore esquerda, subárvore direita).',
    },
    {
      number: 3,
      en: 'tree 3 of 3: value \u2423 (blank) read into node 3 of 3, in pre-order (root, left subtree, right subtree).',
      pt: 'árvore 3 de 3: valor \u2423 (espaço) lido no nó 3 de 3, em pré-ordem (raiz, subárvore esquerda, subárvore direita).',
    },
  ];
  for (const f of fills) {
    const s = {
      i: f.number,
      nodes: filled,
      what: 'fill',
      value: filled[[1, 0, 2][f.number - 1]].key,
      number: f.number,
    };
    assert.equal(describeStep(s, 3, en).caption, f.en);
    assert.equal(describeStep(s, 3, pt).caption, f.pt);
    assert.deepEqual([...describeStep(s, 3, en).marks], [[String(f.number), ['new']]]);
  }
  // A tree drawn before what changed is known says only where it stands.
  assert.equal(describeStep({ i: 2, nodes: [], what: 'insert', changes: null }, 9, en).caption, 'tree 2 of 9.');
});

test('Previous, Next and Newest: where the reader stands, and when the view follows the dialogue', () => {
  const at = new StepNavigator();
  assert.equal(at.move(-1, 0), null, 'no step to go to');
  assert.equal(at.newest(0), null);
  at.begin(3);
  assert.deepEqual(at.controls(3), { previous: true, next: false, newest: false });
  assert.equal(at.move(-1, 3), 2);
  assert.equal(at.following, false, 'stepping back stops following');
  at.begin(2);
  assert.deepEqual(at.controls(3), { previous: true, next: true, newest: true });
  assert.equal(at.move(-5, 3), 1, 'no step before the first');
  at.begin(1);
  assert.equal(at.move(-1, 3), null, 'Previous at the first tree stays there');
  assert.deepEqual(at.controls(3), { previous: false, next: true, newest: true });
  assert.equal(at.move(9, 3), 3, 'no step after the newest');
  assert.equal(at.following, true, 'reaching the newest follows again');
  at.begin(2);
  const fetch = at.begin(3);
  assert.ok(at.wanted(fetch));
  at.reset();
  assert.ok(!at.wanted(fetch), 'a new session makes every fetch before it unwanted');
  assert.deepEqual([at.at, at.following], [0, true]);
});

test('a replay that no step wants any more is stopped; one still wanted goes on', async () => {
  const running = new Map();
  const steps = new Steps(
    'avl',
    (k, signal) =>
      new Promise((resolve, reject) => {
        running.set(k, signal);
        signal.addEventListener('abort', () => reject(signal.reason));
      }),
  );
  steps.add([{ depth: 0, key: '1', count: 1 }], { absent: null, keyPrompts: 20 });
  const fifth = steps.step(5).catch((error) => error);
  const sixth = steps.step(6).catch((error) => error);
  assert.deepEqual([...running.keys()], [4, 5, 6]);
  assert.equal(running.get(4).aborted, true, 'tree 4 is wanted by neither step 6 nor step 5');
  assert.equal(running.get(5).aborted, false, 'tree 5 is wanted by step 6');
  assert.equal(running.get(6).aborted, false);
  assert.ok((await fifth) instanceof Error, 'step 5, superseded, fails rather than waits');
  steps.step(20);
  assert.equal(running.get(5).aborted, true);
  assert.equal(running.get(6).aborted, true);
  await sixth;
});

test("a replay stopped while the program runs ends at the program's next suspension", async () => {
  const { readFileSync } = await import('node:fs');
  const { replay } = await load('run/replay.js');
  const module = await WebAssembly.compile(readFileSync(join(page, 'avl-count.wasm')));
  const keys = 500000;
  const text = new TextEncoder().encode(`${keys}\n${Array.from({ length: keys }, (_, i) => i).join('\n')}\n`);
  // The input counts the program's reads, and may stop the replay at the first.
  let reads = 0;
  let onRead = () => {};
  class CountedInput extends Uint8Array {
    subarray(...range) {
      reads++;
      onRead();
      return super.subarray(...range);
    }
  }
  const input = new CountedInput(text);
  const [whole] = await replay(module, 'avl-count', input);
  assert.equal(whole.length, keys);
  const allReads = reads;
  reads = 0;
  const stopper = new AbortController();
  onRead = () => stopper.abort();
  await assert.rejects(replay(module, 'avl-count', input, stopper.signal), { name: 'AbortError' });
  assert.ok(reads < allReads / 2, `stopped after ${reads} of ${allReads} reads`);
});

test("a long session's removals: each tree as the program listed it, within the budget of nodes", async () => {
  // Keys with repeats (a removal lowers a count), removals of keys not there, and the tree emptied.
  let seed = 5;
  const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648) >>> 8) % n;
  const keys = Array.from({ length: 600 }, () => random(2000) - 1000);
  const removals = [...keys, 999, ...keys.slice(0, 50)].sort(() => random(3) - 1);
  const details = [];
  const listings = nativeListings(keys, removals, { details });
  const nodeBudget = 2000;
  const steps = new Steps('avl', () => Promise.reject(new Error('no insertion step is asked for here')), {
    nodeBudget,
  });
  const largest = Math.max(...listings.map((nodes) => nodes.length));
  for (const [r, nodes] of listings.entries()) {
    steps.add(nodes, details[r]);
    assert.ok(steps.held <= nodeBudget + largest, `after removal ${r}: ${steps.held} nodes held`);
  }
  const allNodes = listings.reduce((sum, nodes) => sum + nodes.length, 0);
  assert.ok(allNodes > 20 * nodeBudget, `the session's listings (${allNodes} nodes) outgrow the budget`);
  // Backwards, then forwards, then at random.
  const order = [...listings.keys()].reverse();
  order.push(...listings.keys(), ...Array.from({ length: 200 }, () => random(listings.length)));
  for (const r of order) {
    assert.deepEqual(await steps.nodesAt(keys.length + r), listings[r], `the tree after removal ${r}`);
    assert.ok(steps.held <= nodeBudget + largest);
  }
  // Each removal's step, a key not there included: its tree, and the key it did not find.
  for (let r = 1; r < listings.length; r++) {
    const step = await steps.step(keys.length + r);
    assert.deepEqual(step.nodes, listings[r], `the step of removal ${r}`);
    assert.equal(step.absent, details[r].absent);
  }
  assert.ok(
    details.some((about) => about.absent === '999'),
    'a key not there was tried',
  );
  assert.deepEqual(steps.newest, listings.at(-1));
  assert.equal(listings.at(-1).length, 0, 'the session empties the tree');
});

test('trees replayed are kept within their half of the budget, the ones the step shown needs aside', async () => {
  const tree = (k) => Array.from({ length: k }, (_, i) => ({ depth: 0, key: String(i), count: 1 }));
  const replayed = [];
  const steps = new Steps(
    'avl',
    (k) => {
      replayed.push(k);
      return Promise.resolve(tree(k));
    },
    { nodeBudget: 200 },
  );
  steps.add(tree(60), { absent: null, keyPrompts: 60 });
  for (let i = 1; i < 60; i++) {
    await steps.step(i);
    assert.ok(steps.held <= 100 + 2 * i, `at step ${i}: ${steps.held} nodes held`);
  }
  replayed.length = 0;
  await steps.step(59);
  assert.deepEqual(replayed, [], 'the trees the step shown needs are kept');
  await steps.step(3);
  assert.deepEqual(replayed, [2, 3], 'older trees were let go');
});
