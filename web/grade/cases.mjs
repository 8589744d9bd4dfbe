// @ts-check
// The cases a class's programs are run on, drawn from a seed, so that a run can be made again: for
// the AVL programs, keys (small and large sets, random, sorted and reverse-sorted, zigzags that
// call for double rotations, many repeats, negative keys and the 32-bit extremes) and for
// avl-insert-remove removals (of every key, in a random order, down to the empty tree, so that
// leaves, nodes with one child and with two, and the root all go; keys that are not there; a key
// removed twice); for balanced-tree, values one character each, every size up to some dozens,
// repeated values, a blank and a letter beyond ASCII. A case is { kind, keys, removals }; its input
// is what the program reads (inputOf).

// A small random generator with a seed (mulberry32): `random(n)` gives an integer in [0, n).
export function randomOf(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) % n;
  };
}

const shuffled = (items, random) => {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = random(i + 1);
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
};

// Keys of a kind, `size` of them, drawn by `random`.
function keysOf(kind, size, random) {
  const range = (n) => Array.from({ length: n }, (_, i) => i + 1);
  switch (kind) {
    case 'sorted':
      return range(size);
    case 'reverse':
      return range(size).reverse();
    case 'zigzag': {
      // Each key between the two before it: a double rotation at almost every step.
      const keys = [];
      let [low, high] = [0, 1 << 20];
      for (let i = 0; i < size; i++) {
        const key = i % 2 === 0 ? high - 1 - random(4) : low + 1 + random(4);
        keys.push(key);
        [low, high] = i % 2 === 0 ? [low, key] : [key, high];
        if (high - low < 10) {
          [low, high] = [high + 10, high + (1 << 20)];
        }
      }
      return keys;
    }
    case 'repeats':
      return Array.from({ length: size }, () => random(Math.max(2, Math.floor(size / 4))));
    case 'extremes': {
      const extremes = [-2147483648, 2147483647, 0, -1, 1, -2147483647, 2147483646];
      return shuffled([...extremes, ...Array.from({ length: size }, () => random(2001) - 1000)], random);
    }
    default:
      return Array.from({ length: size }, () => random(size * 10) - size * 2);
  }
}

const values = [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'];

// `count` cases for `program`, from `seed`: the kinds in turn, sizes from small to large.
export function casesFor(program, count, seed) {
  const random = randomOf(seed);
  const cases = [];
  if (program === 'balanced-tree') {
    for (let i = 0; i < count; i++) {
      const size = 1 + (i % 40);
      const kind = ['distinct', 'repeats', 'blank', 'letters'][Math.floor(i / 40) % 4];
      const pick =
        kind === 'distinct'
          ? (k) => values[k % values.length]
          : kind === 'repeats'
            ? () => values[random(3)]
            : kind === 'blank'
              ? (k) => (k === Math.floor(size / 2) ? ' ' : values[random(values.length)])
              : () => ['ç', 'é', 'a', 'ã', 'z'][random(5)];
      cases.push({ kind, keys: Array.from({ length: size }, (_, k) => pick(k)), removals: [] });
    }
    return cases;
  }
  const kinds = ['random', 'sorted', 'reverse', 'zigzag', 'repeats', 'extremes'];
  for (let i = 0; i < count; i++) {
    const kind = kinds[i % kinds.length];
    // Mostly small (what a fault needs is seldom large), every tenth large.
    const size = i % 10 === 9 ? 200 + random(800) : 1 + random(i < kinds.length ? 8 : 40);
    const keys = keysOf(kind, size, random).map(String);
    let removals = [];
    if (program === 'avl-insert-remove') {
      // A large tree listed after each of all its removals would make an output of megabytes
      // (the listings grow as the square of the keys): a large case removes 64 keys at most.
      const distinct = [...new Set(keys)].slice(0, size > 100 ? 64 : undefined);
      const way = i % 4;
      removals =
        way === 0
          ? shuffled(distinct, random) // every key, down to the empty tree
          : way === 1
            ? shuffled(distinct, random).slice(0, Math.ceil(distinct.length / 2))
            : way === 2
              ? [String(2147483647 - random(5)), ...shuffled(distinct, random).slice(0, 3), distinct[0], distinct[0]]
              : [distinct[0], ...shuffled(distinct, random)];
    }
    cases.push({ kind, keys, removals });
  }
  return cases;
}

// What the program reads for case `c`: the count, the keys or values a line each, then for
// avl-insert-remove each removal and the empty line that ends them.
export function inputOf(program, c) {
  const lines = [String(c.keys.length), ...c.keys];
  if (program === 'avl-insert-remove') {
    lines.push(...c.removals, '');
  }
  return `${lines.join('\n')}\n`;
}
