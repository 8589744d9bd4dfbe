// The checking of a student's steps, with no browser: each answer held against the trees the native
// programs list, right and wrong, and the reason a wrong one is given. Run after the web and test
// builds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { nativeBalanced, nativeListings, step } from './native_listings.mjs';

const page = process.env.PAGE_DIR ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'web');
const load = (file) => import(pathToFileURL(join(page, file)).href);
const practice = await load('exercise/answers.js');
const { shapeOf } = await load('tree/shape.js');
const { rotated } = await load('tree/explain.js');
const { wordsFor } = await load('words.js');
const { keysOfForm } = await load('exercise/exercise.js');
// A small random generator with a seed, so that a failing case can be run again.
const { randomOf } = await load('grade/cases.mjs');
const { preorderOf } = await load('tree/changes.js');
const { linkOf, practiceOfFragment, practiceFragment } = await load('dialogue/link.js');

// Each empty place under `nodes` (a listing): under a node, on a side with no child; or the empty
// tree's root.
function emptyPlaces(nodes) {
  const { root, left, right } = shapeOf(nodes);
  if (root < 0) {
    return [{ parent: null, side: null }];
  }
  return nodes.flatMap((node, i) =>
    [
      ['left', left[i]],
      ['right', right[i]],
    ]
      .filter(([, child]) => child < 0)
      .map(([side]) => ({ parent: node.key, side })),
  );
}

// Factors are the right subtree's height less the left's: a node heavy on the left, rotated to
// the right, stands at -2, and for a double rotation its child on the way stands at +1.
const signs = { right: [-2, -1], left: [2, 1], 'left-right': [-2, 1], 'right-left': [2, -1] };
const leaning = (factors, at) => [factors[at].factor, factors[at - 1]?.factor ?? null];

test('an insertion: the place, at the root, beside a leaf, deep down, or the key itself; the rotation or none', () => {
  const cases = [
    // [keys (the last is inserted), the place, the rotation (null for none)]
    [[7], { parent: null, side: null }, null],
    [[50, 25], { parent: '50', side: 'left' }, null],
    [[50, 25, 75, 30], { parent: '25', side: 'right' }, null],
    [[5, 3, 3], 'raised', null],
    [[1, 2, 3], { parent: '2', side: 'right' }, { kind: 'left', at: '1' }],
    [[3, 2, 1], { parent: '2', side: 'left' }, { kind: 'right', at: '3' }],
    [[3, 1, 2], { parent: '1', side: 'right' }, { kind: 'left-right', at: '3' }],
    [[1, 3, 2], { parent: '3', side: 'left' }, { kind: 'right-left', at: '1' }],
    [[50, 25, 75, 10, 5], { parent: '10', side: 'left' }, { kind: 'right', at: '25' }],
    [[50, 25, 75, 30, 40], { parent: '30', side: 'right' }, { kind: 'left', at: '25' }],
    [[50, 25, 75, 10, 20], { parent: '10', side: 'right' }, { kind: 'left-right', at: '25' }],
    [[50, 25, 75, 30, 27], { parent: '30', side: 'left' }, { kind: 'right-left', at: '25' }],
  ];
  for (const [keys, place, rotation] of cases) {
    const what = keys.join(', ');
    const key = String(keys.at(-1));
    const [before, after] = step(keys);
    const answers = practice.insertionAnswers(before, after, key);
    // The place: right, and each other place or node wrong, with the way the key goes.
    const slots = emptyPlaces(before);
    const right = place === 'raised' ? { key } : { place };
    assert.equal(practice.checkPlace(answers, right).right, true, `${what}: the place`);
    const others = [
      ...slots
        .filter((s) => place === 'raised' || s.parent !== place.parent || s.side !== place.side)
        .map((s) => ({ place: s })),
      ...before.filter((n) => n.key !== key).map((n) => ({ key: n.key })),
    ];
    assert.ok(others.length > 0 || before.length === 0, what);
    for (const other of others) {
      const checked = practice.checkPlace(answers, other);
      assert.equal(checked.right, false, `${what}: ${JSON.stringify(other)} is wrong`);
      assert.equal(checked.why.path.steps.at(-1).key, place === 'raised' ? key : place.parent, `${what}: the way said`);
    }
    // The rotation: the program's, and no other.
    const none = { none: true };
    assert.equal(practice.checkRotation(answers.rotations, 0, rotation ?? none).right, true, `${what}: the rotation`);
    const wrong = rotation
      ? [none, { ...rotation, kind: rotation.kind === 'left' ? 'right' : 'left' }, { ...rotation, at: key }]
      : [{ kind: 'right', at: String(keys[0]) }];
    for (const given of wrong) {
      assert.equal(
        practice.checkRotation(answers.rotations, 0, given).right,
        false,
        `${what}: ${JSON.stringify(given)}`,
      );
    }
    // The factors on the way back up, before any rotation: the node rotated at is the deepest at ±2.
    const factors = practice.insertionFactors(before, key);
    const first = factors.findIndex((f) => Math.abs(f.factor) === 2);
    assert.equal(factors[first]?.key, rotation?.at, `${what}: the factors show where it is out of balance`);
    if (rotation) {
      assert.deepEqual(leaning(factors, first), signs[rotation.kind], `${what}: the factors' signs`);
    }
  }
});

test('a removal: what takes the place (nothing, the one child, the predecessor), each rotation in order, a key not there', () => {
  const cases = [
    // [keys, removed, what takes its place ('absent', 'nothing' or a key), rotations, the rule of a wrong answer]
    [[2, 1, 3], 3, 'nothing', [], 'leaf'],
    [[2, 1, 3, 4], 3, '4', [], 'one child'],
    [[2, 1, 3], 2, '1', [], 'predecessor'],
    [[8, 15, 12, 17], 12, '8', [{ kind: 'left', at: '8' }], 'predecessor'],
    // The successor, 25, no child of the node removed: offered too.
    [[20, 10, 30, 25, 35], 20, '10', [{ kind: 'left', at: '10' }], 'predecessor'],
    [[2, 1, 3, 4], 1, 'nothing', [{ kind: 'left', at: '2' }], 'leaf'],
    [[2, 1, 4, 3, 5], 1, 'nothing', [{ kind: 'left', at: '2' }], 'leaf'],
    [
      [4, 26, 1, 29, 19, 24, 27, 18, 10, 5, 3, 17],
      24,
      'nothing',
      [
        { kind: 'right-left', at: '26' },
        { kind: 'left-right', at: '19' },
      ],
      'leaf',
    ],
    [[2, 1, 3], 9, 'absent', [], null],
  ];
  for (const [keys, removed, takes, rotations, rule] of cases) {
    const what = `${keys.join(', ')} less ${removed}`;
    const key = String(removed);
    const [before, after] = step(keys, removed);
    const answers = practice.removalAnswers(before, after, key);
    assert.equal(practice.checkTakes(answers, takes).right, true, `${what}: what takes its place`);
    for (const other of ['absent', 'nothing', ...answers.candidates].filter((o) => o !== takes)) {
      const checked = practice.checkTakes(answers, other);
      assert.equal(checked.right, false, `${what}: ${other}`);
      if (takes === 'absent' || other === 'absent') {
        assert.ok(checked.why.path, `${what}: ${other}: the way to the key said`);
      } else {
        assert.equal(checked.why.rule, rule, `${what}: ${other}`);
      }
    }
    if (answers.successor !== null && answers.successor !== takes) {
      assert.equal(practice.checkTakes(answers, answers.successor).why.rule, 'predecessor', `${what}: the successor`);
    }
    // The predecessor and the successor are both offered, where there are: the one mistaken for
    // the other is the mistake asked about.
    for (const neighbour of [answers.predecessor, answers.successor].filter((k) => k !== null && k !== undefined)) {
      assert.ok(answers.candidates.includes(neighbour), `${what}: ${neighbour} offered`);
    }
    // Each rotation in order, then none more; a rotation out of order, or none too soon, is wrong.
    rotations.forEach((r, i) => {
      assert.equal(practice.checkRotation(answers.rotations, i, r).right, true, `${what}: rotation ${i + 1}`);
      assert.equal(practice.checkRotation(answers.rotations, i, { none: true }).right, false);
    });
    assert.equal(practice.checkRotation(answers.rotations, rotations.length, { none: true }).right, true);
    if (rotations.length > 1) {
      assert.equal(practice.checkRotation(answers.rotations, 0, rotations[1]).right, false, `${what}: the order`);
    }
    // The factors from where a node left: the first rotation's node stands at ±2 among them.
    if (rotations.length > 0) {
      const first = answers.factors.findIndex((f) => Math.abs(f.factor) === 2);
      assert.equal(answers.factors[first]?.key, rotations[0].at, `${what}: the factors`);
      // Heavy on the side away from the node that left: the sign of the rotation's way.
      assert.equal(answers.factors[first].factor, signs[rotations[0].kind][0], `${what}: the factor's sign`);
    } else if (!answers.absent) {
      // No rotation: the tree unlinked, each subtree that moved up a level higher, is the program's.
      assert.deepEqual(answers.unbalanced, after, `${what}: the tree unlinked`);
    }
  }
});

// Each question's reason, as the student reads it: the rule and the numbers that decide it.
test('a rotation explained by the lowest node out of balance and its taller child, on the tree as it stands', () => {
  const w = wordsFor(['en'], 'en').practice;
  const cases = [
    // [keys, removed (or none: the last key inserted), the rotation asked (from 0), its reason]
    [
      [4, 2, 6, 8],
      2,
      0,
      'the lowest node out of balance rotates: 4 is at +2 (right − left); its taller child, 6, on the right, is at +1, leaning the same way: a single rotation',
    ],
    [
      [4, 2, 8, 6],
      2,
      0,
      'the lowest node out of balance rotates: 4 is at +2 (right − left); its taller child, 8, on the right, is at \u22121, leaning the other way: a double rotation',
    ],
    [
      [4, 2, 6, 5, 7],
      2,
      0,
      'the lowest node out of balance rotates: 4 is at +2 (right − left); its taller child, 6, on the right, is at 0, even: a single rotation',
    ],
    // The second rotation of a removal, explained on the tree after the first.
    [
      [16, 10, 20, 4, 14, 18, 24, 2, 8, 12, 22, 6],
      18,
      1,
      'after the rotation before, the lowest node out of balance rotates: 16 is at \u22122 (right − left); its taller child, 10, on the left, is at \u22121, leaning the same way: a single rotation',
    ],
    [
      [16, 10, 20, 4, 14, 18, 24, 2, 8, 12, 22, 6],
      18,
      2,
      'after the rotation before, no node on the way back up is out of balance (right − left: 20: 0, 22: 0, 16: 0, 10: 0): no rotation',
    ],
    // Two nodes out of balance: the lower one rotates.
    [
      [10, 20, 30, 20, 25, 22],
      null,
      0,
      'the lowest node out of balance rotates: 30 is at \u22122 (right − left); its taller child, 25, on the left, is at \u22121, leaning the same way: a single rotation',
    ],
    [[2, 1, 3], 1, 0, 'no node on the way back up is out of balance (right − left: 2: +1): no rotation'],
  ];
  for (const [keys, removed, index, said] of cases) {
    const what = `${keys.join(', ')}${removed === null ? '' : ` less ${removed}`}`;
    const [before, after] = removed === null ? step(keys) : step(keys, removed);
    const key = String(removed ?? keys.at(-1));
    const answers =
      removed === null ? practice.insertionAnswers(before, after, key) : practice.removalAnswers(before, after, key);
    assert.equal(w.whyRotation(practice.rotationReason(answers, index)), said, what);
  }
});

// The reasons worked out here against the program: on random insertions and removals (repeats,
// absent keys, one to three rotations), every rotation the program makes is the one the rule
// says, at the node it names, and once they are made no node is out of balance; the program's
// rotations, applied to the tree before any, give its listing.
test('the rule agrees with the program on every step of random trees', () => {
  const random = randomOf(47);
  let rotationsSeen = 0;
  let laterSeen = 0;
  for (let run = 0; run < 300; run++) {
    const size = 1 + random(40);
    const keys = Array.from({ length: size }, () => random(size * 2));
    const removals = Array.from({ length: random(size + 3) }, () => random(size * 2));
    const listings = nativeListings(keys, removals);
    const insertAt = random(size);
    const steps = [
      // One insertion a run: the listings before and after it.
      [
        nativeListings(keys.slice(0, insertAt))[0] ?? [],
        nativeListings(keys.slice(0, insertAt + 1))[0],
        keys[insertAt],
        'insert',
      ],
      ...removals.map((key, i) => [listings[i], listings[i + 1], key, 'remove']),
    ];
    for (const [before, after, k, what] of steps) {
      const key = String(k);
      const answers =
        what === 'insert' ? practice.insertionAnswers(before, after, key) : practice.removalAnswers(before, after, key);
      const where = `seed 47, run ${run}: ${keys} less ${removals}: ${what} ${key}`;
      let tree = answers.unbalanced;
      answers.rotations.forEach((r, i) => {
        const reason = practice.rotationReason(answers, i);
        assert.deepEqual(
          { kind: reason.kind, at: reason.lowest?.key },
          { kind: r.kind, at: r.at },
          `${where}: rotation ${i + 1}`,
        );
        tree = rotated(tree, r.kind, r.at);
        rotationsSeen++;
        laterSeen += i > 0 ? 1 : 0;
      });
      assert.equal(practice.rotationReason(answers, answers.rotations.length).lowest, null, `${where}: no more`);
      assert.deepEqual(tree, after, `${where}: the rotations applied`);
    }
  }
  assert.ok(rotationsSeen > 300 && laterSeen > 0, `${rotationsSeen} rotations, ${laterSeen} after another`);
});

test("balanced-tree: each value's place in the program's tree, in pre-order; a place outside the tree or out of order is wrong", () => {
  for (const values of ['a', 'abcdefg', 'banana', 'xy z']) {
    const tree = nativeBalanced(Array.from(values));
    for (let k = 1; k <= tree.length; k++) {
      const answers = practice.balancedAnswers(tree, k);
      assert.equal(answers.value, values[k - 1], `${values}: value ${k} is read ${k}th`);
      assert.equal(practice.checkBalancedPlace(answers, answers.place).right, true, `${values}: value ${k}`);
      // The place, read from the listing alone: the node numbered k stands before its parent in the
      // listing when it is the left child, a level below it.
      const at = preorderOf(tree).indexOf(k);
      const parentAt = preorderOf(tree).map(String).indexOf(answers.place.parent);
      if (k === 1) {
        assert.deepEqual(answers.place, { parent: null, side: null });
      } else {
        assert.equal(answers.place.side, at < parentAt ? 'left' : 'right', `${values}: value ${k}'s side`);
        assert.equal(tree[parentAt].depth, tree[at].depth - 1, `${values}: value ${k}'s parent`);
      }
      assert.equal(answers.sofar.length, k - 1);
      for (const slot of answers.slots.filter(
        (s) => s !== answers.slots.find((t) => t.parent === answers.place.parent && t.side === answers.place.side),
      )) {
        const checked = practice.checkBalancedPlace(answers, slot);
        assert.equal(checked.right, false, `${values}: value ${k}, ${JSON.stringify(slot)}`);
        assert.equal(checked.why.rule, slot.inShape ? 'preorder' : 'not in shape');
      }
    }
  }
});

test('an exercise in a link: keys by commas, removals, values of any character; a malformed one refused', () => {
  const cases = [
    [
      '#program=avl-insert-remove&practise=50,30,70,20&remove=30',
      { program: 'avl-insert-remove', keys: ['50', '30', '70', '20'], removals: ['30'] },
    ],
    ['#program=avl-count&practise=3,2,1', { program: 'avl-count', keys: ['3', '2', '1'], removals: [] }],
    [
      '#program=avl-count&practise=-2147483648,2147483647,%2B5,5',
      { program: 'avl-count', keys: ['-2147483648', '2147483647', '5', '5'], removals: [] },
    ],
    ['#program=balanced-tree&practise=abcdefg', { program: 'balanced-tree', keys: [...'abcdefg'], removals: [] }],
    [
      '#program=balanced-tree&practise=%C3%A9%20%F0%9F%8C%B3',
      { program: 'balanced-tree', keys: ['é', ' ', '🌳'], removals: [] },
    ],
    ['#program=avl-count&practise=2147483648', null],
    ['#program=avl-count&practise=1,,2', null],
    ['#program=avl-count&practise=1&remove=1', null],
    ['#program=avl-count&practise=', null],
    ['#program=ls&practise=1', null],
    ['#program=balanced-tree&practise=%E0%A4', null],
  ];
  for (const [fragment, expected] of cases) {
    const exercise = expected && { unaided: false, ...expected };
    assert.deepEqual(practiceOfFragment(fragment), exercise, fragment);
    if (exercise) {
      for (const unaided of [false, true]) {
        const again = practiceOfFragment(practiceFragment(exercise.program, exercise.keys, exercise.removals, unaided));
        assert.deepEqual(again, { ...exercise, unaided }, `${fragment}, made again`);
      }
    }
  }
});

test('a link with a mistake: which part, and why, and nothing opened', () => {
  const many = Array.from({ length: 1024 }, (_, i) => i).join(',');
  const cases = [
    // [fragment, the problem (null: none asked for)]
    ['', null],
    ['#program=avl-count&practice=3,2,1', { part: 'practice', why: 'unknown' }],
    ['#practise=3,2,1', { part: 'program', why: 'missing' }],
    ['#program=avl&practise=3,2,1', { part: 'program', why: 'program', value: 'avl' }],
    ['#program=avl-count', { part: 'practise', why: 'missing' }],
    ['#program=avl-count&practise=', { part: 'practise', why: 'empty' }],
    ['#program=avl-count&practise=3&practise=4', { part: 'practise', why: 'twice' }],
    ['#program=avl-count&practise=3,b,1', { part: 'practise', why: 'not a key', value: 'b' }],
    ['#program=avl-count&practise=3,,1', { part: 'practise', why: 'not a key', value: '' }],
    ['#program=avl-count&practise=2147483648', { part: 'practise', why: 'range', value: '2147483648' }],
    ['#program=avl-count&practise=%G1', { part: 'practise', why: 'percent', value: '%G1' }],
    ['#program=avl-count&practise=1&remove=1', { part: 'remove', why: 'no removals', value: 'avl-count' }],
    ['#program=avl-insert-remove&practise=1&remove=x', { part: 'remove', why: 'not a key', value: 'x' }],
    ['#program=avl-count&practise=1&unaided=yes', { part: 'unaided', why: 'unaided', value: 'yes' }],
    ['#program=avl-count&practise=1&input=1', { part: 'practise', why: 'both' }],
    ['#program=avl-count&input=%4', { part: 'input', why: 'input' }],
    ['#program=balanced-tree&practise=a%1Ab', { part: 'practise', why: 'unreadable', value: '\x1a' }],
    ['#program=balanced-tree&practise=a%0Ab', { part: 'practise', why: 'unreadable', value: '\n' }],
    ['#program=balanced-tree&practise=a%0Db', { part: 'practise', why: 'unreadable', value: '\r' }],
    ['#program=balanced-tree&practise=%E0%A4', { part: 'practise', why: 'percent' }],
    [`#program=avl-count&practise=${many}`, { part: 'practise', why: 'too many', value: 1023 }],
    [`#program=balanced-tree&practise=${'a'.repeat(1024)}`, { part: 'practise', why: 'too many', value: 1023 }],
  ];
  const w = wordsFor(['en'], 'en').practice;
  for (const [fragment, problem] of cases) {
    const link = linkOf(fragment);
    assert.deepEqual(link && link.problem, problem, fragment);
    if (problem) {
      assert.doesNotMatch(w.badLink(problem), /undefined/, `${fragment}: said`);
    }
  }
  // The form refuses as the link does.
  const words = wordsFor(['en'], 'en');
  assert.deepEqual(keysOfForm('balanced-tree', 'a\x1ab', '', words), { problem: w.unreadableValue('\x1a') });
  assert.deepEqual(keysOfForm('balanced-tree', 'a\r\nb', '', words), { keys: ['a', 'b'], removals: [] });
  assert.deepEqual(keysOfForm('avl-count', many, '', words), { problem: w.tooMany(1023) });
  // As many as the drawing offers: opened. A repeated key is one node.
  const most = Array.from({ length: 1023 }, (_, i) => i).join(',');
  assert.equal(linkOf(`#program=avl-count&practise=${most},5,5`).exercise.keys.length, 1025);
  assert.deepEqual(linkOf('#program=avl-count&input=3%0A').session.input, Uint8Array.from([51, 10]));
});
