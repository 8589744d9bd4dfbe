// @ts-check
// What a student's perfectly balanced tree of characters, where it differs from this program's,
// says of their algorithm, by the program's three rules: each node's halves differ by one node at
// most; the larger half goes on the side this program puts it; the values fill the tree in the
// order read, the root, then the left subtree, then the right (pre-order).
import { preorder, shapeOf } from '../tree/shape.js';

// Each node's count of nodes in its left and right subtrees, by the listing's index.
function halves(nodes) {
  const shape = shapeOf(nodes);
  const size = nodes.map(() => 0);
  for (let k = shape.order.length - 1; k >= 0; k--) {
    const i = shape.order[k];
    size[i] = 1 + (shape.left[i] >= 0 ? size[shape.left[i]] : 0) + (shape.right[i] >= 0 ? size[shape.right[i]] : 0);
  }
  const of = (i) => (i >= 0 ? size[i] : 0);
  return { shape, left: nodes.map((_, i) => of(shape.left[i])), right: nodes.map((_, i) => of(shape.right[i])) };
}

// Each node's place: the way to it from the root, 'L' and 'R' a step ('' the root). Values repeat,
// so the nodes of two such trees are told apart, and marked, by their places.
export function placesOf(nodes) {
  const { parent, left, order } = shapeOf(nodes);
  const place = nodes.map(() => '');
  for (const i of order) {
    place[i] = parent[i] < 0 ? '' : place[parent[i]] + (left[parent[i]] === i ? 'L' : 'R');
  }
  return place;
}

// Where two such trees differ, by place: the places only ours has (`missing`), only theirs has
// (`extra`), and both have with another value (`placed`); `counts` is empty (a value has none).
export function placeDifferences(ours, theirs) {
  const valueAt = (nodes) => new Map(placesOf(nodes).map((p, i) => [p, nodes[i].key]));
  const [a, b] = [valueAt(ours), valueAt(theirs)];
  return {
    missing: [...a.keys()].filter((p) => !b.has(p)),
    extra: [...b.keys()].filter((p) => !a.has(p)),
    counts: [],
    placed: [...a.keys()].filter((p) => b.has(p) && a.get(p) !== b.get(p)),
  };
}

const sameShape = (a, b) => a.length === b.length && a.every((n, i) => n.depth === b[i].depth);
const sorted = (nodes) => nodes.map((n) => n.key).sort();

// The verdict on `theirs` against `ours` (both listings of balanced-tree): 'keys' (detail: the
// values `missing` and `extra`); 'not perfectly balanced' (detail: the first node, breadth first,
// whose halves differ by more than one: its `value`, `place`, `left` and `right` counts); 'halves
// swapped' (detail: `side`, where this program puts the larger half); 'preorder' (the same shape,
// the values in another order; detail: the first node in pre-order that differs, its `number` and
// the value each holds there); or 'another balanced tree'.
export function balancedVerdict(ours, theirs) {
  const [a, b] = [sorted(ours), sorted(theirs)];
  if (a.length !== b.length || a.some((v, i) => v !== b[i])) {
    // The values each has more of than the other, as many times as it has them more.
    const less = (x, y) => {
      const rest = [...y];
      return x.filter((v) => {
        const at = rest.indexOf(v);
        if (at < 0) {
          return true;
        }
        rest.splice(at, 1);
        return false;
      });
    };
    return { verdict: 'keys', detail: { missing: less(a, b), extra: less(b, a) } };
  }
  const their = halves(theirs);
  const leaning = their.shape.order.find((i) => Math.abs(their.left[i] - their.right[i]) > 1);
  if (leaning !== undefined) {
    const detail = {
      value: theirs[leaning].key,
      place: placesOf(theirs)[leaning],
      left: their.left[leaning],
      right: their.right[leaning],
    };
    return { verdict: 'not perfectly balanced', detail };
  }
  if (!sameShape(ours, theirs)) {
    const our = halves(ours);
    const uneven = our.shape.order.find((i) => our.left[i] !== our.right[i]);
    const side = uneven === undefined || our.left[uneven] > our.right[uneven] ? 'left' : 'right';
    return { verdict: 'halves swapped', detail: { side } };
  }
  // The same shape: the values read in another order than pre-order.
  const inOrder = (nodes) => preorder(shapeOf(nodes)).map((i) => nodes[i].key);
  const [x, y] = [inOrder(ours), inOrder(theirs)];
  const at = x.findIndex((v, i) => v !== y[i]);
  return at >= 0
    ? { verdict: 'preorder', detail: { number: at + 1, ours: x[at], theirs: y[at] } }
    : { verdict: 'another balanced tree', detail: null };
}
