// @ts-check
// Keys for an exercise, drawn from a seed: the same seed, the same keys. For an AVL program, keys
// for which the program makes every kind of rotation, and for avl-insert-remove removals among
// them (and one key that is not there); for the perfectly balanced tree, letters.
import { changesBetween } from '../tree/changes.js';

const rotationKinds = ['right', 'left', 'left-right', 'right-left'];

// Numbers from `seed`, the same each time (mulberry32).
function numbersFrom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The keys and removals (text, as the form shows them) drawn from `seed` for `program` of `kind`.
// `treeAfter(keys, k)` gives a promise of the program's tree after the first k of `keys`.
export async function drawKeys(seed, program, kind, treeAfter) {
  const next = numbersFrom(seed);
  const pick = (n) => Math.floor(next() * n);
  if (kind === 'balanced') {
    const letters = 'abcdefghijklmnopqrstuvwxyz';
    return { keys: Array.from({ length: 7 + pick(6) }, () => letters[pick(26)]).join(''), removals: '' };
  }
  let keys = [];
  for (let tries = 0; tries < 100; tries++) {
    const chosen = new Set();
    while (chosen.size < 12) {
      chosen.add(String(1 + pick(99)));
    }
    keys = [...chosen];
    const trees = await Promise.all(keys.map((_, k) => treeAfter(keys, k + 1)));
    const kinds = new Set();
    trees.forEach((tree, k) => {
      for (const r of changesBetween(k > 0 ? trees[k - 1] : [], tree).rotations) {
        kinds.add(r.kind);
      }
    });
    if (kinds.size === rotationKinds.length) {
      break;
    }
  }
  const removals =
    program === 'avl-insert-remove' ? [keys[pick(12)], keys[pick(12)], String(100 + pick(100)), keys[pick(12)]] : [];
  return { keys: keys.join(', '), removals: removals.join(', ') };
}
