// @ts-check
// The session's trees on the page, and the steps between them: Previous, Next and Newest (and ←
// and → on the drawing). The view follows the newest tree until the reader steps back
// (step_navigator.js keeps where the reader stands); each step is worked out (steps.js) and drawn
// (tree_figure.js).
import { Listeners } from '../browser/listeners.js';
import { mostDrawn } from '../tree/layout.js';
import { StepNavigator } from './step_navigator.js';
import { Steps } from './steps.js';
import { TreeFigure } from './tree_figure.js';

// Following the newest tree, what the last key changed is worked out by running the program again
// on the keys before it; beyond this many keys, only when the reader steps there.
const describedWhileFollowing = 10000;
// Up to this many keys that run comes before the tree is drawn; beyond, the tree is drawn first.
const describedBeforeDrawing = 1000;
// Listings that come faster than this are drawn this often, the newest each time: a reader cannot
// follow more, and a session that lists a large tree after every removal spends its time listing.
const followEvery = 250;

export class TreeView {
  // `elements`: previous, next, newest (buttons), and the figure's (tree_figure.js). `measure(text)`:
  // a label's width in pixels.
  constructor({ previous, next, newest, ...figureElements }, measure, words) {
    this.buttons = { previous, next, newest };
    this.figure = new TreeFigure(figureElements, measure, words);
    this.words = words;
    this.steps = null;
    this.navigator = new StepNavigator();
    this.busy = 0; // steps being worked out or drawn
    this.scheduled = false; // the newest tree is to be drawn in a task of its own
    this.followedAt = -Infinity; // when the newest tree was last drawn, following
    this.listings = 0;
    this.listeners = new Listeners();
    this.listeners.add(this.figure);
    const on = this.listeners.on.bind(this.listeners);
    on(previous, 'click', () => this.move(-1));
    on(next, 'click', () => this.move(1));
    on(newest, 'click', () => this.stepTo(this.navigator.newest(this.count)));
    on(figureElements.drawing, 'keydown', (event) => {
      const arrow = event.key === 'ArrowLeft' || event.key === 'ArrowRight';
      if (arrow && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        this.move(event.key === 'ArrowLeft' ? -1 : 1);
      }
    });
    this.figure.clear(null);
    this.updateControls();
  }

  // Every listener of the view and its figure given back.
  dispose() {
    this.listeners.dispose();
  }

  get count() {
    return this.steps?.count ?? 0;
  }

  // A new run of `kind` ('avl' or 'balanced'); `replay(k, signal)` gives the tree after its first k
  // keys (see steps.js).
  reset(kind, replay) {
    this.steps = new Steps(kind, replay);
    this.followedAt = -Infinity;
    this.navigator.reset();
    this.figure.clear(kind);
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
      const wait = Math.max(0, this.followedAt + followEvery - performance.now());
      setTimeout(() => {
        this.scheduled = false;
        this.busy--;
        if (this.navigator.following) {
          this.followedAt = performance.now();
          this.goTo(this.count);
        }
      }, wait);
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
    const draw = async (step, glide, announce = true) => {
      const drawing = this.figure.prepare(step, steps.kind, steps.count);
      if (step.nodes.length > mostDrawn) {
        // A large tree's layout, then its drawing, each in a task of its own.
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (!this.navigator.wanted(fetch)) {
          return;
        }
      }
      this.figure.show(drawing, { glide, byReader, announce });
      this.updateControls();
    };
    this.busy++;
    try {
      // What a key changed needs the tree before it, from running the program again. Following
      // the dialogue, a tree of many keys is drawn at once and marked when that run is done, or
      // not at all beyond `describedWhileFollowing` keys.
      const drawnFirst = !byReader && steps.kind === 'avl' && i <= steps.insertions && i - 1 > describedBeforeDrawing;
      if (drawnFirst) {
        // Said once, with what changed, unless no more comes.
        const described = i - 1 <= describedWhileFollowing;
        await draw({ i, nodes: await steps.nodesAt(i), what: 'insert', changes: null }, true, !described);
        if (!this.navigator.wanted(fetch) || !described) {
          return;
        }
      } else {
        this.figure.say(`${this.words.where(i, steps.count)}: ${this.words.loading}`);
      }
      const step = await steps.step(i);
      if (this.navigator.wanted(fetch)) {
        await draw(step, !drawnFirst);
      }
    } catch (error) {
      if (this.navigator.wanted(fetch)) {
        this.figure.say(`${this.words.where(i, steps.count)}: ${this.words.replayFailed(error.message)}`);
      }
    } finally {
      this.busy--;
    }
  }

  // The drawing shown, its SVG markup made anew from its layout, or null.
  drawingShown() {
    return this.figure.drawingShown();
  }

  // What the step shown says in words: its caption.
  captionShown() {
    return this.figure.stepCaption.textContent;
  }

  updateControls() {
    const can = this.navigator.controls(this.count);
    for (const [name, button] of Object.entries(this.buttons)) {
      button.setAttribute('aria-disabled', String(!can[name]));
    }
  }

  state() {
    return {
      at: this.navigator.at,
      count: this.count,
      following: this.navigator.following,
      caption: this.figure.stepCaption.textContent,
      settled: this.busy === 0 && this.figure.gliding === null && !this.scheduled,
      lastGlide: this.figure.lastGlide,
      drawn: this.figure.drawn,
    };
  }
}
