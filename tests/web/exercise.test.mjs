// The exercise as a state machine, with no browser: the questions in the order they come, the
// first-try flags and the report; late results and stale clicks left without effect; and the draw
// of keys, whose seed gives its keys whatever is pressed while it runs. The trees are the native
// programs' own. Run after the web and test builds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { nativeBalanced, nativeListings } from './native_listings.mjs';

const page = process.env.PAGE_DIR ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'web');
const load = (file) => import(pathToFileURL(join(page, file)).href);
const { initialState, update } = await load('exercise/exercise.js');
const { reportOf, rightAnswer, verdictText } = await load('exercise/in_words.js');
const { drawKeys } = await load('exercise/draw.js');
const { questionOf, walkedBy } = await load('exercise/question.js');
const { changesBetween, filledUpTo, preorderOf } = await load('tree/changes.js');
const { wordsFor } = await load('words.js');
const words = wordsFor('en');

// The program's trees before and after step `at` of the exercise `x`, as the page asks for them.
function treesOf(x, at) {
  if (x.kind === 'balanced') {
    const whole = nativeBalanced(x.keys);
    const numbers = preorderOf(whole);
    return { before: filledUpTo(whole, at, numbers), after: filledUpTo(whole, at + 1, numbers), whole };
  }
  if (at < x.keys.length) {
    const after = (k) => (k === 0 ? [] : nativeListings(x.keys.slice(0, k))[0]);
    return { before: after(at), after: after(at + 1) };
  }
  const listings = nativeListings(x.keys, x.removals);
  const r = at - x.keys.length;
  return { before: listings[r], after: listings[r + 1] };
}

// The answer that is right for the question asked, as the page's buttons give it.
function rightGiven(x) {
  const a = x.answers;
  switch (x.question.type) {
    case 'place':
      return a.raised ? { key: x.steps[x.at].key } : { place: a.place };
    case 'fill':
      return { place: a.place };
    case 'takes':
      return a.absent ? 'absent' : (a.takes ?? 'nothing');
    default:
      return a.rotations[x.question.index] ?? { none: true };
  }
}

// An exercise begun on `program`, with each step's trees handed in as they come.
function begun(program, keys, removals = [], unaided = false) {
  let state = update(initialState(program), { type: 'start', keys, removals, unaided, now: 1000 });
  state = update(state, { type: 'trees', id: state.exercise.id, at: 0, trees: treesOf(state.exercise, 0) });
  return state;
}

// `state` with the question asked answered by `given` (or shown, for 'show'), and when the step is
// done, on to the next one.
function answered(state, given) {
  const x = state.exercise;
  const about = { id: x.id, serial: x.question.serial };
  let next =
    given === 'show'
      ? update(state, { type: 'show', ...about })
      : update(state, { type: 'answer', ...about, given, label: String(JSON.stringify(given)) });
  if (next.exercise.question.type === 'done') {
    next = update(next, { type: 'continue', id: x.id, now: 61000 });
    const y = next.exercise;
    if (!y.finished) {
      next = update(next, { type: 'trees', id: y.id, at: y.at, trees: treesOf(y, y.at) });
    }
  }
  return next;
}

test('the questions in order, each step right at once, for every kind of step', () => {
  const cases = [
    // [program, keys, removals, each question as `type index` for the steps in turn]
    [
      'avl-count',
      ['3', '2', '1', '3'],
      [],
      ['place', 'balance 0', 'place', 'balance 0', 'place', 'balance 0', 'place', 'balance 0'],
    ],
    [
      'avl-insert-remove',
      ['2', '1', '3', '4'],
      ['1', '9', '2'],
      // removing 1 makes a rotation (then "no more" is asked); 9 is absent; 2 is then a leaf
      [
        ...['place', 'balance 0', 'place', 'balance 0', 'place', 'balance 0', 'place', 'balance 0'],
        ...['takes', 'rotation 0', 'rotation 1', 'takes', 'takes', 'rotation 0'],
      ],
    ],
    ['balanced-tree', ['a', 'b', 'a'], [], ['fill', 'fill', 'fill']],
  ];
  for (const [program, keys, removals, expected] of cases) {
    let state = begun(program, keys, removals);
    const asked = [];
    while (!state.exercise.finished) {
      const q = state.exercise.question;
      asked.push(q.index === undefined ? q.type : `${q.type} ${q.index}`);
      state = answered(state, rightGiven(state.exercise));
    }
    assert.deepEqual(asked, expected, `${program} ${keys} ${removals}`);
    const x = state.exercise;
    assert.deepEqual(
      x.steps.map((s) => s.firstTry),
      x.steps.map(() => true),
    );
    assert.equal(x.finished.first, x.steps.length);
  }
});

test('a wrong answer, then the right one; an answer shown: not at the first try, and so reported', () => {
  let state = begun('avl-count', ['3', '2', '1']);
  const x0 = state.exercise;
  // 3 into the empty tree: the root. A side of a node that is not there is wrong.
  state = answered(state, { place: { parent: '3', side: 'left' } });
  assert.equal(state.exercise.verdict.right, false);
  assert.equal(state.exercise.question.type, 'place', 'a wrong answer keeps the question');
  state = answered(state, rightGiven(state.exercise));
  state = answered(state, rightGiven(state.exercise)); // no rotation
  state = answered(state, 'show'); // the place of 2 shown
  assert.equal(state.exercise.verdict.shown, true);
  state = answered(state, rightGiven(state.exercise));
  state = answered(state, rightGiven(state.exercise));
  // 1: a right rotation at 3; a left one is wrong
  state = answered(state, { kind: 'left', at: '3' });
  state = answered(state, rightGiven(state.exercise));
  assert.ok(state.exercise.finished, 'finished');
  const x = state.exercise;
  assert.deepEqual(
    x.steps.map((s) => s.firstTry),
    [false, false, false],
  );
  assert.deepEqual(
    x.steps.map((s) => s.tries.map((t) => (t.shown ? 'shown' : t.right))),
    [
      [false, true, true],
      ['shown', true],
      [true, false, true],
    ],
  );
  assert.equal(x.finished.first, 0);
  assert.equal(x.finished.elapsed, 60000);
  const report = reportOf(x, words, 'https://example.org/#x').split('\n');
  assert.equal(report[0], words.practice.reportTitle('avl-count'));
  assert.equal(report[1], words.practice.reportLink('https://example.org/#x'));
  assert.equal(report[2], words.practice.done(0, 3, words.practice.time(60000)));
  const w = words.practice;
  const shown = w.shown(w.slot('left', '3'));
  assert.equal(report[5], w.reportStep(2, w.insert('2'), [shown, w.tried('{"none":true}', true)], false));
  assert.equal(report.length, 8, 'the report ends with a line end');
  assert.equal(x0.started, 1000);
});

test("without help: each answer only recorded, the exercise going on from the program's tree, no answer shown; the result says so, each wrong answer with its reason and the right one", () => {
  const w = words.practice;
  // 5, 3, then 3 again: its count rises; 3 put as a new leaf is wrong.
  let state = begun('avl-count', ['5', '3', '3'], [], true);
  for (let i = 0; i < 4; i++) {
    state = answered(state, rightGiven(state.exercise));
  }
  const wrongPlace = { place: { parent: '3', side: 'left' } };
  const about = () => ({ id: state.exercise.id, serial: state.exercise.question.serial });
  state = update(state, { type: 'answer', ...about(), given: wrongPlace, label: w.slot('left', '3') });
  assert.equal(verdictText(state.exercise, words), w.recorded(w.slot('left', '3')), 'a wrong answer not said wrong');
  assert.equal(state.exercise.question.type, 'balance', 'on to the next question');
  assert.equal(update(state, { type: 'show', ...about() }), state, 'no answer shown');
  state = answered(state, { kind: 'right', at: '5' }); // no rotation was due
  assert.ok(state.exercise.finished);
  const repeat = '3 < 5, left; 3 = 3: 3 is in the tree already, and its count rises to 2';
  // The way back up from the node above the one whose count rose.
  const noRotation = 'no node on the way back up is out of balance (right − left: 5: \u22121): no rotation';
  const report = reportOf(state.exercise, words, 'https://example.org/#x').split('\n');
  assert.equal(report[3], w.withoutHelp);
  assert.equal(
    report[7],
    w.reportStep(
      3,
      w.insert('3'),
      [
        w.triedWrong(w.slot('left', '3'), repeat, w.itself('3')),
        w.triedWrong('{"kind":"right","at":"5"}', noRotation, w.noRotation),
      ],
      false,
    ),
  );
  // With help, the same wrong answer is said wrong at once, with its reason, and asked again.
  let aided = begun('avl-count', ['5', '3', '3']);
  for (let i = 0; i < 4; i++) {
    aided = answered(aided, rightGiven(aided.exercise));
  }
  const a = aided.exercise;
  aided = update(aided, { type: 'answer', id: a.id, serial: a.question.serial, given: wrongPlace, label: 'x' });
  assert.equal(verdictText(aided.exercise, words), w.wrongWhy(repeat));
  assert.equal(aided.exercise.question.type, 'place');
});

test("a removal's later rotation is asked on the tree after the one before, that one marked", () => {
  const keys = ['16', '10', '20', '4', '14', '18', '24', '2', '8', '12', '22', '6'];
  let state = begun('avl-insert-remove', keys, ['18']);
  while (!(state.exercise.question.type === 'rotation' && state.exercise.question.index === 1)) {
    state = answered(state, rightGiven(state.exercise));
  }
  const x = state.exercise;
  assert.deepEqual(x.answers.rotations[0], { kind: 'right-left', at: '20' });
  const q = questionOf(x, words, (text) => text.length * 8);
  // 22 rose to 20's place; 20 is marked where the rotation was made.
  const { shape } = q.layout;
  const at = (key) => q.ids.indexOf(key);
  assert.equal(shape.parent[at('20')], at('22'));
  assert.equal(shape.parent[at('22')], at('16'));
  assert.deepEqual(q.marks.get('20'), ['pivot']);
  // Before any rotation, what took the removed key's place: nothing (18 was a leaf), so no mark.
  const first = questionOf({ ...x, question: { type: 'rotation', index: 0, serial: 0 } }, words, (t) => t.length * 8);
  assert.equal(first.layout.shape.parent[first.ids.indexOf('22')], first.ids.indexOf('24'));
});

test('a late result or a stale click changes nothing', () => {
  let state = begun('avl-count', ['5', '3']);
  const x = state.exercise;
  const right = rightGiven(x);
  const stale = { type: 'answer', id: x.id, serial: x.question.serial, given: right, label: 'stale' };
  state = update(state, { type: 'answer', id: x.id, serial: x.question.serial, given: right, label: 'first' });
  assert.equal(state.exercise.question.type, 'balance');
  // The same button clicked again, once the next question is asked: not an answer to it.
  assert.equal(update(state, stale), state);
  // Another exercise's trees, another step's, or this step's again.
  assert.equal(update(state, { type: 'trees', id: x.id + 1, at: 0, trees: treesOf(x, 0) }), state);
  assert.equal(update(state, { type: 'trees', id: x.id, at: 1, trees: treesOf(x, 1) }), state);
  assert.equal(update(state, { type: 'trees', id: x.id, at: 0, trees: treesOf(x, 0) }), state);
  // An exercise begun again: the old one's trees do not reach it.
  const again = update(state, { type: 'start', keys: ['9'], removals: [], unaided: false, now: 0 });
  assert.equal(update(again, { type: 'trees', id: x.id, at: 0, trees: treesOf(x, 0) }).exercise.trees, null);
  // The step before's trees, come late once the next step waits for its own: not taken for them.
  let next = answered(state, rightGiven(state.exercise));
  next = update(next, { type: 'continue', id: x.id, now: 0 });
  if (next.exercise.trees !== null) {
    next = { ...next, exercise: { ...next.exercise, trees: null, answers: null } };
  }
  assert.equal(next.exercise.at, 1);
  assert.equal(update(next, { type: 'trees', id: x.id, at: 0, trees: treesOf(x, 0) }).exercise.trees, null);
  // Another program ends the exercise; the same one keeps it.
  assert.equal(update(state, { type: 'program', program: 'avl-count' }).exercise, state.exercise);
  assert.equal(update(state, { type: 'program', program: 'balanced-tree' }).exercise, null);
});

// The form after each event of `events`, from a state of `program`.
function formAfter(program, events) {
  return events.reduce((state, event) => update(state, event), initialState(program));
}

test('a draw: the seed typed, or again a new one; only the last draw asked, for the program chosen, fills the form', () => {
  const ask = (typedSeed, randomSeed = 7) => ({ type: 'drawAsked', typedSeed, randomSeed });
  // Pressed twice quickly: the first draw's keys come last, and are not the second seed's.
  let state = formAfter('avl-count', [ask(''), ask('', 8)]);
  const [first, second] = [state.serial - 1, state.serial];
  assert.equal(state.form.seed, '8');
  state = update(state, { type: 'drawn', id: first, keys: 'of 7', removals: '' });
  assert.equal(state.form.keys, null, 'the first draw does not fill the form');
  state = update(state, { type: 'drawn', id: second, keys: 'of 8', removals: '' });
  assert.deepEqual(state.form, { seed: '8', keys: 'of 8', removals: '' });

  // The seed typed again after a draw from it, here or for another program: the same seed.
  const cases = [
    [[ask('42'), { type: 'drawn', id: 1, keys: 'k', removals: '' }, { type: 'seedTyped' }, ask('42', 600456)], '42'],
    [[ask('42'), { type: 'program', program: 'avl-insert-remove' }, ask('42', 600456)], '42'],
    // Pressed again, nothing typed: other keys.
    [[ask('42'), ask('42', 600456)], '600456'],
    [[ask('no seed', 5)], '5'],
  ];
  for (const [events, seed] of cases) {
    assert.equal(formAfter('avl-count', events).form.seed, seed, JSON.stringify(events));
  }

  // balanced-tree chosen while avl-count's draw runs: the draw's keys never reach its form.
  state = formAfter('avl-count', [ask('3'), { type: 'program', program: 'balanced-tree' }]);
  assert.equal(state.draw, null);
  assert.equal(update(state, { type: 'drawn', id: 1, keys: '1, 2', removals: '' }), state);
});

test('the keys a seed draws: the same each time, with every rotation, whatever trees the program gives back', async () => {
  const treeAfter = async (keys, k) => nativeListings(keys.slice(0, k))[0];
  const drawn = await drawKeys(42, 'avl-insert-remove', 'avl', treeAfter);
  assert.deepEqual(await drawKeys(42, 'avl-insert-remove', 'avl', treeAfter), drawn);
  const keys = drawn.keys.split(', ');
  assert.equal(new Set(keys).size, 12);
  const kinds = new Set();
  keys.forEach((_, k) => {
    const before = k > 0 ? nativeListings(keys.slice(0, k))[0] : [];
    for (const r of changesBetween(before, nativeListings(keys.slice(0, k + 1))[0]).rotations) {
      kinds.add(r.kind);
    }
  });
  assert.equal(kinds.size, 4, `every kind of rotation: ${[...kinds]}`);
  assert.equal(drawn.removals.split(', ').length, 4);
  // Trees that are not an AVL program's (a balanced tree of letters, its values repeated) give keys,
  // not a tab that answers nothing.
  const letters = async (keys, k) => nativeBalanced(Array.from('aabbaab'.slice(0, Math.min(k, 7))));
  assert.equal((await drawKeys(42, 'avl-count', 'avl', letters)).keys.split(', ').length, 12);
});

test('trees with a key listed twice are not two listings of one AVL run: said so, and quickly', () => {
  const letters = nativeBalanced(Array.from('abacaba'));
  const fewer = nativeBalanced(Array.from('abacab'));
  const changes = changesBetween(fewer, letters);
  assert.equal(changes.unrelated, true);
  assert.deepEqual(changes.rotations, []);
  assert.equal(changesBetween(nativeListings(['2', '1'])[0], nativeListings(['2', '1', '3'])[0]).unrelated, false);
});

test('the right answer named for each question', () => {
  const state = begun('avl-insert-remove', ['2'], ['2']);
  assert.equal(rightAnswer(state.exercise, words), words.practice.root);
});

test('every reason true and never empty: the empty tree, a key that is there, a key that is not', () => {
  const w = words.practice;
  const wrongly = (state, given) => {
    const x = state.exercise;
    return update(state, { type: 'answer', id: x.id, serial: x.question.serial, given, label: 'x' });
  };
  // The first key into the empty tree, its answer shown.
  let state = begun('avl-insert-remove', ['5'], ['5', '5', '7']);
  const shown = update(state, { type: 'show', id: state.exercise.id, serial: state.exercise.question.serial });
  assert.equal(verdictText(shown.exercise, words), w.answerWhy(w.root, 'the tree is empty: its first key is its root'));
  while (state.exercise.steps[state.exercise.at].what !== 'remove' || state.exercise.question.type !== 'takes') {
    state = answered(state, rightGiven(state.exercise));
  }
  // 5 is there, at the root: "not in the tree" is wrong, and said so.
  assert.equal(state.exercise.steps[state.exercise.at].what, 'remove');
  assert.equal(
    verdictText(wrongly(state, 'absent').exercise, words),
    w.wrongWhy('5 = 5: 5 is in the tree, at the root'),
  );
  do {
    state = answered(state, rightGiven(state.exercise));
  } while (state.exercise.at !== 2 || state.exercise.question.type !== 'takes');
  // Removed once, 5 is in no tree: the empty tree said.
  assert.equal(verdictText(wrongly(state, 'nothing').exercise, words), w.wrongWhy('the tree is empty: 5 is not in it'));
});

test('a rotation offered only at the nodes on the way back up that can rotate: never at a leaf', () => {
  // 2, 1, 3, 4, then 4 removed: 3 is left a leaf, 2 above it.
  let state = begun('avl-insert-remove', ['2', '1', '3', '4'], ['4']);
  while (state.exercise.question.type !== 'rotation') {
    state = answered(state, rightGiven(state.exercise));
  }
  const rows = new Set(
    questionOf(state.exercise, words, (text) => text.length * 8)
      .options.filter((o) => o.row !== undefined)
      .map((o) => o.row),
  );
  assert.deepEqual([...rows], ['2']);
});

test('down the drawing by the keys: an arrow never answers; Enter or = answers the place or node reached', () => {
  // Where 1 goes in the tree of 3 and 2 (2 left of 3).
  let state = begun('avl-count', ['3', '2', '1']);
  for (let i = 0; i < 4; i++) {
    state = answered(state, rightGiven(state.exercise));
  }
  const q = questionOf(state.exercise, words, (text) => text.length * 8);
  const labelOf = (choice) => q.options[choice].label;
  let walk = { walked: [], place: null };
  for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowRight']) {
    walk = walkedBy(q, walk, key, true);
    assert.equal(walk.choice, null, key);
  }
  assert.deepEqual(walk.place, { parent: '2', side: 'left' });
  assert.equal(labelOf(walkedBy(q, walk, 'Enter', true).choice), words.practice.slot('left', '2'));
  assert.equal(labelOf(walkedBy(q, walk, '=', true).choice), words.practice.slot('left', '2'));
  // A node reached, answered as itself (a key may be there already); Escape back to the root.
  const atTwo = walkedBy(q, { walked: [], place: null }, 'ArrowLeft', true);
  assert.equal(labelOf(walkedBy(q, atTwo, 'Enter', true).choice), words.practice.itself('2'));
  assert.deepEqual(walkedBy(q, walk, 'Escape', true), { walked: [], place: null, choice: null });
});

test('the state holds what was answered and why, no sentence: the same exercise said in either language', () => {
  let state = begun('avl-count', ['5', '3', '3']);
  for (let i = 0; i < 4; i++) {
    state = answered(state, rightGiven(state.exercise));
  }
  const x = state.exercise;
  state = update(state, {
    type: 'answer',
    id: x.id,
    serial: x.question.serial,
    given: { place: { parent: '3', side: 'left' } },
    label: 'x',
  });
  state = answered(state, 'show');
  const held = JSON.stringify(state);
  const english = verdictText(state.exercise, words);
  const portuguese = verdictText(state.exercise, wordsFor('pt-BR'));
  assert.notEqual(english, portuguese);
  for (const sentence of [english, portuguese, 'is in the tree already', 'já está na árvore']) {
    assert.ok(!held.includes(sentence), sentence);
  }
});
