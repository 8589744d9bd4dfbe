// @ts-check
// The student practises: each step of a session done by the student, on the drawing or with the
// answers' buttons, and checked against the program's own trees (the program run again, unseen, on
// the keys so far, as the steps are). An insertion asks where the key goes and the rotation, if
// any; a removal, what takes the removed key's place and each rotation on the way up; a value of
// the perfectly balanced tree, its place. practice.js checks the answers and says why one is wrong.
import { describeStep } from '../steps/captions.js';
import { changesBetween, filledUpTo, preorderOf } from '../tree/changes.js';
import { svgOf } from '../tree/drawing.js';
import { layoutTree } from '../tree/layout.js';
import { keysOf, practiceFragment } from '../dialogue/link.js';
import { labelOf } from '../tree/labels.js';
import { withLeaf } from '../tree/explain.js';
import * as practice from './answers.js';
import { programs } from '../dialogue/programs.js';
import { replay } from '../run/replay.js';

const encoder = new TextEncoder();
const slotRadius = 12; // an empty place's target: 24 pixels across
const rotationKinds = ['right', 'left', 'left-right', 'right-left'];

// Numbers from `seed`, the same each time (mulberry32): the keys drawn at random.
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

export class PracticeView {
  // `elements`: the section's parts by name (see index.html); `modules` (program_modules.js);
  // `measure(text)`, a label's width; `pageAddress()`, the page's address without its fragment;
  // `copyText(text)` and `saveFile(name, blob)` (save_and_copy.js).
  constructor(elements, { modules, measure, words, pageAddress, copyText, saveFile }) {
    this.e = elements;
    this.modules = modules;
    this.measure = measure;
    this.words = words;
    this.w = words.practice;
    this.pageAddress = pageAddress;
    this.program = 'avl-count';
    this.exercise = null;
    this.lastSeed = null;
    this.e.setup.addEventListener('submit', (event) => {
      event.preventDefault();
      this.startFromForm();
    });
    this.e.draw.addEventListener('click', () => this.drawKeys());
    this.e.show.addEventListener('click', () => this.showAnswer());
    this.e.continue.addEventListener('click', () => this.nextStep());
    this.e.copy.addEventListener('click', () => copyText(this.e.report.textContent));
    this.e.save.addEventListener('click', () =>
      saveFile(
        `${this.program}-practice.txt`,
        new Blob([this.e.report.textContent], { type: 'text/plain;charset=utf-8' }),
      ),
    );
    // A pointer on an empty place or a node answers as its button does.
    this.e.drawing.addEventListener('click', (event) => {
      const target = /** @type {Element} */ (event.target).closest('[data-choice]');
      if (target) {
        this.choices[Number(target.getAttribute('data-choice'))]?.click();
      }
    });
    this.e.drawing.addEventListener('keydown', (event) => this.walk(event));
    // The arrows move between the answers, as Tab does.
    this.e.choiceGroup.addEventListener('keydown', (event) => {
      const by = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
      const at = this.choices.indexOf(/** @type {HTMLButtonElement} */ (document.activeElement));
      if (by && at >= 0) {
        event.preventDefault();
        this.choices[Math.min(this.choices.length - 1, Math.max(0, at + by))].focus();
      }
    });
    this.choices = [];
  }

  // The program practised with: the one chosen on the page.
  // Another program ends the exercise of the one before.
  setProgram(name) {
    if (this.exercise && this.exercise.program !== name) {
      this.exercise = null;
      this.question = null;
      this.e.exercise.hidden = true;
      this.e.result.hidden = true;
      /** @type {HTMLDetailsElement} */ (this.e.setupBox).open = true;
    }
    this.program = name;
    this.e.removalsLabel.hidden = name !== 'avl-insert-remove';
  }

  get kind() {
    return programs[this.program];
  }

  // Keys drawn from the seed typed, or a new one: keys for which the program makes every kind of
  // rotation (or, for the perfectly balanced tree, letters).
  async drawKeys() {
    const typed = Number.parseInt(this.e.seed.value, 10);
    const seed = Number.isFinite(typed) && typed !== this.lastSeed ? typed : Math.floor(Math.random() * 1e6);
    this.lastSeed = seed;
    this.e.seed.value = String(seed);
    const next = numbersFrom(seed);
    const pick = (n) => Math.floor(next() * n);
    if (this.kind === 'balanced') {
      const letters = 'abcdefghijklmnopqrstuvwxyz';
      this.e.keys.value = Array.from({ length: 7 + pick(6) }, () => letters[pick(26)]).join('');
      this.e.removals.value = '';
      return;
    }
    let keys = [];
    for (let tries = 0; tries < 100; tries++) {
      const chosen = new Set();
      while (chosen.size < 12) {
        chosen.add(String(1 + pick(99)));
      }
      keys = [...chosen];
      const trees = await Promise.all(keys.map((_, k) => this.insertionTree(keys, k + 1)));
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
    this.e.keys.value = keys.join(', ');
    this.e.removals.value =
      this.program === 'avl-insert-remove'
        ? [keys[pick(12)], keys[pick(12)], String(100 + pick(100)), keys[pick(12)]].join(', ')
        : '';
  }

  // The tree the program lists after the first `k` of `keys`.
  async insertionTree(keys, k) {
    if (k === 0) {
      return [];
    }
    const end = this.program === 'avl-insert-remove' ? '\n' : '';
    const [tree] = await this.listings(`${k}\n${keys.slice(0, k).join('\n')}\n${end}`);
    return tree ?? [];
  }

  async listings(input) {
    return replay(await this.modules.compiled(this.program), this.program, encoder.encode(input));
  }

  startFromForm() {
    const text = this.e.keys.value;
    let keys;
    let removals = [];
    if (this.kind === 'balanced') {
      keys = Array.from(text).filter((c) => c !== '\n' && c !== '\r');
    } else {
      keys = keysOf(text);
      removals = this.program === 'avl-insert-remove' ? keysOf(this.e.removals.value) : [];
      const bad = [text, this.e.removals.value]
        .flatMap((t) => t.split(','))
        .find((part) => part.trim() !== '' && keysOf(part) === null);
      if (!keys || !removals) {
        this.e.problem.textContent = this.w.badKey(bad?.trim() ?? text);
        return;
      }
    }
    if (keys.length === 0) {
      this.e.problem.textContent = this.w.noKeys;
      return;
    }
    this.e.problem.textContent = '';
    this.start({ keys, removals, unaided: /** @type {HTMLInputElement} */ (this.e.unaided).checked });
  }

  // The exercise of a link: its program's keys, begun at once.
  startLinked({ keys, removals }) {
    this.e.keys.value = this.kind === 'balanced' ? keys.join('') : keys.join(', ');
    this.e.removals.value = removals.join(', ');
    this.start({ keys, removals, unaided: /** @type {HTMLInputElement} */ (this.e.unaided).checked });
  }

  start({ keys, removals, unaided }) {
    const steps =
      this.kind === 'balanced'
        ? keys.map((value, i) => ({ what: 'fill', key: value, number: i + 1 }))
        : [...keys.map((key) => ({ what: 'insert', key })), ...removals.map((key) => ({ what: 'remove', key }))];
    this.exercise = {
      program: this.program,
      keys,
      removals,
      unaided,
      steps: steps.map((s) => ({ ...s, answers: [], firstTry: true })),
      started: performance.now(),
      trees: new Map(), // by step: { before, after }
      insertionTrees: new Map(), // by the count of keys: the program's tree after them (a promise)
      removalTrees: null,
    };
    this.e.exercise.hidden = false;
    this.e.result.hidden = true;
    // The exercise takes the room; its keys stay a click away.
    /** @type {HTMLDetailsElement} */ (this.e.setupBox).open = false;
    this.e.show.hidden = unaided;
    this.beginStep(0);
  }

  // The program's trees before and after step `i`.
  async treesAt(i) {
    const x = this.exercise;
    if (x.trees.has(i)) {
      return x.trees.get(i);
    }
    let trees;
    if (this.kind === 'balanced') {
      const [tree] = await this.listings(`${x.keys.length}\n${x.keys.join('\n')}\n`);
      const numbers = preorderOf(tree);
      trees = { before: filledUpTo(tree, i, numbers), after: filledUpTo(tree, i + 1, numbers), whole: tree };
    } else if (i < x.keys.length) {
      // Each tree is the next step's tree before it: the program runs once a key.
      const treeAfter = (k) => {
        if (!x.insertionTrees.has(k)) {
          x.insertionTrees.set(k, this.insertionTree(x.keys, k));
        }
        return x.insertionTrees.get(k);
      };
      const [before, after] = await Promise.all([treeAfter(i), treeAfter(i + 1)]);
      trees = { before, after };
    } else {
      x.removalTrees ??= this.listings(`${x.keys.length}\n${[...x.keys, ...x.removals].join('\n')}\n\n`);
      const listings = await x.removalTrees;
      const r = i - x.keys.length;
      trees = { before: listings[r], after: listings[r + 1] };
    }
    x.trees.set(i, trees);
    return trees;
  }

  async beginStep(i) {
    const x = this.exercise;
    this.at = i;
    const step = x.steps[i];
    this.e.step.textContent = this.w.step(i + 1, x.steps.length, this.stepWhat(step));
    this.e.question.textContent = this.w.working;
    this.e.verdict.textContent = '';
    this.e.continue.hidden = true;
    this.e.show.hidden = x.unaided;
    this.e.choiceGroup.replaceChildren();
    let trees;
    try {
      trees = await this.treesAt(i);
    } catch (error) {
      if (this.exercise === x && this.at === i) {
        this.e.question.textContent = this.words.replayFailed(error.message);
      }
      return;
    }
    if (this.exercise !== x || this.at !== i) {
      return;
    }
    const { before, after } = trees;
    this.trees = trees;
    if (step.what === 'insert') {
      this.answers = practice.insertionAnswers(before, after, step.key);
      this.ask({ type: 'place' });
    } else if (step.what === 'remove') {
      this.answers = practice.removalAnswers(before, after, step.key);
      this.ask({ type: 'takes' });
    } else {
      this.answers = practice.balancedAnswers(trees.whole, step.number);
      this.ask({ type: 'fill' });
    }
  }

  // What `step` of the exercise asks, in words: "inserir 20".
  stepWhat(step) {
    return step.what === 'insert'
      ? this.w.insert(step.key)
      : step.what === 'remove'
        ? this.w.remove(step.key)
        : this.w.fill(step.key, step.number);
  }

  // A node's name in the answers: its key, or for the perfectly balanced tree its value and its
  // number in pre-order (values may repeat).
  nameOf(id) {
    if (this.kind !== 'balanced') {
      return id;
    }
    const node = this.answers.sofar.find((n) => n.id === id);
    return `${labelOf(node, 'balanced')} (${id})`;
  }

  placeName(place) {
    return place.parent === null ? this.w.root : this.w.slot(place.side, this.nameOf(place.parent));
  }

  // What the right answer to `question` is: its words, and what it gives.
  rightAnswer(question) {
    const a = this.answers;
    const step = this.exercise.steps[this.at];
    switch (question.type) {
      case 'place':
        return a.raised ? this.w.itself(step.key) : this.placeName(a.place);
      case 'fill':
        return this.placeName(a.place);
      case 'takes':
        return a.absent ? this.w.absent(step.key) : a.takes === null ? this.w.nothing : this.w.takesPlace(a.takes);
      default: {
        const r = a.rotations[question.index];
        return r ? this.words.rotation(r.kind, r.at) : question.index === 0 ? this.w.noRotation : this.w.noMoreRotation;
      }
    }
  }

  // Asks `question`: its words, the drawing with its targets, and a button for each answer.
  ask(question) {
    this.question = question;
    this.walked = null;
    const step = this.exercise.steps[this.at];
    const { before } = this.trees;
    // Each answer: its words, what it gives, and for a rotation its row (the node) and kind, for a
    // target on the drawing its place from the left and the empty place it is.
    /** @type {{ label: string, given: any, row?: string, kind?: string, x?: number, slot?: number }[]} */
    const options = [];
    let nodes = [];
    let ids = null;
    const marks = new Map();
    if (question.type === 'place' || question.type === 'fill') {
      this.e.question.textContent =
        question.type === 'place'
          ? this.w.where(step.key)
          : this.w.fillWhere(labelOf({ key: step.key }, 'balanced'), step.number, this.answers.count);
      nodes = question.type === 'place' ? this.trees.before : this.answers.sofar;
      ids = question.type === 'place' ? null : nodes.map((n) => n.id);
    } else if (question.type === 'takes') {
      this.e.question.textContent = this.w.takes(step.key);
      nodes = before;
      const a = this.answers;
      options.push({ label: this.w.absent(step.key), given: 'absent' });
      options.push({ label: this.w.nothing, given: 'nothing' });
      for (const key of a.candidates) {
        options.push({ label: this.w.takesPlace(key), given: key });
      }
      if (!a.absent) {
        marks.set(step.key, ['pivot']);
      }
    } else {
      const a = this.answers;
      const first = question.index === 0;
      this.e.question.textContent =
        step.what === 'insert' ? this.w.balance(step.key) : this.w.rotationAfter(step.key, first);
      nodes = step.what === 'insert' ? withLeaf(before, step.key) : a.unlinked;
      if (step.what === 'insert') {
        marks.set(step.key, ['new']);
      }
      options.push({ label: first ? this.w.noRotation : this.w.noMoreRotation, given: { none: true } });
      const along = a.factors.map((f) => f.key);
      for (const r of a.rotations) {
        if (!along.includes(r.at)) {
          along.push(r.at);
        }
      }
      for (const at of along) {
        for (const kind of rotationKinds) {
          options.push({ label: this.words.rotation(kind, at), row: at, kind, given: { kind, at } });
        }
      }
    }
    const layout = layoutTree(nodes, this.kind, this.measure, {
      ids: ids ?? nodes.map((n) => n.key),
      slotWidth: question.type === 'place' || question.type === 'fill' ? 2 * slotRadius : 0,
    });
    this.layout = layout;
    this.ids = ids ?? nodes.map((n) => n.key);
    if (question.type === 'place' || question.type === 'fill') {
      // The empty places and the nodes, left to right.
      const targets = [
        ...layout.slots.map((slot, at) => ({
          x: slot.x,
          label: this.placeName(this.placeOfSlot(slot)),
          given: { place: this.placeOfSlot(slot) },
          slot: at,
        })),
        ...(question.type === 'place'
          ? layout.places.filter(Boolean).map((p) => ({ x: p.x, label: this.w.itself(p.id), given: { key: p.id } }))
          : []),
      ].sort((a, b) => a.x - b.x);
      options.push(...targets);
    }
    this.options = options;
    // The answer each target on the drawing gives: by empty place, and by node.
    this.choiceOf = { slots: [], nodes: new Map() };
    options.forEach((option, i) => {
      if (option.slot !== undefined) {
        this.choiceOf.slots[option.slot] = i;
      } else if (option.given.key !== undefined) {
        this.choiceOf.nodes.set(option.given.key, i);
      }
    });
    this.marks = marks;
    this.drawQuestion();
    this.makeButtons(options);
  }

  placeOfSlot(slot) {
    return slot.parent < 0 ? { parent: null, side: null } : { parent: this.ids[slot.parent], side: slot.side };
  }

  drawQuestion() {
    const marks = new Map(this.marks);
    if (this.walked !== null) {
      for (const i of this.walked.path) {
        marks.set(this.ids[i], [...(marks.get(this.ids[i]) ?? []), 'walk']);
      }
    }
    let markup = svgOf(this.layout, { title: this.e.question.textContent, marks });
    const targeted = this.question.type === 'place' || this.question.type === 'fill';
    if (targeted) {
      const circles = this.layout.slots
        .map((slot, at) => {
          const i = this.choiceOf.slots[at];
          const from = this.layout.places[slot.parent];
          const edge = from
            ? `<line class="slot-edge" x1="${from.x}" y1="${from.y + from.height / 2}" x2="${slot.x}" y2="${slot.y - slotRadius + 2}"/>`
            : '';
          return `${edge}<circle class="slot" cx="${slot.x}" cy="${slot.y}" r="${slotRadius}" data-choice="${i}"/>`;
        })
        .join('');
      markup = markup.replace('</svg>', `<g class="slots">${circles}</g></svg>`);
    }
    this.e.drawing.innerHTML = markup;
    this.e.drawing.querySelector('svg')?.removeAttribute('aria-describedby');
    if (this.question.type === 'place') {
      for (const g of this.e.drawing.querySelectorAll('g.node')) {
        g.setAttribute('data-choice', String(this.choiceOf.nodes.get(/** @type {SVGGElement} */ (g).dataset.id)));
      }
    }
  }

  makeButtons(options) {
    const group = this.e.choiceGroup;
    group.replaceChildren();
    this.choices = [];
    let row = null;
    let rowAt = null;
    for (const option of options) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = option.kind ? this.words.rotatedHere(option.kind) : option.label;
      button.setAttribute('aria-label', option.label);
      button.addEventListener('click', () => this.answer(option));
      this.choices.push(button);
      if (option.row !== undefined) {
        if (rowAt !== option.row) {
          row = document.createElement('div');
          row.className = 'choice-row';
          const name = document.createElement('span');
          name.textContent = this.w.rotationAt(option.row);
          row.append(name);
          group.append(row);
          rowAt = option.row;
        }
        row.append(button);
      } else {
        group.append(button);
      }
    }
    this.choices[0]?.focus();
  }

  // ← and → walk down from the root, drawing the way; = answers "this node"; Escape starts again.
  walk(event) {
    if (this.question?.type !== 'place' && this.question?.type !== 'fill') {
      return;
    }
    const { shape } = this.layout;
    this.walked ??= { at: shape.root, path: shape.root >= 0 ? [shape.root] : [] };
    const at = this.walked.at;
    let given = null;
    if (event.key === 'Escape') {
      this.walked = null;
    } else if (event.key === '=' && this.question.type === 'place' && at >= 0) {
      given = { key: this.ids[at] };
    } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      const side = event.key === 'ArrowLeft' ? 'left' : 'right';
      const child = at < 0 ? -1 : side === 'left' ? shape.left[at] : shape.right[at];
      if (at < 0) {
        given = { place: { parent: null, side: null } };
      } else if (child >= 0) {
        this.walked = { at: child, path: [...this.walked.path, child] };
      } else {
        given = { place: { parent: this.ids[at], side } };
      }
    } else {
      return;
    }
    event.preventDefault();
    if (given) {
      const option = this.options.find((o) =>
        given.key !== undefined
          ? o.given.key === given.key
          : o.given.place && o.given.place.parent === given.place.parent && o.given.place.side === given.place.side,
      );
      this.walked = null;
      if (option) {
        this.answer(option);
      }
      return;
    }
    this.drawQuestion();
  }

  // The student's answer to the question asked.
  answer(option) {
    const q = this.question;
    if (q.type === 'pending' || q.type === 'done') {
      return;
    }
    const a = this.answers;
    let result;
    if (q.type === 'place') {
      result = practice.checkPlace(a, option.given);
    } else if (q.type === 'fill') {
      result = practice.checkBalancedPlace(a, option.given.place);
    } else if (q.type === 'takes') {
      result = practice.checkTakes(a, option.given);
    } else {
      result = practice.checkRotation(a.rotations, q.index, option.given);
    }
    const step = this.exercise.steps[this.at];
    step.answers.push(this.w.tried(option.label, result.right));
    if (result.right) {
      this.answered(option.label);
      return;
    }
    step.firstTry = false;
    this.e.verdict.textContent = this.exercise.unaided ? this.w.wrong : this.w.wrongWhy(this.why(result.why));
  }

  // Why an answer is wrong, in words: a rotation by the factors along the way before any rotation.
  why(why) {
    const step = this.exercise.steps[this.at];
    if (why.path) {
      return this.w.whyPath(why.path.steps, step.key);
    }
    if (why.rule) {
      return {
        predecessor: this.w.whyPredecessor,
        leaf: this.w.whyLeaf,
        'one child': this.w.whyOneChild,
        'not in shape': this.w.whyNotInShape(this.answers.count),
        preorder: this.w.whyPreorder,
      }[why.rule];
    }
    return this.w.whyFactors(this.answers.factors);
  }

  // The right answer given (or shown): the next question, or the step done.
  answered(label) {
    const q = this.question;
    const a = this.answers;
    let next = null;
    if (q.type === 'place') {
      next = { type: 'balance', index: 0 };
    } else if (q.type === 'takes' && !a.absent) {
      next = { type: 'rotation', index: 0 };
    } else if (q.type === 'rotation' && q.index < a.rotations.length) {
      next = { type: 'rotation', index: q.index + 1 };
    }
    // The verdict is shown at once; what comes next, drawn once it has been.
    this.e.verdict.textContent = this.w.right(label);
    this.question = { type: 'pending' };
    const at = this.at;
    requestAnimationFrame(() =>
      setTimeout(() => {
        if (this.at === at && this.question?.type === 'pending') {
          if (next) {
            this.ask(next);
          } else {
            this.stepDone();
          }
        }
      }, 0),
    );
  }

  // The step as the steps show it: the program's tree after it, what changed marked and named.
  stepDone() {
    const step = this.exercise.steps[this.at];
    const { before, after } = this.trees;
    const shown =
      step.what === 'fill'
        ? { i: step.number, what: 'fill', value: step.key, number: step.number, nodes: after }
        : { i: this.at + 1, what: step.what, nodes: after, absent: step.key, changes: changesBetween(before, after) };
    const { caption, marks, notes } = describeStep(shown, this.exercise.steps.length, this.words);
    const ids = step.what === 'fill' ? preorderOf(after).map(String) : after.map((n) => n.key);
    const layout = layoutTree(after, this.kind, this.measure, { ids, notes });
    this.e.drawing.innerHTML = svgOf(layout, { title: caption, marks, notes });
    this.e.drawing.querySelector('svg')?.removeAttribute('aria-describedby');
    this.e.question.textContent = caption;
    this.e.choiceGroup.replaceChildren();
    this.choices = [];
    this.question = { type: 'done' };
    this.e.show.hidden = true;
    this.e.continue.hidden = false;
    this.e.continue.focus();
  }

  showAnswer() {
    if (!this.question || this.question.type === 'done' || this.question.type === 'pending') {
      return;
    }
    const label = this.rightAnswer(this.question);
    const step = this.exercise.steps[this.at];
    step.firstTry = false;
    step.answers.push(this.w.shown(label));
    this.answered(label);
    this.e.verdict.textContent = this.w.answer(label);
  }

  nextStep() {
    if (this.at + 1 < this.exercise.steps.length) {
      this.beginStep(this.at + 1);
    } else {
      this.finish();
    }
  }

  // The result: steps right at the first try, each step's answers, the time, and the exercise's link.
  finish() {
    const x = this.exercise;
    const first = x.steps.filter((s) => s.firstTry).length;
    const time = this.w.time(performance.now() - x.started);
    const link = `${this.pageAddress()}#${practiceFragment(x.program, x.keys, x.removals)}`;
    const lines = [
      this.w.reportTitle(x.program),
      this.w.reportLink(link),
      this.w.done(first, x.steps.length, time),
      '',
      ...x.steps.map((s, i) => this.w.reportStep(i + 1, this.stepWhat(s), s.answers, s.firstTry)),
    ];
    this.e.report.textContent = lines.join('\n') + '\n';
    this.e.exercise.hidden = true;
    this.e.result.hidden = false;
    /** @type {HTMLDetailsElement} */ (this.e.setupBox).open = true;
    this.e.verdict.textContent = '';
    this.e.problem.textContent = this.w.done(first, x.steps.length, time);
    this.e.copy.focus();
  }
}
