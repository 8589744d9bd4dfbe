// The page's reading of a session's steps, with no browser: what changed between two trees (held
// against trees the native programs print), the order in which the perfectly balanced tree is
// filled, the numbers shown on nodes, and the link's fragment. Run after the web and test builds.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const native = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'test', 'bin');
const load = (file) => import(pathToFileURL(join(page, file)).href);
const { ListingReader } = await load('listing.js');
const { changesBetween, filledUpTo, heightsOf, preorderOf } = await load('changes.js');
const { linkFragment, longestLinkInput, sessionOfFragment } = await load('link.js');

// Every listing the native avl-insert-remove writes for `keys` inserted, then `removals` removed.
function nativeListings(keys, removals = []) {
  const input = [keys.length, ...keys, ...removals, ''].join('\n') + '\n';
  const run = spawnSync(join(native, 'avl-insert-remove'), { input, detached: true });
  assert.equal(run.status, 0, `avl-insert-remove on ${JSON.stringify(input)}`);
  const listings = [];
  const reader = new ListingReader('avl', (nodes) => listings.push(nodes));
  reader.add(run.stdout.toString('latin1'));
  reader.end();
  assert.equal(listings.length, 1 + removals.length);
  return listings;
}

// The tree before and after the last key of `keys`, or before and after removing `removal`.
function step(keys, removal) {
  if (removal === undefined) {
    return [keys.length > 1 ? nativeListings(keys.slice(0, -1))[0] : [], nativeListings(keys)[0]];
  }
  return nativeListings(keys, [removal]);
}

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
    { keys: [8, 15, 12, 17], removal: 12, expect: { removed: '12', tookPlace: '8', rotations: [{ kind: 'left', at: '8' }] } },
    { keys: [2, 1, 3, 4], removal: 1, expect: { removed: '1', rotations: [{ kind: 'left', at: '2' }] } },
    { keys: [2, 1, 4, 3, 5], removal: 1, expect: { removed: '1', rotations: [{ kind: 'left', at: '2' }] } },
    { keys: [4, 26, 1, 29, 19, 24, 27, 18, 10, 5, 3, 17], removal: 24,
      expect: { removed: '24',
        rotations: [{ kind: 'right-left', at: '26' }, { kind: 'left-right', at: '19' }] } },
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
  const permutations = (items) => (items.length <= 1 ? [items]
    : items.flatMap((x, i) => permutations([...items.slice(0, i), ...items.slice(i + 1)]).map((p) => [x, ...p])));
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
      assert.equal(got.rotations.length, got.moved.length > 0 ? 1 : 0, `${order}, key ${k}: nodes moved, so a rotation`);
    }
  }
});

test('the balanced tree fills in pre-order: root, left subtree, right subtree', () => {
  const listing = (text) => text.split(' ').map((item) => {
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
  assert.deepEqual(filledUpTo(seven, 1).map((n) => n.key), ['A']);
  assert.deepEqual(filledUpTo(seven, 3).map((n) => n.key), ['C', 'B', 'A']);
  assert.deepEqual(filledUpTo(seven, 5).map((n) => n.key), ['C', 'B', 'D', 'A', 'E']);
});

test('heights and balance factors from the shape', () => {
  const [tree] = nativeListings([2, 1, 4, 3, 5]).slice(-1);
  // 1:1, 0:2, 2:3, 1:4, 2:5
  const { height, balance } = heightsOf(tree);
  assert.deepEqual(tree.map((n) => n.key), ['1', '2', '3', '4', '5']);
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
  for (const wrong of ['', '#program=ls&input=', '#program=avl-count&input=%4', '#program=avl-count&input=a b',
    '#program=avl-count']) {
    assert.equal(sessionOfFragment(wrong), null, wrong);
  }
});
