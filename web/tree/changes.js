// @ts-check
// What changed between two trees of a session, read from their listings alone: which key came or
// went, whose count rose, which nodes moved, and the rotations that moved them. The page keeps no
// tree of its own; it compares the shapes the program printed (who is whose parent, on which side).
// Also, for the perfectly balanced tree, the order in which its values were read.
import { linksOf, preorder, shapeOf } from './shape.js';

// For each node of a listing, its number in pre-order (1 for the root, then the left subtree, then
// the right): the order in which the perfectly balanced tree reads its values.
export function preorderOf(nodes) {
  const number = nodes.map(() => 0);
  preorder(shapeOf(nodes)).forEach((i, k) => {
    number[i] = k + 1;
  });
  return number;
}

// The tree once the first `count` values are read: the nodes numbered up to `count` in pre-order,
// in the listing's order and at their own depths (each node's parent is read before it, so they
// make a tree with the same root).
export function filledUpTo(nodes, count, numbers = preorderOf(nodes)) {
  return nodes.filter((_, i) => numbers[i] <= count);
}

// The changes from the AVL tree `before` to `after`, each a listing (nodes with key and count).
// Gives `inserted` and `removed` (a key or null), `raised` (the key whose count rose, or null),
// `tookPlace` (when a removed key had two children: the predecessor's key, which took its node),
// `moved` (the keys with another parent or side) and `rotations`, in the order they happened
// (deepest first), each { kind: 'right' | 'left' | 'left-right' | 'right-left', at: key }: a single
// rotation to the right or left, or a double one, at the node that was out of balance. Two trees
// that cannot be two listings of one AVL program's run (a key listed twice, as in a balanced tree
// of characters) have no such changes: `unrelated` says so, and nothing else is said of them.
export function changesBetween(before, after) {
  const keysAfter = new Map(after.map((n, i) => [n.key, i]));
  const keysBefore = new Map(before.map((n, i) => [n.key, i]));
  if (keysAfter.size !== after.length || keysBefore.size !== before.length) {
    return { inserted: null, removed: null, raised: null, tookPlace: null, moved: [], rotations: [], unrelated: true };
  }
  const inserted = after.find((n) => !keysBefore.has(n.key))?.key ?? null;
  const removedAt = before.findIndex((n) => !keysAfter.has(n.key));
  const removed = removedAt >= 0 ? before[removedAt].key : null;
  const raised = after.find((n) => keysBefore.has(n.key) && n.count > before[keysBefore.get(n.key)].count)?.key ?? null;

  // A removed node with two children stays where it was and takes its in-order predecessor's key
  // (the node just before it in the listing), whose own node leaves the tree: name the nodes so.
  const idsBefore = before.map((n) => n.key);
  let tookPlace = null;
  if (removedAt >= 0) {
    const { left, right } = shapeOf(before);
    if (left[removedAt] >= 0 && right[removedAt] >= 0) {
      tookPlace = before[removedAt - 1].key;
      idsBefore[removedAt] = tookPlace;
      idsBefore[removedAt - 1] = null;
    }
  }
  const was = linksOf(before, idsBefore);
  const is = linksOf(after);

  const moved = [];
  for (const [id, now] of is.at) {
    const then = was.at.get(id);
    if (then && (then.parent !== now.parent || then.side !== now.side)) {
      moved.push(id);
    }
  }

  // Nothing but a rotation puts a node under one that stood below it (or under the key just
  // inserted): such a node is where a rotation was made. Taken from the top, so that the middle
  // node of a double rotation, which also goes under a node from below it, counts as that rotation.
  const below = (id, top) => {
    for (let at = was.at.get(id); at; at = was.at.get(at.parent)) {
      if (at.parent === top) {
        return true;
      }
    }
    return false;
  };
  const rotatedAt = moved
    .filter((id) => {
      const newParent = is.at.get(id).parent;
      return newParent !== null && (!was.at.has(newParent) || below(newParent, id));
    })
    .sort((x, y) => was.at.get(x).depth - was.at.get(y).depth);
  const counted = new Set();
  const rotations = [];
  for (const p of rotatedAt) {
    if (counted.has(p)) {
      continue;
    }
    const { left, right } = was.at.get(p);
    const q = is.at.get(p).parent;
    const qNow = is.at.get(q);
    let kind = null;
    if (q === left) {
      kind = 'right';
    } else if (q === right) {
      kind = 'left';
    } else if (qNow.right === p && qNow.left === left) {
      kind = 'left-right';
      counted.add(left);
    } else if (qNow.left === p && qNow.right === right) {
      kind = 'right-left';
      counted.add(right);
    }
    if (kind) {
      rotations.push({ kind, at: p });
    }
  }
  rotations.reverse();
  return { inserted, removed, raised, tookPlace, moved, rotations, unrelated: false };
}
