// @ts-check
// The exercise as a state and the events that change it, with nothing of the page in it: the view
// turns clicks and keys into events and draws each new state; the program's runs happen outside
// and come back as events. Every event about an exercise carries its `id`, and every answer the
// `serial` of the question it answers, so that a result or a click that comes late (for an
// exercise ended, a step left, a question already answered) changes nothing. A draw of keys fixes
// its program and its seed when it is asked, and only the last draw asked, for the program still
// chosen, fills the form.
//
// The events are those of the Event type below.
import * as check from './answers.js';
import { keysOf, mostExerciseNodes } from '../dialogue/link.js';
import { programs } from '../dialogue/programs.js';

/**
 * @typedef {{ type: 'program', program: string }
 *   | { type: 'seedTyped' }
 *   | { type: 'drawAsked', typedSeed: string, randomSeed: number }
 *   | { type: 'drawn', id: number, keys: string, removals: string }
 *   | { type: 'drawFailed', id: number, message: string }
 *   | { type: 'start', keys: string[], removals: string[], unaided: boolean, now: number }
 *   | { type: 'trees', id: number, at: number, trees: any }
 *   | { type: 'treesFailed', id: number, at: number, message: string }
 *   | { type: 'answer', id: number, serial: number, given: any, label: string }
 *   | { type: 'show', id: number, serial: number }
 *   | { type: 'continue', id: number, now: number }
 *   | { type: 'skipTo', id: number, at: number }} Event what changes the state: the reader's
 *   clicks and keys, and the program's runs coming back (`trees`, the program's trees before and
 *   after step `at`; a draw's `keys` and `removals` as the form writes them)
 * @typedef {{ type: 'place' | 'fill' | 'takes' | 'balance' | 'rotation' | 'done' | 'pending',
 *   index?: number, serial: number }} Question
 * @typedef {{ at: number, question: Question, answers: any }} Asked what was asked: the step, the
 *   question and the step's answers (answers.js), from which the right answer and a reason are said
 * @typedef {{ label: string | null, right: boolean, shown: boolean, why: any, asked: Asked }} Try an
 *   answer as given (its label; null for one shown), whether it was right, and `why` (answers.js):
 *   what explains it, for a wrong one or one shown, else null
 * @typedef {{ what: 'insert' | 'remove' | 'fill', key: string, number?: number, tries: Try[],
 *   firstTry: boolean }} Step
 * @typedef {Try & { recorded: boolean }} Verdict the last answer: `recorded` without help, where
 *   nothing is judged before the end
 */

// The page's state before any exercise, `program` chosen. It holds facts alone: what was asked,
// answered and why; in_words.js says them.
export function initialState(program) {
  return {
    program,
    serial: 0, // the last identity given, to an exercise or a draw
    draw: null, // the draw asked and not yet drawn: { id, program, seed }
    lastDraw: null, // the last draw asked: { seed, program }
    seedEdited: false, // the seed typed since that draw
    form: null, // what a draw puts in the form: { seed, keys, removals } (keys null while drawing)
    drawFailed: null, // why the last draw could not be made, or null
    exercise: null,
  };
}

// The seed a draw uses: the one typed, if it was typed since the last draw or that draw was for
// another program (the same seed, the same keys); else a new one, so that pressing again draws
// other keys.
function seedFor(state, typedSeed, randomSeed) {
  const typed = Number.parseInt(typedSeed, 10);
  const fresh = state.seedEdited || state.lastDraw === null || state.lastDraw.program !== state.program;
  return Number.isFinite(typed) && fresh ? typed : randomSeed;
}

// The steps of an exercise: each value of the perfectly balanced tree, or each key inserted and
// then each removed.
function stepsOf(kind, keys, removals) {
  const steps =
    kind === 'balanced'
      ? keys.map((value, i) => ({ what: 'fill', key: value, number: i + 1 }))
      : [...keys.map((key) => ({ what: 'insert', key })), ...removals.map((key) => ({ what: 'remove', key }))];
  return steps.map((s) => ({ ...s, tries: [], firstTry: true }));
}

// The answers step `step` asks for, from the program's trees before and after it.
function answersOf(step, trees) {
  if (step.what === 'insert') {
    return check.insertionAnswers(trees.before, trees.after, step.key);
  }
  if (step.what === 'remove') {
    return check.removalAnswers(trees.before, trees.after, step.key);
  }
  return check.balancedAnswers(trees.whole, step.number);
}

const firstQuestion = { insert: 'place', remove: 'takes', fill: 'fill' };

// The question after `question` answered right, or 'done' when the step is.
function nextQuestion(question, answers) {
  if (question.type === 'place') {
    return { type: 'balance', index: 0 };
  }
  if (question.type === 'takes' && !answers.absent) {
    return { type: 'rotation', index: 0 };
  }
  if (question.type === 'rotation' && question.index < answers.rotations.length) {
    return { type: 'rotation', index: question.index + 1 };
  }
  return { type: 'done' };
}

// Whether `given` answers `question` right: { right, why } (answers.js).
function checked(question, answers, given) {
  switch (question.type) {
    case 'place':
      return check.checkPlace(answers, given);
    case 'fill':
      return check.checkBalancedPlace(answers, given.place);
    case 'takes':
      return check.checkTakes(answers, given);
    default:
      return check.checkRotation(answers.rotations, question.index, given);
  }
}

// `x` with its step `at` changed by `change`.
const withStep = (x, change) => ({ ...x, steps: x.steps.map((s, i) => (i === x.at ? change(s) : s)) });

// `x` moved on to `question` (a new serial, so that the one before takes no more answers).
const asking = (x, question) => ({ ...x, question: { ...question, serial: x.question.serial + 1 } });

// The exercise of `state` when `event` is about it, its step and its question; else null.
function concerned(state, event) {
  const x = state.exercise;
  if (!x || x.id !== event.id || x.finished) {
    return null;
  }
  if (
    (event.at !== undefined && event.at !== x.at) ||
    (event.serial !== undefined && event.serial !== x.question.serial)
  ) {
    return null;
  }
  return x;
}

/** The state after `event`. @param {any} state @param {Event} event */
export function update(state, event) {
  switch (event.type) {
    case 'program': {
      // Another program ends the exercise of the one before, and the draw asked for it.
      const ends = state.exercise && state.exercise.program !== event.program;
      return {
        ...state,
        program: event.program,
        exercise: ends ? null : state.exercise,
        draw: state.draw?.program === event.program ? state.draw : null,
      };
    }
    case 'seedTyped':
      return { ...state, seedEdited: true };
    case 'drawAsked': {
      const seed = seedFor(state, event.typedSeed, event.randomSeed);
      const id = state.serial + 1;
      return {
        ...state,
        serial: id,
        draw: { id, program: state.program, seed },
        lastDraw: { seed, program: state.program },
        seedEdited: false,
        drawFailed: null,
        form: { seed: String(seed), keys: null, removals: null },
      };
    }
    case 'drawFailed':
      // The program could not draw keys: said in the form, which keeps what it held.
      return state.draw?.id === event.id ? { ...state, draw: null, drawFailed: event.message } : state;
    case 'drawn': {
      // (Another program chosen since drops the draw: see 'program'.)
      if (state.draw?.id !== event.id) {
        return state;
      }
      const form = { seed: String(state.draw.seed), keys: event.keys, removals: event.removals };
      return { ...state, draw: null, form };
    }
    case 'start': {
      const id = state.serial + 1;
      const kind = programs[state.program];
      const removals = kind === 'balanced' ? [] : event.removals;
      const exercise = {
        id,
        program: state.program,
        kind,
        keys: event.keys,
        removals,
        unaided: event.unaided,
        started: event.now,
        steps: stepsOf(kind, event.keys, removals),
        at: 0,
        trees: null, // the program's trees of the step, once they have come
        answers: null,
        failed: null, // why the trees did not come
        question: { type: 'pending', serial: 0 },
        verdict: null, // the last answer (Verdict)
        finished: null, // { first, elapsed }
      };
      return { ...state, serial: id, exercise };
    }
    case 'trees': {
      const x = concerned(state, event);
      if (!x || x.trees) {
        return state;
      }
      const step = x.steps[x.at];
      const answers = answersOf(step, event.trees);
      return { ...state, exercise: asking({ ...x, trees: event.trees, answers }, { type: firstQuestion[step.what] }) };
    }
    case 'treesFailed': {
      const x = concerned(state, event);
      return x ? { ...state, exercise: { ...x, failed: event.message } } : state;
    }
    case 'answer': {
      const x = concerned(state, event);
      if (!x || !x.answers || x.question.type === 'done' || x.question.type === 'pending') {
        return state;
      }
      const result = checked(x.question, x.answers, event.given);
      // What was asked is kept with the answer: a wrong answer's reason and the right answer are
      // said from it now (with help) or in the result.
      const asked = { at: x.at, question: x.question, answers: x.answers };
      /** @type {Try} */
      const given = { label: event.label, right: result.right, shown: false, why: result.why, asked };
      const tried = withStep(x, (s) => ({ ...s, tries: [...s.tries, given], firstTry: s.firstTry && result.right }));
      // Without help an answer is only recorded, right or wrong, and the exercise goes on from the
      // program's tree: the verdicts come with the result.
      const verdict = { ...given, recorded: x.unaided };
      const next = result.right || x.unaided ? asking(tried, nextQuestion(x.question, x.answers)) : tried;
      return { ...state, exercise: { ...next, verdict } };
    }
    case 'show': {
      const x = concerned(state, event);
      if (!x || x.unaided || !x.answers || x.question.type === 'done' || x.question.type === 'pending') {
        return state;
      }
      const asked = { at: x.at, question: x.question, answers: x.answers };
      /** @type {Try} */
      const answer = { label: null, right: true, shown: true, why: check.reasonFor(x.question, x.answers), asked };
      const shown = withStep(x, (s) => ({ ...s, tries: [...s.tries, answer], firstTry: false }));
      const verdict = { ...answer, recorded: false };
      return { ...state, exercise: { ...asking(shown, nextQuestion(x.question, x.answers)), verdict } };
    }
    case 'continue': {
      const x = concerned(state, event);
      if (!x || x.question.type !== 'done') {
        return state;
      }
      if (x.at + 1 < x.steps.length) {
        const next = { ...x, at: x.at + 1, trees: null, answers: null, failed: null, verdict: null };
        return { ...state, exercise: asking(next, { type: 'pending' }) };
      }
      const first = x.steps.filter((s) => s.firstTry).length;
      return { ...state, exercise: { ...x, finished: { first, elapsed: event.now - x.started } } };
    }
    case 'skipTo': {
      // A step begun as Continue begins it, whatever the step before (the page's tests).
      const x = concerned(state, { id: event.id });
      if (!x || event.at < 0 || event.at >= x.steps.length) {
        return state;
      }
      const next = { ...x, at: event.at, trees: null, answers: null, failed: null, verdict: null };
      return { ...state, exercise: asking(next, { type: 'pending' }) };
    }
    default:
      return state;
  }
}

// The keys and removals typed in the form for `program`: { keys, removals }, or { problem } in
// words when a key is not one, there is none, or more than the drawing offers places for. A value
// of the perfectly balanced tree is any character but a line end and byte 26.
export function keysOfForm(program, text, removalText, words) {
  const w = words.practice;
  if (programs[program] === 'balanced') {
    // Line ends part the values typed; byte 26 would end the program's input.
    const keys = Array.from(text).filter((c) => c !== '\n' && c !== '\r');
    if (keys.includes('\x1a')) {
      return { problem: w.unreadableValue('\x1a') };
    }
    if (keys.length > mostExerciseNodes) {
      return { problem: w.tooMany(mostExerciseNodes) };
    }
    return keys.length > 0 ? { keys, removals: [] } : { problem: w.noKeys };
  }
  const keys = keysOf(text);
  const removals = program === 'avl-insert-remove' ? keysOf(removalText) : [];
  if (!keys || !removals) {
    const bad = [text, removalText].flatMap((t) => t.split(',')).find((p) => p.trim() !== '' && keysOf(p) === null);
    return { problem: w.badKey(bad?.trim() ?? text) };
  }
  if (new Set(keys).size > mostExerciseNodes) {
    return { problem: w.tooMany(mostExerciseNodes) };
  }
  return keys.length > 0 ? { keys, removals } : { problem: w.noKeys };
}
