// @ts-check
// The student's own steps, checked: where a key goes, what takes the place of a key removed, each
// rotation on the way up, where a value of the perfectly balanced tree goes. The right answer is
// always the program's: its listing before the step and after it, and what changed between the
// two (changes.js). What is worked out here is only what explains a wrong answer: the comparisons
// that lead a key to its place, and the balance factors along its path before any rotation.
//
// A place is { parent, side }: under the node named `parent` ('left' or 'right'), or the root of
// the empty tree (parent null, side null). Nodes are named by their keys (AVL) or by their number in
// pre-order (the perfectly balanced tree, whose values may repeat). A rotation is { kind, at }, as
// changes.js names it.
import { changesBetween, heightsOf, preorderOf } from './changes.js';
import { shapeOf } from './listing.js';

const less = (a, b) => Number(a) < Number(b);

// The way from the root of `nodes` (a listing) to `key`: each node passed, and which way the key
// went there ('left', 'right', or 'here' where it is found); and where it ends: `found`, the node
// holding the key (an index, or -1), or `place`, the empty place where it would be put.
export function pathTo(nodes, key) {
  const { root, left, right } = shapeOf(nodes);
  const steps = [];
  let parent = null;
  let side = null;
  for (let i = root; i >= 0;) {
    const here = nodes[i].key;
    if (here === key) {
      steps.push({ key: here, went: 'here' });
      return { steps, found: i, place: null };
    }
    const went = less(key, here) ? 'left' : 'right';
    steps.push({ key: here, went });
    parent = here;
    side = went;
    i = went === 'left' ? left[i] : right[i];
  }
  return { steps, found: -1, place: { parent, side } };
}

const samePlace = (a, b) => a.parent === b.parent && a.side === b.side;

// An insertion of `key` into `before`, the program's tree becoming `after`: the answers it asks
// for. `place` is the empty place, or null when the key is there (`raised`, its count rises);
// `rotations`, none or one; `factors`, those along its way before any rotation (insertionFactors),
// which explain a wrong rotation.
export function insertionAnswers(before, after, key) {
  const path = pathTo(before, key);
  return {
    path,
    place: path.place,
    raised: path.found >= 0,
    rotations: changesBetween(before, after).rotations,
    factors: insertionFactors(before, key),
  };
}

// The student's place for the key: `{ key }` for a node, `{ place }` for an empty place. Gives
// { right, why }, where `why` is the way the key goes (pathTo), said when the answer is wrong.
export function checkPlace(answers, given) {
  const right =
    given.key !== undefined
      ? answers.raised && answers.path.steps.at(-1).key === given.key
      : !answers.raised && samePlace(answers.place, given.place);
  return { right, why: right ? null : { path: answers.path } };
}

// The student's `index`th rotation (from 0), `{ none: true }` or `{ kind, at }`, against the
// program's; a wrong one is explained by the step's balance factors (its answers' `factors`).
export function checkRotation(rotations, index, given) {
  const expected = rotations[index];
  const right = expected
    ? given.none !== true && given.kind === expected.kind && given.at === expected.at
    : given.none === true;
  return { right, why: right ? null : { balance: true } };
}

// The balance factor of each node on the way to `key` in `nodes`, deepest first.
function factorsAlong(nodes, key) {
  const { balance } = heightsOf(nodes);
  const at = new Map(nodes.map((n, i) => [n.key, i]));
  return pathTo(nodes, key)
    .steps.map((step) => ({ key: step.key, factor: balance[at.get(step.key)] }))
    .reverse();
}

// The tree `nodes` with `key` put in its empty place as a leaf, before any rotation: what the
// factors of an insertion are read on.
export function withLeaf(nodes, key) {
  const path = pathTo(nodes, key);
  if (path.found >= 0) {
    return nodes;
  }
  const depth = path.steps.length;
  const at = nodes.findIndex((n) => less(key, n.key));
  const leaf = { key, count: 1, depth };
  return at < 0 ? [...nodes, leaf] : [...nodes.slice(0, at), leaf, ...nodes.slice(at)];
}

// The factors along the way of an insertion of `key` into `before`, the key a leaf (deepest first,
// the leaf's own left out).
export function insertionFactors(before, key) {
  return factorsAlong(withLeaf(before, key), key).slice(1);
}

// The in-order range of the subtree of node `i`, as indices into the listing.
function subtreeRange(shape, i) {
  let from = i;
  while (shape.left[from] >= 0) {
    from = shape.left[from];
  }
  let to = i;
  while (shape.right[to] >= 0) {
    to = shape.right[to];
  }
  return { from, to };
}

// A removal of `key` from `before`, the program's tree becoming `after`: whether the key is absent;
// else what takes its place (`takes`: the key of its only child, of its predecessor when it has
// two, or null for a leaf); the candidates a student may pick from (the children, the predecessor
// and the successor); the rotations on the way up, in order; and the tree once the node is
// unlinked, before any rotation, with the factors along the way (what a wrong rotation is
// explained by).
export function removalAnswers(before, after, key) {
  const path = pathTo(before, key);
  const rotations = changesBetween(before, after).rotations;
  if (path.found < 0) {
    return {
      path,
      absent: true,
      takes: null,
      children: 0,
      candidates: [],
      rotations,
      factors: [],
      successor: null,
      unlinked: before,
    };
  }
  const shape = shapeOf(before);
  const i = path.found;
  const [l, r] = [shape.left[i], shape.right[i]];
  const predecessor = l >= 0 ? before[subtreeRange(shape, l).to] : null;
  const successor = r >= 0 ? before[subtreeRange(shape, r).from] : null;
  let takes = null;
  let unlinked;
  let leaves = i; // the node that leaves the tree
  const lift = (range) => before.map((n, k) => (k >= range.from && k <= range.to ? { ...n, depth: n.depth - 1 } : n));
  if (l >= 0 && r >= 0) {
    // The predecessor's node leaves, its key (and count) put in the node removed.
    takes = predecessor.key;
    leaves = subtreeRange(shape, l).to;
    const below = shape.left[leaves];
    const lifted = below >= 0 ? lift(subtreeRange(shape, below)) : before;
    unlinked = lifted.map((n, k) => (k === i ? { ...n, key: predecessor.key, count: predecessor.count } : n));
    unlinked.splice(leaves, 1);
  } else {
    const child = l >= 0 ? l : r;
    takes = child >= 0 ? before[child].key : null;
    unlinked = (child >= 0 ? lift(subtreeRange(shape, child)) : before).filter((_, k) => k !== i);
  }
  const candidates = [...new Set([l, r].filter((c) => c >= 0).map((c) => before[c].key))];
  for (const near of [predecessor, successor]) {
    if (near && !candidates.includes(near.key)) {
      candidates.push(near.key);
    }
  }
  // The factors from the node above the one that left, up to the root.
  const above = shape.parent[leaves];
  const aboveKey = above < 0 ? null : above === i ? predecessor.key : before[above].key;
  return {
    path,
    absent: false,
    takes,
    children: [l, r].filter((c) => c >= 0).length,
    candidates,
    rotations,
    factors: aboveKey === null ? [] : factorsAlong(unlinked, aboveKey),
    successor: successor?.key ?? null,
    unlinked,
  };
}

// The student's answer to "what takes its place": 'absent' (the key is not there), 'nothing', or a
// key. Wrong, with what explains it.
export function checkTakes(answers, given) {
  const expected = answers.absent ? 'absent' : (answers.takes ?? 'nothing');
  const right = given === expected;
  if (right) {
    return { right, why: null };
  }
  if (answers.absent || given === 'absent') {
    return { right, why: { path: answers.path } };
  }
  return { right, why: { rule: ['leaf', 'one child', 'predecessor'][answers.children] } };
}

// The perfectly balanced tree `nodes` (the program's listing) filled to its `k`th value (from 1):
// the tree so far (its nodes named by their number in pre-order), the empty places under it, and the
// place of value k.
export function balancedAnswers(nodes, k) {
  const numbers = preorderOf(nodes);
  const { left, right, parent } = shapeOf(nodes);
  const ids = numbers.map(String);
  const sofar = nodes.map((n, i) => ({ ...n, id: ids[i] })).filter((_, i) => numbers[i] < k);
  const slots = [];
  if (sofar.length === 0) {
    slots.push({ parent: null, side: null });
  }
  nodes.forEach((_, i) => {
    if (numbers[i] >= k) {
      return;
    }
    for (const [side, child] of [
      ['left', left[i]],
      ['right', right[i]],
    ]) {
      if (child < 0 || numbers[child] >= k) {
        slots.push({ parent: ids[i], side, inShape: child >= 0 });
      }
    }
  });
  const at = numbers.indexOf(k);
  const p = parent[at];
  const place = p < 0 ? { parent: null, side: null } : { parent: ids[p], side: left[p] === at ? 'left' : 'right' };
  return { sofar, slots, place, value: nodes[at].key, count: nodes.length };
}

// The student's place for the value. Wrong, with why: the place is not in the tree of n nodes at
// all, or another comes before it in pre-order.
export function checkBalancedPlace(answers, given) {
  const right = samePlace(answers.place, given);
  if (right) {
    return { right, why: null };
  }
  const slot = answers.slots.find((s) => samePlace(s, given));
  return { right, why: { rule: slot && !slot.inShape ? 'not in shape' : 'preorder', place: answers.place } };
}
