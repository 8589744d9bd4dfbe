// @ts-check
// The student's own steps, checked: where a key goes, what takes the place of a key removed, each
// rotation on the way up, where a value of the perfectly balanced tree goes. The right answer is
// always the program's: its listing before the step and after it, and what changed between the
// two (changes.js). What is worked out here is only what explains an answer: the comparisons that
// lead a key to its place, the rule that says what takes a removed key's place, and for each
// rotation the node out of balance and its heavier child, on the tree as it stands then.
//
// A place is { parent, side }: under the node named `parent` ('left' or 'right'), or the root of
// the empty tree (parent null, side null). Nodes are named by their keys (AVL) or by their number in
// pre-order (the perfectly balanced tree, whose values may repeat). A rotation is { kind, at }, as
// changes.js names it.
import { changesBetween, preorderOf } from '../tree/changes.js';
import { factorsAlong, heightsOf, pathTo, rotated, unlinkedTree, withLeaf } from '../tree/explain.js';
import { shapeOf } from '../tree/shape.js';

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
    count: path.found >= 0 ? before[path.found].count : 0,
    rotations: changesBetween(before, after).rotations,
    factors: insertionFactors(before, key),
    // The tree before any rotation (the key a leaf, or its count risen), and the key the way back
    // up starts from (a `leaf`, or the node whose count rose).
    leaf: path.found < 0,
    unbalanced:
      path.found >= 0
        ? before.map((n, i) => (i === path.found ? { ...n, count: n.count + 1 } : n))
        : withLeaf(before, key),
    from: key,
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
  return { right, why: right ? null : { rotation: index } };
}

// Why a step's `index`th rotation (from 0) is the one it is, on the tree as it stands after the
// rotations before it (the program's, applied here to the tree before any: the program's trees
// stay the answers): the lowest node out of balance on the way back up rotates (`lowest`, its key
// and factor), and its heavier child (`child`, its key, side, factor and `lean`) decides how: a single
// rotation when the child leans the same way or not at all, a double one when it leans the other
// way (`kind`). `lowest` is null when no node is out of balance: no more rotation. `factors`, those
// on the way back up (deepest first).
export function rotationReason(answers, index) {
  const tree = treeAtRotation(answers, index);
  // The way back up starts at the node above the one that changed: a key inserted as a leaf, or
  // whose count rose, is left out (a leaf's factor is always 0, and a count changes no height).
  const along = answers.from === null ? [] : factorsAlong(tree, answers.from);
  const factors = answers.leaf || answers.raised ? along.filter((f) => f.key !== answers.from) : along;
  const lowest = factors.find((f) => Math.abs(f.factor) >= 2) ?? null;
  if (!lowest) {
    return { after: index, lowest: null, child: null, kind: null, factors };
  }
  const { left, right } = shapeOf(tree);
  const { balance } = heightsOf(tree);
  const at = tree.findIndex((n) => n.key === lowest.key);
  const side = lowest.factor > 0 ? 'right' : 'left';
  const c = side === 'right' ? right[at] : left[at];
  // How the child leans against the node: 'even', the 'same' way or the 'other' (a double rotation).
  const lean = balance[c] === 0 ? 'even' : Math.sign(balance[c]) === Math.sign(lowest.factor) ? 'same' : 'other';
  const child = { key: tree[c].key, side, factor: balance[c], lean };
  const other = lean === 'other';
  const kind = side === 'right' ? (other ? 'right-left' : 'left') : other ? 'left-right' : 'right';
  return { after: index, lowest, child, kind, factors };
}

// The tree of a step as it stands when its `index`th rotation (from 0) is asked for: the tree
// before any rotation, the program's rotations before that one made.
export function treeAtRotation(answers, index) {
  let tree = answers.unbalanced;
  for (const r of answers.rotations.slice(0, index)) {
    tree = rotated(tree, r.kind, r.at);
  }
  return tree;
}

// What explains the right answer to `question` of a step (`answers`): the way the key goes, the
// rule of what takes a removed key's place, the place in pre-order, or the rotation's reason;
// the same `why` a wrong answer gets.
export function reasonFor(question, answers) {
  switch (question.type) {
    case 'place':
      return { path: answers.path };
    case 'takes':
      return answers.absent ? { path: answers.path } : { rule: ['leaf', 'one child', 'predecessor'][answers.children] };
    case 'fill':
      return { rule: 'preorder', place: answers.place };
    default:
      return { rotation: question.index ?? 0 };
  }
}

// The factors along the way of an insertion of `key` into `before`, the key a leaf (deepest first,
// the leaf's own left out).
export function insertionFactors(before, key) {
  return factorsAlong(withLeaf(before, key), key).slice(1);
}

// A removal of `key` from `before`, the program's tree becoming `after`: whether the key is absent;
// else what takes its place (`takes`: the key of its only child, of its predecessor when it has
// two, or null for a leaf); the candidates a student may pick from (the children, the predecessor
// and the successor); the rotations on the way up, in order; and the tree once the node is
// unlinked, before any rotation (`unbalanced`), with the factors along the way back up from
// `from`, the node above the one that left.
export function removalAnswers(before, after, key) {
  const rotations = changesBetween(before, after).rotations;
  const unlinked = unlinkedTree(before, key);
  const { path, children, takes, predecessor, successor } = unlinked;
  if (!unlinked.found) {
    return {
      path,
      absent: true,
      takes: null,
      children: 0,
      candidates: [],
      rotations,
      factors: [],
      successor,
      unbalanced: before,
      from: null,
    };
  }
  const shape = shapeOf(before);
  const i = path.found;
  // The children, then the predecessor and the successor, each once.
  const candidates = [
    ...new Set([
      ...[shape.left[i], shape.right[i]].filter((c) => c >= 0).map((c) => before[c].key),
      ...[predecessor, successor].filter((k) => k !== null),
    ]),
  ];
  return {
    path,
    absent: false,
    takes,
    children,
    candidates,
    rotations,
    // The factors from the node above the one that left, up to the root.
    factors: unlinked.above === null ? [] : factorsAlong(unlinked.nodes, unlinked.above),
    successor,
    unbalanced: unlinked.nodes,
    from: unlinked.above,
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
