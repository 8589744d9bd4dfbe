// @ts-check
// A listing's tree laid out top-down, root at the top, as data: each node's place and size, and
// each empty child place, where a key could go. Drawing it is the caller's (drawing.js draws it as
// SVG, tree_text.js says it in words). Each node is as wide as its label and the nodes stand in the
// tree's order, each in a column of its own, so that keys read left to right in order and no label
// is cut, shrunk or drawn over another: a wide tree is wider than the page, and scrolls.
import { labelOf } from './labels.js';
import { shapeOf } from './shape.js';

export const mostDrawn = 1023; // a tree of ten full levels; beyond, the top levels are laid out
export const labelSize = 14; // CSS pixels
export const noteSize = 12; // a number or a rotation's name beside a node
export const nodeHeight = 28;
const padding = 8; // between a label and its node's edge
const gap = 10; // between two nodes side by side
const levelHeight = 60;

// The layout of `nodes` (a listing, in order) of a `kind` of tree ('avl' or 'balanced'), with
// `measure(text)` the width of a label in pixels. Options: `ids`, a name for each node that stays
// the same from one tree to the next (the key, by default); `notes`, a map from a name to a word
// written under its node (a rotation), for which room is made; `slotWidth`, the room each empty
// child place takes (0, the default: such a place stands in the gap between its neighbours).
//
// Gives `places`, by the listing's index, for each node laid out (undefined for a node below the
// levels laid out): its `id`, `label`, centre `x` and `y`, `width`, `height`, `depth`, `parent` and
// `left` and `right` (listing indices, -1 for none), `side` ('left', 'right', null for the
// root) and `noteWidth`, its note's (0 without one); `root`, the root's index (-1 for no nodes); `shape`, the whole tree's (see shapeOf);
// `slots`, the empty child places, each with its `parent` (an index), `side`, `x` and `y`; `width`
// and `height`; `levels` laid out of `allLevels`, and `count`, the nodes laid out.
export function layoutTree(
  nodes,
  kind,
  measure,
  { ids = nodes.map((n) => n.key), notes = new Map(), slotWidth = 0 } = {},
) {
  const shape = shapeOf(nodes);
  const { root, left, right, parent, depth } = shape;

  // The levels laid out: all of them, or as many of the top ones as make at most `mostDrawn` nodes.
  const perLevel = [];
  for (let i = 0; i < nodes.length; i++) {
    perLevel[depth[i]] = (perLevel[depth[i]] ?? 0) + 1;
  }
  let levels = 0;
  let count = 0;
  while (levels < perLevel.length && count + perLevel[levels] <= mostDrawn) {
    count += perLevel[levels++];
  }
  const laidOut = (i) => i >= 0 && depth[i] < levels;
  const levelY = (level) => level * levelHeight + levelHeight / 2;

  // Columns in the tree's order. Between two nodes side by side stands one child link that leads
  // below the levels laid out, or nowhere: the latter is an empty place.
  const places = [];
  const slots = [];
  let width = 0;
  const slot = (at, side) => {
    const child = at < 0 ? -1 : side === 'left' ? left[at] : right[at];
    if (child < 0) {
      const y = at < 0 ? levelY(0) : levelY(depth[at] + 1); // the empty tree's one place is its root's
      slots.push({ parent: at, side, x: width + (slotWidth > 0 ? gap + slotWidth / 2 : gap / 2), y });
      width += slotWidth > 0 ? gap + slotWidth : 0;
    }
  };
  let before = -1;
  for (let i = 0; i < nodes.length; i++) {
    if (!laidOut(i)) {
      continue;
    }
    if (before >= 0 && !laidOut(right[before])) {
      slot(before, 'right');
    } else {
      slot(i, 'left');
    }
    const label = labelOf(nodes[i], kind);
    const nodeWidth = Math.max(nodeHeight, Math.ceil(measure(label)) + 2 * padding);
    const p = parent[i];
    places[i] = {
      id: String(ids[i]),
      label,
      x: width + gap + nodeWidth / 2,
      y: levelY(depth[i]),
      width: nodeWidth,
      height: nodeHeight,
      depth: depth[i],
      parent: p,
      left: left[i],
      right: right[i],
      side: p < 0 ? null : left[p] === i ? 'left' : 'right',
      noteWidth: 0,
    };
    width += gap + nodeWidth;
    before = i;
  }
  slot(before, before < 0 ? null : 'right');
  width += gap;

  // A note under a node may be wider than the node: the layout makes room for it.
  let shift = 0;
  let rightmost = 0;
  for (const place of places) {
    if (place && notes.has(place.id)) {
      const half = (measure(notes.get(place.id)) * noteSize) / labelSize / 2 + 2;
      place.noteWidth = 2 * half;
      shift = Math.max(shift, half - place.x);
      rightmost = Math.max(rightmost, place.x + half);
    }
  }
  for (const place of shift > 0 ? [...places, ...slots] : []) {
    if (place) {
      place.x += shift;
    }
  }
  width = Math.max(width, rightmost) + shift;
  const slotLevels = slotWidth > 0 ? Math.max(0, ...slots.map((s) => (s.parent < 0 ? 1 : depth[s.parent] + 2))) : 0;
  const height = Math.max(levels, slotLevels, 1) * levelHeight + (notes.size > 0 ? noteSize : 0);
  return { places, root, shape, slots, width, height, levels, allLevels: perLevel.length, count };
}
