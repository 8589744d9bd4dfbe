// The drawing of the session's trees and the steps between them: previous and next (and the ← and →
// keys on the drawing), a caption that says where the view stands and what changed, the nodes that
// changed marked, and each node gliding from its old place to its new one (not under
// prefers-reduced-motion). The view follows the newest tree until the reader steps back.
import { heightsOf, preorderOf } from './changes.js';
import { drawTree, labelSize, nodeHeight } from './drawing.js';
import { spokenValue } from './listing.js';
import { Steps } from './steps.js';

const glideMs = 400;
// Following the newest tree, what the last key changed is worked out by running the program again
// on the keys before it; beyond this many keys, only when the reader steps there.
const describedWhileFollowing = 10000;
// Up to this many keys that run comes before the tree is drawn; beyond, the tree is drawn first.
const describedBeforeDrawing = 1000;

export class TreeView {
  // `elements`: drawing, caption, stepCaption, text, changes, announce, previous, next, newest,
  // figures (a select). `measure(text)`: a label's width in pixels.
  constructor(elements, measure, words) {
    Object.assign(this, elements);
    this.measure = measure;
    this.words = words;
    this.steps = null;
    this.at = 0;
    this.following = true;
    this.token = 0;
    this.busy = 0;         // steps being worked out or drawn
    this.gliding = null;   // the drawing whose nodes are gliding
    this.scheduled = false;
    this.lastAt = null;    // where each node of the tree shown stood
    this.shown = null;     // the step shown
    this.listings = 0;
    this.previous.addEventListener('click', () => this.move(-1));
    this.next.addEventListener('click', () => this.move(1));
    this.newest.addEventListener('click', () => this.toNewest());
    this.figures.addEventListener('change', () => this.shown && this.draw(this.shown, { glide: false }));
    this.drawing.addEventListener('keydown', (event) => {
      if ((event.key === 'ArrowLeft' || event.key === 'ArrowRight') && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        this.move(event.key === 'ArrowLeft' ? -1 : 1);
      }
    });
    this.clear();
  }

  // A new run of `kind` ('avl' or 'balanced'); `replay(k)` gives the tree after its first k keys.
  reset(kind, replay) {
    this.steps = new Steps(kind, replay);
    this.at = 0;
    this.following = true;
    this.token++;
    this.clear();
  }

  clear() {
    this.drawing.innerHTML = '';
    this.caption.textContent = this.words.emptyCaption;
    this.stepCaption.textContent = '';
    this.text.textContent = this.words.noTree;
    this.changes.textContent = '';
    this.lastAt = null;
    this.shown = null;
    this.drawn = null;
    delete this.drawing.dataset.nodes;
    this.updateControls();
  }

  // A listing the program wrote. Following, the newest tree is drawn in a task of its own, after
  // the program's slice in which the listing ended, and only the newest of several.
  listed(nodes, about) {
    this.steps.listed(nodes, about);
    this.listings++;
    if (this.following && !this.scheduled) {
      this.scheduled = true;
      this.busy++;
      setTimeout(() => {
        this.scheduled = false;
        this.busy--;
        if (this.following) {
          this.goTo(this.steps.count);
        }
      }, 0);
    }
    this.updateControls();
  }

  move(by) {
    if (!this.steps) {
      return;
    }
    const to = Math.min(Math.max(this.at + by, 1), this.steps.count);
    if (to !== this.at) {
      this.following = to === this.steps.count;
      this.goTo(to, { byReader: true });
    }
  }

  toNewest() {
    if (this.steps && this.steps.count > 0) {
      this.following = true;
      this.goTo(this.steps.count, { byReader: true });
    }
  }

  async goTo(i, { byReader = false } = {}) {
    const token = ++this.token;
    const steps = this.steps;
    this.at = i;
    this.updateControls();
    if (i === 0) {
      return;
    }
    this.busy++;
    try {
      // What a key changed needs the tree before it, from running the program again. Following
      // the dialogue, a tree of many keys is drawn at once and marked when that run is done, or
      // not at all beyond `describedWhileFollowing` keys.
      const later = !byReader && steps.kind === 'avl' && i <= steps.insertions && i - 1 > describedBeforeDrawing;
      if (later) {
        this.draw({ i, nodes: await steps.nodesAt(i), what: 'insert', changes: null }, { glide: true });
        if (token !== this.token || i - 1 > describedWhileFollowing) {
          return;
        }
      } else {
        this.stepCaption.textContent = `${this.words.where(i, steps.count)}: ${this.words.loading}`;
      }
      const step = await steps.step(i);
      if (token === this.token) {
        this.draw(step, { glide: !later, byReader });
      }
    } catch (error) {
      if (token === this.token) {
        this.stepCaption.textContent = `${this.words.where(i, steps.count)}: ${this.words.replayFailed(error.message)}`;
      }
    } finally {
      this.busy--;
    }
  }

  // What happened at `step`, in words, and the marks and badges it puts on nodes.
  described(step) {
    const w = this.words;
    const marks = new Map();
    const badges = new Map();
    const mark = (id, name) => marks.set(String(id), [...(marks.get(String(id)) ?? []), name]);
    const parts = [];
    let what;
    if (step.what === 'fill') {
      what = w.filled(spokenValue(step.value, w), step.number, this.steps.count);
      mark(step.number, 'new');
    } else {
      const c = step.changes;
      if (step.what === 'remove') {
        what = c?.removed != null ? w.removed(c.removed) : w.absent(step.absent);
      } else if (c?.raised != null) {
        what = w.raised(c.raised, step.nodes.find((n) => n.key === c.raised).count);
        mark(c.raised, 'raised');
      } else if (c?.inserted != null) {
        what = w.inserted(c.inserted);
        mark(c.inserted, 'new');
      } else {
        what = c ? w.nothingRead : '';
      }
      if (c) {
        if (c.rotations.length > 0) {
          parts.push(w.rotations(c.rotations.map((r) => w.rotation(r.kind, r.at))));
          for (const r of c.rotations) {
            mark(r.at, 'pivot');
            badges.set(String(r.at), w.rotatedHere(r.kind));
          }
        }
        if (c.tookPlace !== null) {
          parts.push(w.tookPlace(c.tookPlace, c.removed));
          mark(c.tookPlace, 'took');
        }
        const moved = c.moved.filter((k) => k !== c.tookPlace);
        if (moved.length > 0) {
          parts.push(w.moved(moved));
          for (const k of moved) {
            mark(k, 'moved');
          }
        }
      }
    }
    const sentence = `${w.where(step.i, this.steps.count)}${what ? `: ${what}` : ''}`;
    return { caption: parts.length > 0 ? `${sentence} \u2014 ${parts.join('; ')}.` : `${sentence}.`, marks, badges };
  }

  draw(step, { glide, byReader = false }) {
    const { nodes } = step;
    const { kind } = this.steps;
    const numbers = kind === 'balanced' ? preorderOf(nodes) : null;
    const ids = numbers ? numbers.map(String) : nodes.map((n) => n.key);
    const { caption, marks, badges } = this.described(step);
    let figures = null;
    const chosen = this.figures.value;
    if (chosen === 'height' || chosen === 'balance') {
      const { height, balance } = heightsOf(nodes);
      figures = chosen === 'height' ? height : balance.map((b) => (b > 0 ? `+${b}` : String(b)));
    } else if (chosen === 'order') {
      figures = numbers; // offered for the balanced tree alone
    }
    const tree = drawTree(nodes, kind, this.measure, { ids, marks, badges, figures, words: this.words });
    const before = this.drawing.querySelector('svg')?.getBoundingClientRect();
    this.drawing.innerHTML = tree.svg;
    // The drawing may stand elsewhere in its box than the one before (it is centred): the old
    // places are taken where they were on the screen.
    const after = this.drawing.querySelector('svg').getBoundingClientRect();
    const shift = before ? { x: before.left - after.left, y: before.top - after.top } : { x: 0, y: 0 };
    if (!byReader && glide) {
      // A tree wider than the box opens with its root in view, not its leftmost leaves.
      this.drawing.scrollLeft = Math.max(0, tree.rootX - this.drawing.clientWidth / 2);
    }
    this.caption.textContent = `${tree.title} ${tree.note}`.trim();
    this.stepCaption.textContent = caption;
    this.changes.textContent = caption;
    this.text.textContent = tree.description || tree.title;
    this.drawing.dataset.nodes = String(nodes.length);
    this.announce.textContent = byReader ? caption : tree.title;
    if (glide && this.lastAt) {
      const from = new Map([...this.lastAt].map(([id, was]) => [id, { ...was, x: was.x + shift.x, y: was.y + shift.y }]));
      this.glide(from, tree);
    }
    this.lastAt = tree.at;
    this.shown = step;
    this.drawn = { i: step.i, at: performance.now() };
    this.updateControls();
  }

  // Each node glides from where it stood in the tree shown before to its place now; a new node
  // fades in. Edges follow their nodes.
  glide(from, tree) {
    if (window.matchMedia?.('(prefers-reduced-motion: reduce)').matches) {
      return;
    }
    const svg = this.drawing.querySelector('svg');
    const moves = new Map();
    for (const g of svg.querySelectorAll('g.node')) {
      const to = tree.at.get(g.dataset.id);
      const was = from.get(g.dataset.id);
      moves.set(g.dataset.id, { g, dx: was ? was.x - to.x : 0, dy: was ? was.y - to.y : 0, fresh: !was });
    }
    // A node that left the tree fades out where it stood.
    const gone = [];
    for (const [id, was] of from) {
      if (!tree.at.has(id)) {
        gone.push(this.ghost(svg, was));
      }
    }
    if (gone.length === 0 && ![...moves.values()].some((m) => m.dx !== 0 || m.dy !== 0 || m.fresh)) {
      return;
    }
    const still = { dx: 0, dy: 0 };
    const lines = Array.from(svg.querySelectorAll('line'), (l) => ({
      l, x1: Number(l.getAttribute('x1')), y1: Number(l.getAttribute('y1')),
      x2: Number(l.getAttribute('x2')), y2: Number(l.getAttribute('y2')),
      a: moves.get(l.dataset.from) ?? still, b: moves.get(l.dataset.to) ?? still,
    }));
    const start = performance.now();
    let frames = 0;
    this.gliding = svg;
    const frame = (now) => {
      if (this.drawing.querySelector('svg') !== svg) {
        if (this.gliding === svg) {
          this.gliding = null;
        }
        return;
      }
      const t = Math.min(1, Math.max(0, (now - start) / glideMs));
      const k = (1 - t) ** 3; // eased: quick at first, settling gently
      for (const m of moves.values()) {
        if (t < 1) {
          m.g.setAttribute('transform', `translate(${m.dx * k} ${m.dy * k})`);
        } else {
          m.g.removeAttribute('transform');
        }
        if (m.fresh) {
          m.g.style.opacity = String(1 - k);
        }
      }
      for (const g of gone) {
        if (t < 1) {
          g.style.opacity = String(k);
        } else {
          g.remove();
        }
      }
      for (const e of lines) {
        e.l.setAttribute('x1', e.x1 + e.a.dx * k);
        e.l.setAttribute('y1', e.y1 + e.a.dy * k);
        e.l.setAttribute('x2', e.x2 + e.b.dx * k);
        e.l.setAttribute('y2', e.y2 + e.b.dy * k);
      }
      frames++;
      if (t < 1) {
        requestAnimationFrame(frame);
      } else {
        this.gliding = null;
        this.lastGlide = { frames, ms: now - start };
      }
    };
    frame(start);
  }

  // A node drawn where a node `was` (its place, label and width), to fade out.
  ghost(svg, was) {
    const make = (name, attributes) => {
      const element = document.createElementNS('http://www.w3.org/2000/svg', name);
      for (const [key, value] of Object.entries(attributes)) {
        element.setAttribute(key, value);
      }
      return element;
    };
    const g = make('g', { class: 'gone' });
    g.append(make('rect', { x: was.x - was.width / 2, y: was.y - nodeHeight / 2, width: was.width, height: nodeHeight, rx: nodeHeight / 2 }));
    const text = make('text', { x: was.x, y: was.y, 'font-size': labelSize });
    text.textContent = was.label;
    g.append(text);
    svg.insertBefore(g, svg.querySelector('g.node')); // under the nodes that take its place
    return g;
  }

  updateControls() {
    const count = this.steps?.count ?? 0;
    const set = (button, enabled) => button.setAttribute('aria-disabled', String(!enabled));
    set(this.previous, this.at > 1);
    set(this.next, this.at < count);
    set(this.newest, this.at < count || (!this.following && count > 0));
    // The reading order is the perfectly balanced tree's alone.
    const order = this.figures.querySelector('option[value="order"]');
    order.hidden = order.disabled = this.steps?.kind !== 'balanced';
    if (order.disabled && this.figures.value === 'order') {
      this.figures.value = '';
    }
  }

  state() {
    return {
      at: this.at, count: this.steps?.count ?? 0, following: this.following,
      caption: this.stepCaption.textContent, settled: this.busy === 0 && this.gliding === null && !this.scheduled,
      lastGlide: this.lastGlide ?? null, drawn: this.drawn ?? null,
    };
  }
}
