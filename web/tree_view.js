// The drawing of the session's trees and the steps between them, on the page: Previous, Next and
// Newest (and ← and → on the drawing), a caption that says where the view stands and what changed,
// the nodes that changed marked, and the glide from one tree to the next. The view follows the
// newest tree until the reader steps back (step_navigator.js keeps where the reader stands).
import { describeStep } from './captions.js';
import { heightsOf } from './changes.js';
import { svgOf } from './drawing.js';
import { glide } from './glide.js';
import { layoutTree } from './layout.js';
import { StepNavigator } from './step_navigator.js';
import { Steps } from './steps.js';
import { levelsNote, treeDescription, treeTitle } from './tree_text.js';

// Following the newest tree, what the last key changed is worked out by running the program again
// on the keys before it; beyond this many keys, only when the reader steps there.
const describedWhileFollowing = 10000;
// Up to this many keys that run comes before the tree is drawn; beyond, the tree is drawn first.
const describedBeforeDrawing = 1000;

export class TreeView {
  // `elements`: drawing, caption, stepCaption, text, changes, announce, previous, next, newest,
  // onEachNode (a select). `measure(text)`: a label's width in pixels.
  constructor(elements, measure, words) {
    Object.assign(this, elements);
    this.measure = measure;
    this.words = words;
    this.steps = null;
    this.navigator = new StepNavigator();
    this.busy = 0; // steps being worked out or drawn
    this.gliding = null; // the drawing whose nodes are gliding
    this.scheduled = false; // the newest tree is to be drawn in a task of its own
    this.listings = 0;
    this.previous.addEventListener('click', () => this.move(-1));
    this.next.addEventListener('click', () => this.move(1));
    this.newest.addEventListener('click', () => this.stepTo(this.navigator.newest(this.count)));
    this.onEachNode.addEventListener('change', () => this.current && this.draw(this.current.step, { glide: false }));
    this.drawing.addEventListener('keydown', (event) => {
      if (
        (event.key === 'ArrowLeft' || event.key === 'ArrowRight') &&
        !event.altKey &&
        !event.ctrlKey &&
        !event.metaKey
      ) {
        event.preventDefault();
        this.move(event.key === 'ArrowLeft' ? -1 : 1);
      }
    });
    this.clear();
  }

  get count() {
    return this.steps?.count ?? 0;
  }

  // A new run of `kind` ('avl' or 'balanced'); `replay(k, signal)` gives the tree after its first k
  // keys (see steps.js).
  reset(kind, replay) {
    this.steps = new Steps(kind, replay);
    this.navigator.reset();
    this.clear();
  }

  clear() {
    this.drawing.innerHTML = '';
    this.caption.textContent = this.words.emptyCaption;
    this.stepCaption.textContent = '';
    this.text.textContent = this.words.noTree;
    this.changes.textContent = '';
    this.current = null; // the step shown: the step, its layout, and what the drawing was made with
    this.drawn = null;
    delete this.drawing.dataset.nodes;
    this.updateControls();
  }

  // A listing the program wrote. Following, the newest tree is drawn in a task of its own, after
  // the program's slice in which the listing ended, and only the newest of several.
  addListing(nodes, details) {
    this.steps.add(nodes, details);
    this.listings++;
    if (this.navigator.following && !this.scheduled) {
      this.scheduled = true;
      this.busy++;
      setTimeout(() => {
        this.scheduled = false;
        this.busy--;
        if (this.navigator.following) {
          this.goTo(this.count);
        }
      }, 0);
    }
    this.updateControls();
  }

  move(by) {
    this.stepTo(this.steps && this.navigator.move(by, this.count));
  }

  // The reader's step to `i`, if any.
  stepTo(i) {
    if (i) {
      this.goTo(i, { byReader: true });
    }
  }

  async goTo(i, { byReader = false } = {}) {
    const fetch = this.navigator.begin(i);
    const steps = this.steps;
    this.updateControls();
    if (i === 0) {
      return;
    }
    this.busy++;
    try {
      // What a key changed needs the tree before it, from running the program again. Following
      // the dialogue, a tree of many keys is drawn at once and marked when that run is done, or
      // not at all beyond `describedWhileFollowing` keys.
      const drawnFirst = !byReader && steps.kind === 'avl' && i <= steps.insertions && i - 1 > describedBeforeDrawing;
      if (drawnFirst) {
        this.draw({ i, nodes: await steps.nodesAt(i), what: 'insert', changes: null }, { glide: true });
        if (!this.navigator.wanted(fetch) || i - 1 > describedWhileFollowing) {
          return;
        }
      } else {
        this.stepCaption.textContent = `${this.words.where(i, steps.count)}: ${this.words.loading}`;
      }
      const step = await steps.step(i);
      if (this.navigator.wanted(fetch)) {
        this.draw(step, { glide: !drawnFirst, byReader });
      }
    } catch (error) {
      if (this.navigator.wanted(fetch)) {
        this.stepCaption.textContent = `${this.words.where(i, steps.count)}: ${this.words.replayFailed(error.message)}`;
      }
    } finally {
      this.busy--;
    }
  }

  // What is shown beside each node, as the reader chose: by the listing's index, or null.
  numbersOnNodes(step) {
    const chosen = this.onEachNode.value;
    if (chosen === 'height' || chosen === 'balance') {
      const { height, balance } = heightsOf(step.nodes);
      return chosen === 'height' ? height : balance.map((b) => (b > 0 ? `+${b}` : String(b)));
    }
    return chosen === 'order' ? (step.numbers ?? null) : null; // offered for the balanced tree alone
  }

  draw(step, { glide: glides, byReader = false }) {
    const { nodes } = step;
    const { kind } = this.steps;
    const ids = step.numbers ? step.numbers.map(String) : nodes.map((n) => n.key);
    const { caption, marks, notes } = describeStep(step, this.count, this.words);
    const layout = layoutTree(nodes, kind, this.measure, { ids, notes });
    const title = treeTitle(nodes, kind, layout, this.words);
    const decorations = { title, marks, notes, onNodes: this.numbersOnNodes(step) };
    const before = this.drawing.querySelector('svg')?.getBoundingClientRect();
    this.drawing.innerHTML = svgOf(layout, decorations);
    // The drawing may stand elsewhere in its box than the one before (it is centred): the old
    // places are taken where they were on the screen.
    const svg = this.drawing.querySelector('svg');
    const after = svg.getBoundingClientRect();
    const shift = before ? { x: before.left - after.left, y: before.top - after.top } : { x: 0, y: 0 };
    if (!byReader && glides) {
      // A tree wider than the box opens with its root in view, not its leftmost leaves.
      const rootX = layout.places[layout.root]?.x ?? 0;
      this.drawing.scrollLeft = Math.max(0, rootX - this.drawing.clientWidth / 2);
    }
    this.caption.textContent = `${title} ${levelsNote(nodes, layout, this.words)}`.trim();
    this.stepCaption.textContent = caption;
    this.changes.textContent = caption;
    this.text.textContent = treeDescription(nodes, kind, layout, this.words) || title;
    this.drawing.dataset.nodes = String(nodes.length);
    this.announce.textContent = byReader ? caption : title;
    const places = new Map(layout.places.filter(Boolean).map((place) => [place.id, place]));
    const placesBefore = this.current?.places;
    if (glides && placesBefore) {
      const from = new Map(
        [...placesBefore].map(([id, was]) => [id, { ...was, x: was.x + shift.x, y: was.y + shift.y }]),
      );
      this.gliding = svg;
      glide(svg, from, places, (result) => {
        if (this.gliding === svg) {
          this.gliding = null;
        }
        this.lastGlide = result ?? this.lastGlide;
      });
    }
    this.current = { step, layout, places, decorations };
    this.drawn = { i: step.i, at: performance.now() };
    this.updateControls();
  }

  // The drawing shown, made anew from its layout (with no glide in it), or null.
  drawingShown() {
    return (
      this.current && { markup: svgOf(this.current.layout, this.current.decorations), layout: this.current.layout }
    );
  }

  updateControls() {
    const can = this.navigator.controls(this.count);
    for (const name of ['previous', 'next', 'newest']) {
      this[name].setAttribute('aria-disabled', String(!can[name]));
    }
    // The reading order is the perfectly balanced tree's alone.
    const order = this.onEachNode.querySelector('option[value="order"]');
    order.hidden = order.disabled = this.steps?.kind !== 'balanced';
    if (order.disabled && this.onEachNode.value === 'order') {
      this.onEachNode.value = '';
    }
  }

  state() {
    return {
      at: this.navigator.at,
      count: this.count,
      following: this.navigator.following,
      caption: this.stepCaption.textContent,
      settled: this.busy === 0 && this.gliding === null && !this.scheduled,
      lastGlide: this.lastGlide ?? null,
      drawn: this.drawn ?? null,
    };
  }
}
