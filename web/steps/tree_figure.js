// @ts-check
// One step of the session drawn on the page: the tree, its marks and the rotations' names, the
// numbers the reader chose to see on each node, the step's caption, the tree's title, what was
// left out, the text version, the announcement, and the glide from the tree drawn before.
import { describeStep } from './captions.js';
import { heightsOf, signedFactor } from '../tree/explain.js';
import { svgOf } from '../tree/drawing.js';
import { glide } from './glide.js';
import { layoutTree } from '../tree/layout.js';
import { levelsNote, treeDescription, treeTitle } from '../tree/tree_text.js';
import { TreeZoom, bringIntoView } from './tree_zoom.js';
import { Listeners } from '../browser/listeners.js';

export class TreeFigure {
  // `elements`, by their ids: drawing, treeCaption, stepCaption, treeText, treeChanges, announce,
  // onEachNode (a select), and the zoom's: zoomIn, zoomOut, zoomFit (buttons) and zoomNote. `measure(text)`: a label's width in
  // pixels.
  /** @param {Record<string, HTMLElement>} elements */
  constructor(
    {
      drawing,
      treeCaption: caption,
      stepCaption,
      treeText: text,
      treeChanges: changes,
      announce,
      onEachNode,
      zoomIn,
      zoomOut,
      zoomFit: fit,
      zoomNote,
    },
    measure,
    words,
  ) {
    this.drawing = drawing;
    this.zoom = new TreeZoom(drawing, { zoomIn, zoomOut, fit, note: zoomNote }, words);
    /** @type {(() => void) | null} what sizes the drawing's box to the window, as the page lays it out */
    this.fitBox = null;
    this.caption = caption;
    this.stepCaption = stepCaption;
    this.text = text;
    this.changes = changes;
    this.announce = announce;
    this.onEachNode = /** @type {HTMLSelectElement} */ (onEachNode);
    this.measure = measure;
    this.words = words;
    this.gliding = null; // the drawing whose nodes are gliding
    this.lastGlide = null; // its frames and time, once over
    this.listeners = new Listeners();
    this.listeners.add(this.zoom);
    this.listeners.on(this.onEachNode, 'change', () => {
      if (this.current) {
        const { step, kind, count } = this.current;
        this.draw(step, kind, count, { glide: false, announce: false });
      }
    });
  }

  // The figure's listeners, and its zoom's, given back.
  dispose() {
    this.listeners.dispose();
  }

  // Nothing drawn, for a tree of `kind` to come ('avl', 'balanced', or null for none).
  clear(kind) {
    this.drawing.innerHTML = '';
    this.zoom.reset();
    this.caption.textContent = this.words.emptyCaption;
    this.stepCaption.textContent = '';
    this.text.textContent = this.words.noTree;
    this.changes.textContent = '';
    this.current = null; // the step drawn, its layout, and what the drawing was made with
    this.drawn = null; // which step was drawn, and when
    delete this.drawing.dataset.nodes;
    // The reading order is the perfectly balanced tree's alone.
    const order = /** @type {HTMLOptionElement} */ (this.onEachNode.querySelector('option[value="order"]'));
    order.hidden = order.disabled = kind !== 'balanced';
    if (order.disabled && this.onEachNode.value === 'order') {
      this.onEachNode.value = '';
    }
  }

  // Says `text` where the step's caption stands, while the step is worked out.
  say(text) {
    this.stepCaption.textContent = text;
  }

  // What is shown beside each node, as the reader chose: by the listing's index, or null.
  numbersOnNodes(step) {
    const chosen = this.onEachNode.value;
    if (chosen === 'height' || chosen === 'balance') {
      const { height, balance } = heightsOf(step.nodes);
      return chosen === 'height' ? height : balance.map(signedFactor);
    }
    return chosen === 'order' ? (step.numbers ?? null) : null;
  }

  // Draws `step` (steps.js) of `count`, in a tree of `kind`; gliding from the tree drawn before
  // when `glide`; `byReader` when the reader stepped there; its caption said to a screen reader
  // when `announce`.
  draw(step, kind, count, { glide, byReader = false, announce = true }) {
    this.show(this.prepare(step, kind, count), { glide, byReader, announce });
  }

  // What drawing `step` takes that the page need not be touched for: its layout, its words and its
  // markup, which for a large tree take a task of their own (see show).
  prepare(step, kind, count) {
    const { nodes } = step;
    const ids = step.numbers ? step.numbers.map(String) : nodes.map((n) => n.key);
    const { caption, marks, notes } = describeStep(step, count, this.words);
    const layout = layoutTree(nodes, kind, this.measure, { ids, notes });
    const title = treeTitle(nodes, kind, layout, this.words);
    const decorations = { title, marks, notes, onNodes: this.numbersOnNodes(step), describedBy: 'tree-text' };
    return {
      step,
      kind,
      count,
      caption,
      layout,
      decorations,
      markup: svgOf(layout, decorations),
      note: `${title} ${levelsNote(nodes, layout, this.words)}`.trim(),
      description: treeDescription(nodes, kind, layout, this.words) || title,
    };
  }

  // Shows what prepare made.
  show(
    { step, kind, count, caption, layout, decorations, markup, note, description },
    { glide: glides, byReader = false, announce = true },
  ) {
    const { nodes } = step;
    const before = this.drawing.querySelector('svg')?.getBoundingClientRect();
    const scaleBefore = this.zoom.scale;
    this.drawing.innerHTML = markup;
    const svg = this.drawing.querySelector('svg');
    // The box's room depends on the words above it.
    this.stepCaption.textContent = caption;
    this.fitBox?.();
    this.zoom.apply(svg, layout);
    // The drawing may stand elsewhere in its box than the one before (it is centred), and at
    // another scale: the old places are taken where they were on the screen.
    const after = svg.getBoundingClientRect();
    const scale = this.zoom.scale;
    const from = (was) =>
      before
        ? {
            x: (before.left - after.left + was.x * scaleBefore) / scale,
            y: (before.top - after.top + was.y * scaleBefore) / scale,
          }
        : was;
    // A tree larger than its box shows what changed: the box scrolls to the nodes the caption
    // names (or to the root, when it names none).
    bringIntoView(this.drawing, layout, this.zoom.scale, new Set(decorations.marks.keys()), { smooth: true });
    this.caption.textContent = note;
    this.changes.textContent = caption;
    this.text.textContent = description;
    this.drawing.dataset.nodes = String(nodes.length);
    if (announce) {
      this.announce.textContent = caption;
    }
    const places = new Map(layout.places.filter(Boolean).map((place) => [place.id, place]));
    const placesBefore = this.current?.places;
    if (glides && placesBefore) {
      const fromPlaces = new Map([...placesBefore].map(([id, was]) => [id, { ...was, ...from(was) }]));
      this.gliding = svg;
      glide(svg, fromPlaces, places, (result) => {
        if (this.gliding === svg) {
          this.gliding = null;
        }
        this.lastGlide = result ?? this.lastGlide;
      });
    }
    this.current = { step, kind, count, layout, places, decorations };
    this.drawn = { i: step.i, at: performance.now() };
  }

  // The box's room changed (the window was resized): a drawing left to fit is fitted again.
  refit() {
    const svg = this.drawing.querySelector('svg');
    this.fitBox?.();
    if (svg && this.current) {
      this.zoom.apply(svg, this.current.layout);
    }
  }

  // The drawing shown, its SVG markup made anew from its layout (with no glide in it), or null.
  drawingShown() {
    return this.current && svgOf(this.current.layout, this.current.decorations);
  }
}
