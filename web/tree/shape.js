// @ts-check
// A tree's shape, read from its listing alone: the nodes stand in the tree's order, each at its
// depth. Every part of the page that needs who is whose child starts here.

// The tree of the in-order `nodes`: the shallowest node of a stretch is its root, those before it
// its left subtree, those after it its right one. Found in one pass with a stack of the nodes
// whose right subtree is still open. Gives the root's index (-1 for no nodes) and, for each node,
// its children (-1 for none), its parent (-1 for the root) and its depth in the tree, and `order`,
// the nodes breadth-first (every parent before its children).
export function shapeOf(nodes) {
  const left = nodes.map(() => -1);
  const right = nodes.map(() => -1);
  const parent = nodes.map(() => -1);
  const open = [];
  for (let i = 0; i < nodes.length; i++) {
    let below = -1;
    while (open.length > 0 && nodes[open[open.length - 1]].depth > nodes[i].depth) {
      below = open.pop();
    }
    left[i] = below;
    if (below >= 0) {
      parent[below] = i;
    }
    if (open.length > 0) {
      const above = open[open.length - 1];
      right[above] = i;
      parent[i] = above;
    }
    open.push(i);
  }
  const root = open.length > 0 ? open[0] : -1;
  const { depth, order } = levelsOf(root, left, right);
  return { root, left, right, parent, depth, order };
}

// The depth of each node of the tree with `root` and children `left` and `right` (by index, -1 for
// none), and the nodes breadth-first (every parent before its children).
export function levelsOf(root, left, right) {
  const depth = left.map(() => 0);
  const order = root >= 0 ? [root] : [];
  for (let k = 0; k < order.length; k++) {
    for (const child of [left[order[k]], right[order[k]]]) {
      if (child >= 0) {
        depth[child] = depth[order[k]] + 1;
        order.push(child);
      }
    }
  }
  return { depth, order };
}

// The nodes of `shape` (as shapeOf gives it) in pre-order: the root, its left subtree, its right
// one; only those for which `within(i)` holds, a node left out leaving out its subtree.
/**
 * @param {{ root: number, left: number[], right: number[] }} shape
 * @param {(i: number) => boolean} [within]
 */
export function preorder({ root, left, right }, within = () => true) {
  const order = [];
  const stack = root >= 0 ? [root] : [];
  while (stack.length > 0) {
    const i = stack.pop();
    order.push(i);
    for (const child of [right[i], left[i]]) {
      if (child >= 0 && within(child)) {
        stack.push(child);
      }
    }
  }
  return order;
}

// Each node's place by its name (`ids[i]`, a key by default; a node named null is left out): its
// parent's name (null for the root), its side under it ('left', 'right', null for the root), its
// children's names (null for none), its depth and its index in the listing. With `root`, the
// root's name.
export function linksOf(nodes, ids = nodes.map((n) => n.key)) {
  const { root, left, right, parent, depth } = shapeOf(nodes);
  const at = new Map();
  for (let i = 0; i < nodes.length; i++) {
    if (ids[i] === null) {
      continue;
    }
    const p = parent[i];
    at.set(ids[i], {
      parent: p >= 0 ? ids[p] : null,
      side: p < 0 ? null : left[p] === i ? 'left' : 'right',
      left: left[i] >= 0 ? ids[left[i]] : null,
      right: right[i] >= 0 ? ids[right[i]] : null,
      depth: depth[i],
      index: i,
    });
  }
  return { root: root >= 0 ? ids[root] : null, at };
}
