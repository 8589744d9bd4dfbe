// @ts-check
// The cases a class's programs are run on, drawn from a seed, so that a run can be made again: for
// the AVL programs, keys (small and large sets, random, sorted and reverse-sorted, zigzags that
// call for double rotations, many repeats, negative keys and the 32-bit extremes) and for
// avl-insert-remove removals (of every key, in a random order, down to the empty tree, so that
// leaves, nodes with one child and with two, and the root all go; keys that are not there; a key
// removed twice); for balanced-tree, values one character each, every size up to some dozens,
// repeated values, a blank and a letter beyond ASCII. Every tenth case, from the fifth, writes its
// lines another way that the programs read (readAnotherWay). A case is { kind, keys, removals,
// countForm? }; its input is what the program reads (inputOf).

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
      // Every size from 1 to 40 in turn, each round one on from the last, so that the sizes the
      // lines written another way take (every tenth) are drawn plainly in the next.
      const size = 1 + ((i + Math.floor(i / 40)) % 40);
      const kind = ['distinct', 'repeats', 'blank', 'letters'][Math.floor(i / 40) % 4];
      const pick =
        kind === 'distinct'
          ? (k) => values[k % values.length]
          : kind === 'repeats'
            ? () => values[random(3)]
            : kind === 'blank'
              ? (k) => (k === Math.floor(size / 2) ? ' ' : values[random(values.length)])
              : () => ['ç', 'é', 'a', 'ã', 'z'][random(5)];
      const c = { kind, keys: Array.from({ length: size }, (_, k) => pick(k)), removals: [] };
      cases.push(i % 10 === 4 ? readAnotherWay(balancedReadings, i, c, random) : c);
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
    cases.push(
      i % 10 === 4 ? readAnotherWay(avlReadings, i, { kind, keys, removals }, random) : { kind, keys, removals },
    );
  }
  return cases;
}

// The ways a line can be written that the programs read, each taken in turn by every tenth case
// from the fifth, so that each is in a run of 100 whatever the seed: the count and the keys (and
// removals) with text after the number, blanks before it, a sign, past 32 and past 64 bits (the
// low 32 bits kept); a line of blanks (key 0) and a sign alone (key 0) among the keys and the
// removals. `countForm` names how the count is written (inputOf).
const past = (k, bits) => String(BigInt.asUintN(32, BigInt(k)) + 3n * 2n ** BigInt(bits));
const avlReadings = [
  ['text after the number', 'text', (k) => `${k}x`],
  ['blanks before the number', 'blanks', (k) => ` \t${k}`],
  ['a sign', 'plus', (k) => (k.startsWith('-') ? k : `+${k}`)],
  ['past 32 bits', 'past32', (k) => past(k, 32)],
  ['past 64 bits', null, (k) => past(k, 64)],
  ['a line of blanks', null, null, '   '],
  ['a sign alone', null, null, '-'],
];
const balancedReadings = [
  ['an empty value line', null, null, ''],
  ['a count of 0', 'zero'],
  ['a count below 0', 'negative'],
  ['letters of two and three bytes', null, (_, j) => ['ç', '€', 'ã', 'ж', '中'][j % 5]],
  ['text after the count', 'text'],
];
function readAnotherWay(readings, i, c, random) {
  const [name, countForm, rewrite, line] = readings[Math.floor(i / 10) % readings.length];
  const at = (list) => random(list.length + 1);
  const withLine = (list) => {
    const copy = [...list];
    copy.splice(at(copy), 0, line);
    return copy;
  };
  const keys = rewrite ? c.keys.map(rewrite) : line !== undefined ? withLine(c.keys) : c.keys;
  const removals = rewrite
    ? c.removals.map(rewrite)
    : line !== undefined && c.removals.length > 0
      ? withLine(c.removals)
      : c.removals;
  return {
    kind: `reading: ${name}`,
    keys: countForm === 'zero' || countForm === 'negative' ? [] : keys,
    removals,
    ...(countForm ? { countForm } : {}),
  };
}

// What the program reads for case `c`: the count, the keys or values a line each, then for
// avl-insert-remove each removal and the empty line that ends them.
export function inputOf(program, c) {
  const n = String(c.keys.length);
  const count =
    {
      text: `${n} nos`,
      blanks: ` \t${n}`,
      plus: `+${n}`,
      past32: String(BigInt(n) + 2n ** 32n),
      zero: '0',
      negative: '-3',
    }[c.countForm] ?? n;
  const lines = [count, ...c.keys];
  if (program === 'avl-insert-remove') {
    lines.push(...c.removals, '');
  }
  return `${lines.join('\n')}\n`;
}
