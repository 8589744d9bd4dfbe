// @ts-check
// The smallest cases first, as SmallCheck tries them: most faults show on a case of a few keys, and
// a case found so is the smallest there is. Every input of size 0, 1, 2 … (keys and removals
// together; values for balanced-tree), each once, in a canonical form: an AVL tree's shape depends
// only on the keys' order, so the keys are a weak order (1 2, 2 1 and 1 1 stand for every pair),
// written 2, 4, 6 … so that a removal of a key that is not there falls between them (1, 3, 5 …);
// a removal takes any key present or absent. For balanced-tree, whose shape is its size alone, a
// size's values are distinct letters, then a blank among them, then one letter repeated. A
// failing case's keys renumbered 1, 2, 3 … by their order (renumbered). And
// past the sizes a search runs, the first case of each size on which a fault's model makes
// other trees than this program's (modelCases): found without running a program, tried first.
import { avlFaults } from '../compare/fault_models.js';
import { keyOf } from '../dialogue/keys.js';
import { treesOf } from './fault_models.mjs';

// Every sequence of `length` values over 1..m that uses each of 1..m, for every m: the weak orders,
// fewest distinct values first.
function* weakOrders(length) {
  if (length === 0) {
    yield [];
    return;
  }
  for (let m = 1; m <= length; m++) {
    const sequence = new Array(length).fill(1);
    // Every sequence over 1..m in turn (an odometer), kept when it uses every value.
    for (;;) {
      if (new Set(sequence).size === m) {
        yield [...sequence];
      }
      let i = length - 1;
      while (i >= 0 && sequence[i] === m) {
        sequence[i] = 1;
        i--;
      }
      if (i < 0) {
        break;
      }
      sequence[i]++;
    }
  }
}

// Every sequence of `length` values taken from `choices`.
function* sequences(choices, length) {
  if (length === 0) {
    yield [];
    return;
  }
  for (const first of choices) {
    for (const rest of sequences(choices, length - 1)) {
      yield [first, ...rest];
    }
  }
}

const letters = 'abcdefghijklmnopqrstuvwxyz';

// The cases of `program` of size `size`, in canonical form ({ kind: 'smallest', keys, removals },
// keys and removals as text, as cases.mjs makes them).
export function* casesOfSize(program, size) {
  if (program === 'balanced-tree') {
    const distinct = [...letters.slice(0, size)];
    yield { kind: 'smallest', keys: distinct, removals: [] };
    if (size > 0) {
      yield { kind: 'smallest', keys: distinct.map((v, i) => (i === Math.floor(size / 2) ? ' ' : v)), removals: [] };
    }
    if (size > 1) {
      yield { kind: 'smallest', keys: distinct.map(() => 'a'), removals: [] };
    }
    return;
  }
  const removing = program === 'avl-insert-remove';
  for (let keys = size; keys >= (removing ? 0 : size); keys--) {
    for (const order of weakOrders(keys)) {
      const distinct = new Set(order).size;
      // Present keys even, absent ones odd between and around them.
      const choices = Array.from({ length: 2 * distinct + 1 }, (_, i) => i + 1);
      for (const removals of sequences(choices, size - keys)) {
        yield {
          kind: 'smallest',
          keys: order.map((k) => String(2 * k)),
          removals: removals.map(String),
        };
      }
    }
  }
}

// `c`, a case of the AVL programs, with its count, keys and removals written as plain numbers, as
// the programs read them: null when it is so already.
export function plainlyWritten(c) {
  const plain = { kind: c.kind, keys: c.keys.map(keyOf), removals: c.removals.map(keyOf) };
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  return c.countForm === undefined && same(plain.keys, c.keys) && same(plain.removals, c.removals) ? null : plain;
}

// The models' first cases of `size` made once for the process: the largest size the programs
// of a class need is small, and each size costs ten times the one before (size 6, 0.1 s).
const modelsFirst = new Map();
export const modelSizeLimit = 7;

// For each fault of the AVL programs' models that shows on a case of `size`, the first such case
// in canonical order: [{ fault, c }]. None for balanced-tree, whose every size the search runs.
export function modelCases(program, size) {
  if (program === 'balanced-tree' || size > modelSizeLimit) {
    return [];
  }
  const key = `${program} ${size}`;
  if (!modelsFirst.has(key)) {
    const left = new Set(avlFaults);
    const found = [];
    for (const c of casesOfSize(program, size)) {
      if (left.size === 0) {
        break;
      }
      const ours = treesOf('none', c);
      for (const fault of left) {
        if (treesOf(fault, c) !== ours) {
          found.push({ fault, c });
          left.delete(fault);
        }
      }
    }
    modelsFirst.set(key, found);
  }
  return modelsFirst.get(key);
}

// The models' first failing cases of each size from `from` up to `to` (and the models' limit),
// smallest size first, within a size those of the faults in `alive` (still like the student's
// program) first: what a program that failed past the sizes searched is tried on next.
export function* modelTries(program, from, to, alive) {
  for (let size = from; size <= Math.min(to, modelSizeLimit); size++) {
    const liked = (f) => Number(alive.has(f.fault));
    yield* [...modelCases(program, size)].sort((a, b) => liked(b) - liked(a)).map((f) => f.c);
  }
}

// `c`, a case of the AVL programs, its keys and removals renumbered 1, 2, 3 … by their order (a
// removal's key that is not there among them): the smallest numbers that make the same trees in
// any program that orders its keys as numbers. Null when it is so already, or when a value is not
// a plain 32-bit number (what the case may be about).
export function renumbered(c) {
  const values = [...c.keys, ...c.removals];
  if (c.countForm !== undefined || values.some((v) => !/^-?\d+$/.test(v) || Number(v) !== (Number(v) | 0))) {
    return null;
  }
  const order = [...new Set(values.map(Number))].sort((a, b) => a - b);
  const rank = (v) => String(order.indexOf(Number(v)) + 1);
  const again = { ...c, keys: c.keys.map(rank), removals: c.removals.map(rank) };
  return [...again.keys, ...again.removals].every((v, i) => v === values[i]) ? null : again;
}
