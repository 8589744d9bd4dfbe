// @ts-check
// A question of the exercise as the page shows it, worked out from the exercise's state alone: its
// words, the tree it is asked on, laid out, with its marks and its targets (the empty places, and
// for an insertion the nodes), and every answer a button gives, in order. Also the step's end: the
// program's tree after it, as the steps show it.
import { describeStep } from '../steps/captions.js';
import { changesBetween, preorderOf } from '../tree/changes.js';
import { svgOf } from '../tree/drawing.js';
import { treeAtRotation } from './answers.js';
import { labelOf } from '../tree/labels.js';
import { shapeOf } from '../tree/shape.js';
import { layoutTree } from '../tree/layout.js';
import { placeName } from './in_words.js';

export const slotRadius = 12; // an empty place's target: 24 pixels across
const rotationKinds = ['right', 'left', 'left-right', 'right-left'];

/**
 * @typedef {{ label: string, given: any, row?: string, kind?: string, x?: number, slot?: number }} Option
 */

// The question `x` (an exercise, exercise.js) asks: { text, options, layout, ids, marks, targeted,
// choiceOf }, `choiceOf` the option each target gives (by empty place, and by node).
export function questionOf(x, words, measure) {
  const w = words.practice;
  const step = x.steps[x.at];
  const a = x.answers;
  const type = x.question.type;
  const targeted = type === 'place' || type === 'fill';
  /** @type {Option[]} */
  const options = [];
  const marks = new Map();
  let text;
  let nodes;
  let ids = null;
  if (targeted) {
    text =
      type === 'place'
        ? w.where(step.key)
        : w.fillWhere(labelOf({ key: step.key, count: 1, depth: 0 }, 'balanced'), step.number, a.count);
    nodes = type === 'place' ? x.trees.before : a.sofar;
    ids = type === 'place' ? null : nodes.map((n) => n.id);
  } else if (type === 'takes') {
    text = w.takes(step.key);
    nodes = x.trees.before;
    options.push({ label: w.absent(step.key), given: 'absent' });
    options.push({ label: w.nothing, given: 'nothing' });
    for (const key of a.candidates) {
      options.push({ label: w.takesPlace(key), given: key });
    }
    if (!a.absent) {
      marks.set(step.key, ['pivot']);
    }
  } else {
    const first = x.question.index === 0;
    text = step.what === 'insert' ? w.balance(step.key) : w.rotationAfter(step.key, first);
    // The tree as it stands now: after a removal's rotations before this one, the answer before
    // marked (what took the removed key's place, or where the rotation before was made).
    const index = x.question.index ?? 0;
    nodes = treeAtRotation(a, index);
    if (step.what === 'insert') {
      marks.set(step.key, ['new']);
    } else if (index > 0) {
      marks.set(a.rotations[index - 1].at, ['pivot']);
    } else if (a.takes !== null) {
      marks.set(a.takes, ['took']);
    }
    options.push({ label: first ? w.noRotation : w.noMoreRotation, given: { none: true } });
    // The nodes on the way back up, as the tree stands now: a leaf has nothing to rotate with.
    const { left, right } = shapeOf(nodes);
    const leaf = new Set(nodes.filter((_, i) => left[i] < 0 && right[i] < 0).map((n) => n.key));
    const along = a.factors.map((f) => f.key).filter((key) => !leaf.has(key));
    for (const r of a.rotations) {
      if (!along.includes(r.at)) {
        along.push(r.at);
      }
    }
    for (const at of along) {
      for (const kind of rotationKinds) {
        options.push({ label: words.rotation(kind, at), row: at, kind, given: { kind, at } });
      }
    }
  }
  ids ??= nodes.map((n) => n.key);
  const layout = layoutTree(nodes, x.kind, measure, { ids, slotWidth: targeted ? 2 * slotRadius : 0 });
  if (targeted) {
    const placeOf = (slot) =>
      slot.parent < 0 ? { parent: null, side: null } : { parent: ids[slot.parent], side: slot.side };
    // The empty places and the nodes, left to right.
    const targets = [
      ...layout.slots.map((slot, at) => ({
        x: slot.x,
        label: placeName(x, placeOf(slot), words),
        given: { place: placeOf(slot) },
        slot: at,
      })),
      ...(type === 'place'
        ? layout.places.filter(Boolean).map((p) => ({ x: p.x, label: w.itself(p.id), given: { key: p.id } }))
        : []),
    ].sort((p, q) => p.x - q.x);
    options.push(...targets);
  }
  const choiceOf = { slots: [], nodes: new Map() };
  options.forEach((option, i) => {
    if (option.slot !== undefined) {
      choiceOf.slots[option.slot] = i;
    } else if (option.given.key !== undefined) {
      choiceOf.nodes.set(option.given.key, i);
    }
  });
  return { text, options, layout, ids, marks, targeted, choiceOf };
}

// The drawing of question `q` (questionOf), the nodes on `walked` (indices, the way walked down
// from the root by the keyboard) marked, and the empty `place` reached, each target carrying the
// number of the answer it gives.
export function questionMarkup(q, walked, idPrefix, place = null) {
  const marks = new Map(q.marks);
  for (const i of walked) {
    marks.set(q.ids[i], [...(marks.get(q.ids[i]) ?? []), 'walk']);
  }
  let markup = svgOf(q.layout, { title: q.text, marks, idPrefix, choices: q.choiceOf.nodes });
  if (q.targeted) {
    const circles = q.layout.slots
      .map((slot, at) => {
        const from = q.layout.places[slot.parent];
        const edge = from
          ? `<line class="slot-edge" x1="${from.x}" y1="${from.y + from.height / 2}" x2="${slot.x}" y2="${slot.y - slotRadius + 2}"/>`
          : '';
        const reached =
          place !== null &&
          (slot.parent < 0 ? place.parent === null : q.ids[slot.parent] === place.parent && slot.side === place.side);
        return `${edge}<circle class="slot${reached ? ' reached' : ''}" cx="${slot.x}" cy="${slot.y}" r="${slotRadius}" data-choice="${q.choiceOf.slots[at]}"/>`;
      })
      .join('');
    markup = markup.replace('</svg>', `<g class="slots">${circles}</g></svg>`);
  }
  return markup;
}

// The step done, as the steps show it: the program's tree after it, what changed marked and named.
export function stepDoneMarkup(x, words, measure, idPrefix) {
  const step = x.steps[x.at];
  const { before, after } = x.trees;
  const shown =
    step.what === 'fill'
      ? { i: step.number, what: 'fill', value: step.key, number: step.number, nodes: after }
      : { i: x.at + 1, what: step.what, nodes: after, absent: step.key, changes: changesBetween(before, after) };
  const { caption, marks, notes } = describeStep(shown, x.steps.length, words);
  const ids = step.what === 'fill' ? preorderOf(after).map(String) : after.map((n) => n.key);
  const layout = layoutTree(after, x.kind, measure, { ids, notes });
  return { caption, layout, marks, markup: svgOf(layout, { title: caption, marks, notes, idPrefix }) };
}

// The walk down the drawing by the keys: ← and → go down to a child, or onto the empty place on
// that side (the empty tree's one place from the root); Enter or = answers the place reached, or
// the node reached where `nodes` (a key may be a node itself); Escape starts again at the root.
// Nothing is answered by an arrow. `walk` is { walked, place }: the nodes gone down through, and
// the empty place reached or null. Gives the walk after `key` with `choice`, the index of the
// option answered or null, or null for a key that is not the walk's.
export function walkedBy(q, { walked, place }, key, nodes) {
  const { shape } = q.layout;
  const at = walked.length > 0 ? walked[walked.length - 1] : shape.root;
  const choose = (given) => ({
    walked: [],
    place: null,
    choice: q.options.findIndex((o) =>
      given.key !== undefined
        ? o.given.key === given.key
        : o.given.place?.parent === given.place.parent && o.given.place?.side === given.place.side,
    ),
  });
  if (key === 'Escape') {
    return { walked: [], place: null, choice: null };
  }
  if (key === 'Enter' || key === '=') {
    if (place) {
      return choose({ place });
    }
    return nodes && at >= 0 ? choose({ key: q.ids[at] }) : null;
  }
  if (key !== 'ArrowLeft' && key !== 'ArrowRight') {
    return null;
  }
  if (place) {
    return { walked, place, choice: null }; // an empty place has nothing below it
  }
  if (at < 0) {
    return { walked: [], place: { parent: null, side: null }, choice: null };
  }
  const side = key === 'ArrowLeft' ? 'left' : 'right';
  const child = side === 'left' ? shape.left[at] : shape.right[at];
  const down = walked.length > 0 ? walked : [shape.root];
  if (child < 0) {
    return { walked: down, place: { parent: q.ids[at], side }, choice: null };
  }
  return { walked: [...down, child], place: null, choice: null };
}

// The answers' buttons moved among by the keys, as one toolbar: ← and → to the one before and
// after, Home and End to the first and the last, and in a rotation's rows, ↑ and ↓ to the same
// kind at the node above or below.
export function moveAmongAnswers(/** @type {HTMLElement[]} */ choices, /** @type {KeyboardEvent} */ event) {
  const last = choices.length - 1;
  const at = choices.indexOf(/** @type {HTMLElement} */ (document.activeElement));
  const row = choices[at]?.closest('.choice-row');
  const across = row ? row.querySelectorAll('button').length : 1;
  const to = {
    ArrowRight: at + 1,
    ArrowDown: at + across,
    ArrowLeft: at - 1,
    ArrowUp: at - across,
    Home: 0,
    End: last,
  }[event.key];
  if (to !== undefined && at >= 0) {
    event.preventDefault();
    choices[Math.min(last, Math.max(0, to))].focus();
  }
}

// A button for each of `options` (questionOf) in `group`, a rotation's in a row for its node; a
// click calls `answer(option)`. Gives the buttons, in the options' order: one Tab stop, as a
// toolbar is, the arrows moving within.
export function answerButtons(group, options, words, answer) {
  group.replaceChildren();
  const buttons = [];
  let row = null;
  let rowAt = null;
  for (const option of options) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = option.kind ? words.rotatedHere(option.kind) : option.label;
    button.setAttribute('aria-label', option.label);
    button.addEventListener('click', () => answer(option));
    // The answers are one stop for Tab, the one last reached; the arrows move between them.
    button.tabIndex = buttons.length === 0 ? 0 : -1;
    button.addEventListener('focus', () => {
      for (const other of buttons) {
        other.tabIndex = other === button ? 0 : -1;
      }
    });
    buttons.push(button);
    if (option.row !== undefined) {
      if (rowAt !== option.row) {
        row = document.createElement('div');
        row.className = 'choice-row';
        const name = document.createElement('span');
        name.textContent = words.practice.rotationAt(option.row);
        row.append(name);
        group.append(row);
        rowAt = option.row;
      }
      row.append(button);
    } else {
      group.append(button);
    }
  }
  return buttons;
}
