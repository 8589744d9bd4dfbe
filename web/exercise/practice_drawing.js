// @ts-check
// The exercise's drawing: the question's tree (questionOf) sized to its box as the steps' is, the
// walk down it by the keys (← and → onto a node or an empty place, Enter or = answers, Escape
// starts again, each step said), and a pointer on a node or an empty place answering as its button
// does; or, between questions, the step's tree as the steps show it.
import { Listeners } from '../browser/listeners.js';
import { TreeZoom, bringIntoView } from '../steps/tree_zoom.js';
import { nameOf, placeName } from './in_words.js';
import { questionMarkup, walkedBy } from './question.js';

export class PracticeDrawing {
  // `elements`: drawing, walk (where the walk is said), and the zoom's zoomIn, zoomOut, zoomFit
  // and zoomNote; `answer(i)`, the `i`th answer given, as its button gives it.
  /** @param {Record<string, HTMLElement>} elements @param {any} words @param {(i: number) => void} answer */
  constructor(elements, words, answer) {
    this.e = elements;
    this.words = words;
    this.question = null; // { x, q, nodes }: the exercise, the question drawn, whether a node answers
    this.walk = { walked: [], place: null };
    // = answers on the drawing, so it does not zoom.
    const { zoomIn, zoomOut, zoomFit: fit, zoomNote: note } = elements;
    this.zoom = new TreeZoom(elements.drawing, { zoomIn, zoomOut, fit, note }, words, {
      '+': 1,
      '-': -1,
      '\u2212': -1,
    });
    this.listeners = new Listeners();
    this.listeners.add(this.zoom);
    this.listeners.on(elements.drawing, 'click', (/** @type {Event} */ event) => {
      const target = /** @type {Element} */ (event.target).closest('[data-choice]');
      if (target) {
        answer(Number(target.getAttribute('data-choice')));
      }
    });
    this.listeners.on(elements.drawing, 'keydown', (/** @type {KeyboardEvent} */ event) => this.onKey(event, answer));
  }

  dispose() {
    this.listeners.dispose();
  }

  // Question `q` of exercise `x` drawn, the walk begun at the root; `nodes`: a node may answer.
  ask(x, q, nodes) {
    this.question = { x, q, nodes };
    this.walk = { walked: [], place: null };
    this.draw();
  }

  // No question to answer on the drawing (one is being worked out): what is drawn stays.
  idle() {
    this.question = null;
  }

  // The step's tree (stepDoneMarkup's `markup` and `layout`), the nodes `ids` in view.
  showStep(markup, layout, ids) {
    this.question = null;
    this.e.drawing.innerHTML = markup;
    this.fitted(layout, ids);
  }

  draw() {
    const { q } = /** @type {any} */ (this.question);
    const { walked, place } = this.walk;
    this.e.drawing.innerHTML = questionMarkup(q, walked, 'practice', place);
    this.fitted(q.layout, walked.map((i) => q.ids[i]).slice(-1));
  }

  fitted(layout, ids) {
    this.zoom.apply(/** @type {SVGSVGElement} */ (this.e.drawing.querySelector('svg')), layout);
    bringIntoView(this.e.drawing, layout, this.zoom.scale, new Set(ids));
  }

  onKey(event, answer) {
    if (!this.question?.q.targeted) {
      return;
    }
    const step = walkedBy(this.question.q, this.walk, event.key, this.question.nodes);
    if (!step) {
      return;
    }
    event.preventDefault();
    this.walk = { walked: step.walked, place: step.place };
    if (step.choice !== null) {
      answer(step.choice);
    } else {
      this.draw();
      this.e.walk.textContent = this.walkedTo();
    }
  }

  // Where the walk stands, in words: the empty place reached, or the node reached, where it hangs,
  // and its children (or the root, the walk begun again).
  walkedTo() {
    const { x, q } = /** @type {any} */ (this.question);
    if (this.walk.place) {
      return this.words.practice.walkedToPlace(placeName(x, this.walk.place, this.words));
    }
    const { shape } = q.layout;
    const at = this.walk.walked.at(-1) ?? shape.root;
    const name = (i) => (i >= 0 ? nameOf(x, q.ids[i]) : null);
    const up = shape.parent[at];
    const side = up < 0 ? null : shape.left[up] === at ? 'left' : 'right';
    return this.words.practice.walkedTo(name(at), side, name(up), name(shape.left[at]), name(shape.right[at]));
  }
}
