// @ts-check
// How large the tree is drawn in its box. Left alone, a tree that fits the box with its labels at
// 12 pixels or more is shown whole (shrunk as far as that, never enlarged), and a larger one at
// its own size, scrolled to what changed. The reader may zoom in and out (the buttons, + and − on
// the drawing, Ctrl and the wheel, two fingers), never below labels of 12 pixels, or fit the whole
// tree to the box whatever the size of its labels, which the zoom's note then says.
import { Listeners } from '../browser/listeners.js';
import { labelSize } from '../tree/layout.js';

export const smallestLabel = 12; // CSS pixels
export const leastScale = smallestLabel / labelSize;
export const mostScale = 4;
const buttonSteps = [leastScale, 1, 1.25, 1.5, 2, 2.5, 3, mostScale];

// The scale at which a drawing of `size` ({ width, height }) is shown in a box with `room`
// ({ width, height }), as the reader's `choice` asks: 'auto', 'fit', or a scale of their own.
export function scaleFor(choice, size, room) {
  const whole = Math.min(room.width / size.width, room.height / size.height);
  if (choice === 'fit') {
    return Math.min(whole, mostScale);
  }
  if (choice === 'auto') {
    return whole >= leastScale ? Math.min(whole, 1) : 1;
  }
  return Math.min(mostScale, Math.max(leastScale, choice));
}

// The next scale a button gives from `scale`, `by` one step (+1 in, -1 out).
export function steppedScale(scale, by) {
  const near = 1e-6;
  const next =
    by > 0 ? buttonSteps.find((s) => s > scale + near) : [...buttonSteps].reverse().find((s) => s < scale - near);
  return next ?? (by > 0 ? mostScale : leastScale);
}

// The scale after a turn of the wheel by `deltaY` from `scale`, in the event's `deltaMode`: pixels
// (0), lines (1, as Firefox gives them: 16 pixels each) or pages (2).
export function wheelScale(scale, deltaY, deltaMode) {
  const pixels = deltaMode === 1 ? 16 : deltaMode === 2 ? 400 : 1;
  return scale * Math.exp((-deltaY * pixels) / 300);
}

// What the zoom's note says of a drawing shown at `scale`, `whole` when all of it is in its box,
// in `words`: the tree shrunk to show it whole (and its labels, where under 12 pixels), or only the
// scale.
export function zoomNote(scale, whole, words) {
  const percent = Math.round(scale * 100);
  const label = Math.round(labelSize * scale * 10) / 10;
  if (!whole || scale >= 1 - 1e-6) {
    return words.zoom(percent);
  }
  return label < smallestLabel ? words.zoomSmall(percent, label, smallestLabel) : words.zoomWhole(percent);
}

// Whether a drawing of `size` at `scale` is whole in `room` (a pixel's rounding allowed).
export const wholeIn = (size, scale, room) =>
  size.width * scale <= room.width + 0.5 && size.height * scale <= room.height + 0.5;

// The room `box`, a drawing's scrolling box, gives a drawing: its width, and the height it may grow to.
export function roomOf(box) {
  const most = parseFloat(getComputedStyle(box).maxHeight);
  const margin = 4;
  return {
    width: Math.max(1, box.clientWidth - margin),
    height: Math.max(1, (Number.isFinite(most) ? most : window.innerHeight) - margin),
  };
}

// `box` scrolled, if need be, so that the places of `layout` named in `ids` (or, with none of
// them there, the root) are in view, the drawing shown at `scale`: left as it is when they are,
// else centred on them; smoothly when `smooth`, unless the reader asks for less motion.
export function bringIntoView(box, layout, scale, ids, { smooth = false } = {}) {
  const named = layout.places.filter((place) => place && ids.has(place.id));
  const shown = named.length > 0 ? named : [layout.places[layout.root]].filter(Boolean);
  if (shown.length === 0) {
    return;
  }
  const svg = box.querySelector('svg');
  // The drawing stands centred in its box when narrower: its places are offset by its margin.
  const offset = svg ? svg.getBoundingClientRect().left - box.getBoundingClientRect().left + box.scrollLeft : 0;
  const span = (from, to) => ({ from: Math.min(...shown.map(from)), to: Math.max(...shown.map(to)) });
  const across = span(
    (p) => (p.x - p.width / 2) * scale + offset,
    (p) => (p.x + p.width / 2) * scale + offset,
  );
  const down = span(
    (p) => (p.y - p.height / 2) * scale,
    (p) => (p.y + p.height / 2 + 20) * scale,
  );
  const scrollFor = ({ from, to }, at, room) =>
    from >= at && to <= at + room ? at : Math.max(0, (from + to) / 2 - room / 2);
  const left = scrollFor(across, box.scrollLeft, box.clientWidth);
  const top = scrollFor(down, box.scrollTop, box.clientHeight);
  if (left !== box.scrollLeft || top !== box.scrollTop) {
    const still = !smooth || window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;
    box.scrollTo({ left, top, behavior: still ? 'auto' : 'smooth' });
  }
}

export class TreeZoom {
  // `box`, the drawing's scrolling box; `controls`: zoomIn, zoomOut, fit (buttons) and note (where
  // the scale is said); `keys`, those that zoom in and out in the box (a drawing that gives = a
  // meaning of its own leaves it out).
  /** @param {Record<string, number>} [keys] */
  constructor(box, { zoomIn, zoomOut, fit, note }, words, keys = { '+': 1, '=': 1, '-': -1, '\u2212': -1 }) {
    this.box = box;
    this.controls = { zoomIn, zoomOut, fit };
    this.note = note;
    this.words = words;
    this.choice = /** @type {'auto' | 'fit' | number} */ ('auto');
    this.scale = 1; // of the drawing shown
    this.size = null; // the drawing's own size
    this.whole = false; // whether all of it is in the box
    this.pinch = new Map(); // the touches on the drawing, by pointer
    this.pinchStart = null;
    // Its listeners, given back by dispose().
    this.listeners = new Listeners();
    const on = this.listeners.on.bind(this.listeners);
    on(zoomIn, 'click', () => this.step(1));
    on(zoomOut, 'click', () => this.step(-1));
    on(fit, 'click', () => this.choose('fit'));
    on(box, 'keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) {
        return;
      }
      const by = keys[event.key];
      if (by) {
        event.preventDefault();
        this.step(by);
      }
    });
    // Ctrl and the wheel (a touchpad's pinch comes so too) zoom about the pointer, not the page.
    on(
      box,
      'wheel',
      (event) => {
        if (event.ctrlKey || event.metaKey) {
          event.preventDefault();
          this.choose(wheelScale(this.scale, event.deltaY, event.deltaMode), event);
        }
      },
      { passive: false },
    );
    // Two fingers on the drawing zoom it (page.css leaves the page's own pinch out of the drawing).
    on(box, 'pointerdown', (event) => {
      if (event.pointerType === 'touch') {
        this.pinch.set(event.pointerId, event);
        this.pinchStart = this.pinch.size === 2 ? { spread: this.spread(), scale: this.scale } : null;
      }
    });
    on(box, 'pointermove', (event) => {
      if (!this.pinch.has(event.pointerId)) {
        return;
      }
      this.pinch.set(event.pointerId, event);
      if (this.pinchStart && this.pinch.size === 2) {
        const [a, b] = this.pinch.values();
        const centre = { clientX: (a.clientX + b.clientX) / 2, clientY: (a.clientY + b.clientY) / 2 };
        this.choose((this.pinchStart.scale * this.spread()) / Math.max(1, this.pinchStart.spread), centre);
      }
    });
    for (const type of ['pointerup', 'pointercancel']) {
      on(box, type, (event) => {
        this.pinch.delete(event.pointerId);
        this.pinchStart = null;
      });
    }
    this.updateControls();
  }

  // The zoom's listeners removed: its box and buttons may be given to another.
  dispose() {
    this.listeners.dispose();
  }

  spread() {
    const [a, b] = this.pinch.values();
    return Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY);
  }

  // Sizes `svg`, a drawing of `size` ({ width, height }), as the reader's choice asks, in the
  // box's `room` (roomOf), measured now unless given.
  apply(svg, size, room = roomOf(this.box)) {
    this.size = size;
    this.scale = scaleFor(this.choice, size, room);
    this.whole = wholeIn(size, this.scale, room);
    svg.setAttribute('width', String(size.width * this.scale));
    svg.setAttribute('height', String(size.height * this.scale));
    this.updateControls();
  }

  step(by) {
    if (by > 0 ? this.scale < mostScale - 1e-6 : this.scale > leastScale + 1e-6) {
      this.choose(steppedScale(this.scale, by));
    }
  }

  // A new run's trees are sized as at first.
  reset() {
    this.choice = 'auto';
    this.scale = 1;
    this.size = null;
    this.updateControls();
  }

  // The reader's `choice` ('fit' or a scale), kept for the steps to come. With `about` (a pointer
  // event), the point under it stays where it is; otherwise the box's centre does.
  choose(choice, about = null) {
    const box = this.box.getBoundingClientRect();
    const at = about ? { x: about.clientX - box.left, y: about.clientY - box.top } : null;
    const svg = this.box.querySelector('svg');
    const before = svg?.getBoundingClientRect();
    const scaleBefore = this.scale;
    this.choice = choice === 'fit' ? 'fit' : Math.min(mostScale, Math.max(leastScale, choice));
    if (!svg || !this.size) {
      this.updateControls();
      return;
    }
    this.apply(svg, this.size);
    // Where the point kept stood in the drawing, and where it stands now.
    const point = at ?? { x: this.box.clientWidth / 2, y: this.box.clientHeight / 2 };
    const after = svg.getBoundingClientRect();
    const ratio = this.scale / scaleBefore;
    const x = (point.x + box.left - before.left) * ratio + after.left - box.left;
    const y = (point.y + box.top - before.top) * ratio + after.top - box.top;
    this.box.scrollTo({ left: this.box.scrollLeft + x - point.x, top: this.box.scrollTop + y - point.y });
  }

  updateControls() {
    const { zoomIn, zoomOut } = this.controls;
    zoomIn.setAttribute('aria-disabled', String(this.scale >= mostScale - 1e-6));
    zoomOut.setAttribute('aria-disabled', String(this.scale <= leastScale + 1e-6));
    this.note.textContent = this.size ? zoomNote(this.scale, this.whole, this.words) : '';
  }
}
