// @ts-check
// The faults students make, as programs: an AVL tree that counts repeated keys (heights kept in
// its nodes, the predecessor taking a removed node's place, as this program does) with one fault
// switched on by name, and its listing. The comparison names the single rotation where a double
// one is due when a student's tree is that tree; the grader runs every model on every case, and
// names a fault only where a model gives the student's output on all of them. Keys are the
// programs' decimal text, ordered as numbers.

/** @typedef {{ key: string, count: number, height: number, left: Node | null, right: Node | null }} Node */

// The faults, by name.
export const avlFaults = [
  'never rotates',
  'single for double',
  'double on a tie',
  'heights not updated',
  'repeat as a node',
  'count stays',
  'successor',
  'removal lowers count',
  'no rebalancing after removal',
  'predecessor count not copied',
  'pre-order listing',
  'right first listing',
];

const height = (/** @type {Node | null} */ n) => (n ? n.height : 0);

// The tree of `fault`: insert(key) and remove(key) (true when the key was there), and its nodes
// in the order its listing writes them ({ key, count, depth }).
export function faultyAvl(fault) {
  const stale = fault === 'heights not updated';
  const fix = (/** @type {Node} */ n) => {
    n.height = 1 + Math.max(height(n.left), height(n.right));
    return n;
  };
  const turnRight = (/** @type {Node} */ n) => {
    const l = /** @type {Node} */ (n.left);
    n.left = l.right;
    l.right = stale ? n : fix(n);
    return stale ? l : fix(l);
  };
  const turnLeft = (/** @type {Node} */ n) => {
    const r = /** @type {Node} */ (n.right);
    n.right = r.left;
    r.left = stale ? n : fix(n);
    return stale ? r : fix(r);
  };
  const balance = (/** @type {Node} */ n, /** @type {boolean} */ removing) => {
    fix(n);
    if (fault === 'never rotates' || (removing && fault === 'no rebalancing after removal')) {
      return n;
    }
    const factor = height(n.right) - height(n.left);
    const double = fault !== 'single for double';
    // A double rotation where the child leans the other way; with the fault, where it is even too.
    const tie = removing && fault === 'double on a tie' ? 0 : 1;
    if (factor < -1) {
      const l = /** @type {Node} */ (n.left);
      if (double && height(l.right) - height(l.left) >= tie) {
        n.left = turnLeft(l);
      }
      return turnRight(n);
    }
    if (factor > 1) {
      const r = /** @type {Node} */ (n.right);
      if (double && height(r.left) - height(r.right) >= tie) {
        n.right = turnRight(r);
      }
      return turnLeft(n);
    }
    return n;
  };
  /** @type {(n: Node | null, key: string) => Node} */
  const insert = (n, key) => {
    if (!n) {
      return { key, count: 1, height: 1, left: null, right: null };
    }
    const [k, at] = [Number(key), Number(n.key)];
    if (k < at || (k === at && fault === 'repeat as a node')) {
      n.left = insert(n.left, key);
    } else if (k > at) {
      n.right = insert(n.right, key);
    } else {
      n.count += fault === 'count stays' ? 0 : 1;
      return n;
    }
    return balance(n, false);
  };
  let found = false;
  /** @type {(n: Node | null, key: string) => Node | null} */
  const remove = (n, key) => {
    if (!n) {
      return null;
    }
    const [k, at] = [Number(key), Number(n.key)];
    if (k < at) {
      n.left = remove(n.left, key);
    } else if (k > at) {
      n.right = remove(n.right, key);
    } else {
      found = true;
      if (fault === 'removal lowers count' && n.count > 1) {
        n.count--;
        return n;
      }
      if (!n.right || !n.left) {
        return n.left ?? n.right;
      }
      const taking = fault === 'successor' ? 'right' : 'left';
      let p = /** @type {Node} */ (n[taking]);
      while (p[taking === 'left' ? 'right' : 'left']) {
        p = /** @type {Node} */ (p[taking === 'left' ? 'right' : 'left']);
      }
      const keep = n.count;
      [n.key, n.count] = [p.key, p.count];
      if (fault === 'predecessor count not copied') {
        n.count = keep;
      }
      // The node that took the place leaves its own: wholly, whatever its count.
      n[taking] = removeWhole(n[taking], p.key);
    }
    return balance(n, true);
  };
  /** @type {(n: Node | null, key: string) => Node | null} */
  const removeWhole = (n, key) => {
    if (!n) {
      return null;
    }
    if (Number(key) < Number(n.key)) {
      n.left = removeWhole(n.left, key);
    } else if (Number(key) > Number(n.key)) {
      n.right = removeWhole(n.right, key);
    } else {
      return n.left ?? n.right;
    }
    return balance(n, true);
  };
  /** @type {Node | null} */
  let root = null;
  return {
    insert: (/** @type {string} */ key) => {
      root = insert(root, key);
    },
    remove: (/** @type {string} */ key) => {
      found = false;
      root = remove(root, key);
      return found;
    },
    nodes: () => {
      /** @type {{ key: string, count: number, depth: number }[]} */
      const listed = [];
      const walk = (/** @type {Node | null} */ n, /** @type {number} */ depth) => {
        if (!n) {
          return;
        }
        const [first, second] = fault === 'right first listing' ? [n.right, n.left] : [n.left, n.right];
        if (fault === 'pre-order listing') {
          listed.push({ key: n.key, count: n.count, depth });
        }
        walk(first, depth + 1);
        if (fault !== 'pre-order listing') {
          listed.push({ key: n.key, count: n.count, depth });
        }
        walk(second, depth + 1);
      };
      walk(root, 0);
      return listed;
    },
  };
}

// The listing (in-order nodes, each with its depth) of the tree `keys` make, inserted in turn, in
// a program that makes a single rotation where a double one is due.
export function singleForDoubleTree(/** @type {string[]} */ keys) {
  const tree = faultyAvl('single for double');
  for (const key of keys) {
    tree.insert(key);
  }
  return tree.nodes();
}
