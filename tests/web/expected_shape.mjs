// A listing's tree found as a reader would find it, apart from the page's own reading, for the
// tests to hold the page against: the shallowest node of a stretch of the listing is its root, the
// nodes before it its left subtree, those after it its right one. Gives, for the in-order
// `depths`, each node's parent (-1 for the root) and side ('left', 'right', null for the root).
export function expectedShape(depths) {
  const parent = depths.map(() => -1);
  const side = depths.map(() => null);
  const build = (from, to, above, which) => {
    if (from >= to) {
      return;
    }
    let root = from;
    for (let i = from; i < to; i++) {
      root = depths[i] < depths[root] ? i : root;
    }
    parent[root] = above;
    side[root] = which;
    build(from, root, root, 'left');
    build(root + 1, to, root, 'right');
  };
  build(0, depths.length, -1, null);
  return { parent, side };
}
