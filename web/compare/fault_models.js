// @ts-check
// The tree that an AVL program with a fault students make lists after some keys: here, a single
// rotation where a double one is due (the child on the heavy side leaning the other way). The
// comparison names the fault when a student's tree is that tree. Keys are the programs' decimal
// text, ordered as numbers; a key entered again raises its count.

/** @typedef {{ key: string, count: number, height: number, left: Node | null, right: Node | null }} Node */

const height = (/** @type {Node | null} */ n) => (n ? n.height : 0);
const fix = (/** @type {Node} */ n) => {
  n.height = 1 + Math.max(height(n.left), height(n.right));
  return n;
};
const turnRight = (/** @type {Node} */ n) => {
  const l = n.left;
  n.left = l.right;
  l.right = fix(n);
  return fix(l);
};
const turnLeft = (/** @type {Node} */ n) => {
  const r = n.right;
  n.right = r.left;
  r.left = fix(n);
  return fix(r);
};

// `n` rebalanced with a single rotation only, whichever way its heavy child leans.
function singleOnly(/** @type {Node} */ n) {
  fix(n);
  const factor = height(n.right) - height(n.left);
  return factor < -1 ? turnRight(n) : factor > 1 ? turnLeft(n) : n;
}

// The listing (in-order nodes, each with its depth) of the tree `keys` make, inserted in turn, in
// a program that makes a single rotation where a double one is due.
export function singleForDoubleTree(keys) {
  /** @type {Node | null} */
  let root = null;
  for (const key of keys) {
    // Down to the key's place, then back up, each node on the way rebalanced.
    const path = [];
    let n = root;
    while (n && n.key !== key) {
      path.push(n);
      n = Number(key) < Number(n.key) ? n.left : n.right;
    }
    if (n) {
      n.count++;
      continue;
    }
    /** @type {Node} */
    let below = { key, count: 1, height: 1, left: null, right: null };
    for (let k = path.length - 1; k >= 0; k--) {
      const p = path[k];
      if (Number(key) < Number(p.key)) {
        p.left = below;
      } else {
        p.right = below;
      }
      below = singleOnly(p);
    }
    root = below;
  }
  const nodes = [];
  /** @type {[Node, number][]} */
  const stack = [];
  for (let n = root, depth = 0; n || stack.length > 0;) {
    if (n) {
      stack.push([n, depth]);
      n = n.left;
      depth++;
    } else {
      const [m, d] = stack.pop();
      nodes.push({ key: m.key, count: m.count, depth: d });
      n = m.right;
      depth = d + 1;
    }
  }
  return nodes;
}
