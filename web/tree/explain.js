// @ts-check
// What explains an AVL tree, worked out from listings alone (the in-order nodes, each with its
// depth): the way a key goes from the root, the tree with a key put in as a leaf or a node
// unlinked, the plain search tree of some keys (what a program that never rotates lists), a named
// rotation applied, and each node's height and balance factor, written one way. The exercise says
// with these why an answer is wrong, and the comparison what a student's tree says of their
// algorithm; the right answers are always the program's own trees.
//
// Keys are the programs' decimal text ('-12'), ordered as numbers.
import { levelsOf, shapeOf } from './shape.js';

const less = (a, b) => Number(a) < Number(b);

// Each node's height (a leaf's is 1) and balance factor (the right subtree's height minus the
// left's), by the listing's index.
export function heightsOf(nodes) {
  const { left, right, order } = shapeOf(nodes);
  const height = nodes.map(() => 0);
  const balance = nodes.map(() => 0);
  // Children before parents: breadth-first order, reversed.
  const of = (i) => (i >= 0 ? height[i] : 0);
  for (let k = order.length - 1; k >= 0; k--) {
    const i = order[k];
    height[i] = 1 + Math.max(of(left[i]), of(right[i]));
    balance[i] = of(right[i]) - of(left[i]);
  }
  return { height, balance };
}

// A balance factor as the page writes it everywhere: "+1", "0", "−1" (a true minus sign).
export const signedFactor = (factor) => (factor > 0 ? `+${factor}` : factor < 0 ? `\u2212${-factor}` : '0');

// The way from the root of `nodes` to `key`: each node passed, and which way the key went there
// ('left', 'right', or 'here' where it is found); and where it ends: `found`, the node holding the
// key (an index, or -1), or `place`, the empty place where it would be put ({ parent, side }, the
// parent null for the empty tree's root).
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

// `nodes` with `key` put in its empty place as a leaf, before any rotation (`nodes` itself when the
// key is there).
export function withLeaf(nodes, key) {
  const path = pathTo(nodes, key);
  if (path.found >= 0) {
    return nodes;
  }
  const leaf = { key, count: 1, depth: path.steps.length };
  const at = nodes.findIndex((n) => less(key, n.key));
  return at < 0 ? [...nodes, leaf] : [...nodes.slice(0, at), leaf, ...nodes.slice(at)];
}

// The balance factor of each node on the way to `key` in `nodes`, deepest first.
export function factorsAlong(nodes, key) {
  const { balance } = heightsOf(nodes);
  const at = new Map(nodes.map((n, i) => [n.key, i]));
  return pathTo(nodes, key)
    .steps.map((step) => ({ key: step.key, factor: balance[at.get(step.key)] }))
    .reverse();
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

// `key` unlinked from `nodes` as these programs unlink it, before any rotation: a leaf leaves; a
// node with one child gives its place to that child's subtree; a node with two takes its in-order
// predecessor's key and count, and the predecessor's node leaves, its left subtree taking its
// place. Gives the `path` to the key; for a key that is there, its `children` (0, 1 or 2), `takes`
// (the key that takes its place: the only child's, the predecessor's, or null for a leaf), its
// `predecessor` and `successor` (keys, or null), `nodes` (the tree so unlinked) and `above` (the key
// of the node above the one that left, where the way back up starts, or null for none).
export function unlinkedTree(nodes, key) {
  const path = pathTo(nodes, key);
  if (path.found < 0) {
    return { path, found: false, children: 0, takes: null, predecessor: null, successor: null, nodes, above: null };
  }
  const shape = shapeOf(nodes);
  const i = path.found;
  const [l, r] = [shape.left[i], shape.right[i]];
  const predecessor = l >= 0 ? nodes[subtreeRange(shape, l).to] : null;
  const successor = r >= 0 ? nodes[subtreeRange(shape, r).from] : null;
  const lift = (range) => nodes.map((n, k) => (k >= range.from && k <= range.to ? { ...n, depth: n.depth - 1 } : n));
  let takes;
  let result;
  let leaves = i; // the node that leaves the tree
  if (l >= 0 && r >= 0) {
    takes = predecessor.key;
    leaves = subtreeRange(shape, l).to;
    const below = shape.left[leaves];
    const lifted = below >= 0 ? lift(subtreeRange(shape, below)) : nodes;
    result = lifted.map((n, k) => (k === i ? { ...n, key: predecessor.key, count: predecessor.count } : n));
    result.splice(leaves, 1);
  } else {
    const child = l >= 0 ? l : r;
    takes = child >= 0 ? nodes[child].key : null;
    result = (child >= 0 ? lift(subtreeRange(shape, child)) : nodes).filter((_, k) => k !== i);
  }
  const up = shape.parent[leaves];
  return {
    path,
    found: true,
    children: [l, r].filter((c) => c >= 0).length,
    takes,
    predecessor: predecessor?.key ?? null,
    successor: successor?.key ?? null,
    nodes: result,
    above: up < 0 ? null : up === i ? predecessor.key : nodes[up].key,
  };
}

// Whether the node `high` stands above the node `low` (both keys) in `nodes`.
export function isAbove(nodes, high, low) {
  const { parent } = shapeOf(nodes);
  const i = nodes.findIndex((n) => n.key === low);
  for (let p = i < 0 ? -1 : parent[i]; p >= 0; p = parent[p]) {
    if (nodes[p].key === high) {
      return true;
    }
  }
  return false;
}

// The plain search tree of `keys` inserted in their order, no rotation ever, a repeated key's
// count raised: what a program that never rebalances lists. Each key stands above every key
// inserted after it that it separates, so the tree is the one whose in-order is the keys sorted
// and in which each parent was inserted before its children (a Cartesian tree by first
// insertion): made with one sort and one stack, in O(n log n) however deep the tree (sorted keys
// make a chain).
export function plainTree(keys) {
  const first = new Map(); // key: { key, count, time }
  keys.forEach((key, time) => {
    const known = first.get(key);
    if (known) {
      known.count++;
    } else {
      first.set(key, { key, count: 1, time });
    }
  });
  const sorted = [...first.values()].sort((a, b) => Number(a.key) - Number(b.key));
  const left = sorted.map(() => -1);
  const right = sorted.map(() => -1);
  const stack = [];
  sorted.forEach((node, i) => {
    let last = -1;
    while (stack.length > 0 && sorted[stack[stack.length - 1]].time > node.time) {
      last = stack.pop();
    }
    left[i] = last;
    if (stack.length > 0) {
      right[stack[stack.length - 1]] = i;
    }
    stack.push(i);
  });
  const { depth } = levelsOf(stack.length > 0 ? stack[0] : -1, left, right);
  return sorted.map((n, i) => ({ key: n.key, count: n.count, depth: depth[i] }));
}

// `nodes` after the rotation `kind` ('right', 'left', 'left-right', 'right-left') at the node
// holding `at`, as changes.js names rotations: the same nodes in the same order (a rotation keeps
// the in-order), at their new depths. `nodes` itself when the rotation cannot be made there (no
// such node, or no child to turn).
export function rotated(nodes, kind, at) {
  const shape = shapeOf(nodes);
  const left = [...shape.left];
  const right = [...shape.right];
  const parent = [...shape.parent];
  let root = shape.root;
  const replace = (p, q) => {
    const up = parent[p];
    parent[q] = up;
    if (up < 0) {
      root = q;
    } else if (left[up] === p) {
      left[up] = q;
    } else {
      right[up] = q;
    }
    parent[p] = q;
  };
  const turn = (p, side) => {
    // side 'right': the left child rises; 'left': the right child rises.
    const q = side === 'right' ? left[p] : right[p];
    if (q < 0) {
      return false;
    }
    const inner = side === 'right' ? right[q] : left[q];
    replace(p, q);
    if (side === 'right') {
      left[p] = inner;
      right[q] = p;
    } else {
      right[p] = inner;
      left[q] = p;
    }
    if (inner >= 0) {
      parent[inner] = p;
    }
    return true;
  };
  const p = nodes.findIndex((n) => n.key === at);
  if (p < 0) {
    return nodes;
  }
  const made = {
    right: () => turn(p, 'right'),
    left: () => turn(p, 'left'),
    'left-right': () => left[p] >= 0 && turn(left[p], 'left') && turn(p, 'right'),
    'right-left': () => right[p] >= 0 && turn(right[p], 'right') && turn(p, 'left'),
  }[kind]?.();
  if (!made) {
    return nodes;
  }
  const { depth } = levelsOf(root, left, right);
  return nodes.map((n, i) => (n.depth === depth[i] ? n : { ...n, depth: depth[i] }));
}
