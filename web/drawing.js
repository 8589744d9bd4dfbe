// A listing's tree drawn as SVG, top-down, root at the top, with its words: a short sentence for
// an announcement and a text version for whoever cannot see the drawing. Each node is as wide as
// its label and the nodes stand in the tree's order, each in a column of its own, so no label is
// cut, shrunk or drawn over another: a wide tree is wider than the page and scrolls.
import { labelOf, shapeOf, spokenLabel } from './listing.js';
import { wordsFor } from './words.js';

export const mostDrawn = 1023; // a tree of ten full levels; beyond, the top levels are drawn
export const labelSize = 14;   // CSS pixels
export const nodeHeight = 28;
const noteSize = 12;           // a figure or a rotation's name beside a node
const padding = 8;             // between a label and its node's edge
const gap = 10;                // between two nodes side by side
const levelHeight = 60;

function escape(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// The drawing of `nodes` (a listing, in order) of a `kind` of tree ('avl' or 'balanced'), with
// `measure(text)` the width of a label in pixels. Options: `ids`, a name for each node that stays
// the same from one tree to the next (the key, by default); `marks`, a map from a name to the
// classes its node gets (what happened to it); `badges`, a map from a name to a word drawn under
// its node (a rotation); `figures`, a number to show over each node, or none; `words`, the page's
// words. Gives `svg`, the drawing's markup; `title`, a sentence on the tree; `note`, what was left
// out, if anything; `description`, the text version; `rootX`, where the root stands across the
// drawing; `at`, each drawn node's centre, label and width by its name.
export function drawTree(nodes, kind, measure, options = {}) {
  const { ids = nodes.map((n) => n.key), marks = new Map(), badges = new Map(), figures = null } = options;
  const words = options.words ?? wordsFor('en');
  const { root, left, right, parent, depth } = shapeOf(nodes);
  const title = words.treeTitle(nodes.length, root >= 0 ? spokenLabel(nodes[root], kind, words) : '');

  // The levels drawn: all of them, or as many of the top ones as make at most `mostDrawn` nodes.
  const perLevel = [];
  for (let i = 0; i < nodes.length; i++) {
    perLevel[depth[i]] = (perLevel[depth[i]] ?? 0) + 1;
  }
  let levels = 0;
  let drawnCount = 0;
  while (levels < perLevel.length && drawnCount + perLevel[levels] <= mostDrawn) {
    drawnCount += perLevel[levels++];
  }
  const drawn = (i) => i >= 0 && depth[i] < levels;

  const labels = [];
  const x = [];
  const widths = [];
  let width = 0;
  for (let i = 0; i < nodes.length; i++) {
    if (drawn(i)) {
      labels[i] = labelOf(nodes[i], kind);
      widths[i] = Math.max(nodeHeight, Math.ceil(measure(labels[i])) + 2 * padding);
      x[i] = width + gap + widths[i] / 2;
      width += gap + widths[i];
    }
  }
  width += gap;
  // A rotation's name under its node may be wider than the node: the drawing makes room for it.
  let shift = 0;
  let rightmost = 0;
  for (let i = 0; i < nodes.length; i++) {
    if (drawn(i) && badges.has(String(ids[i]))) {
      const half = measure(badges.get(String(ids[i]))) * noteSize / labelSize / 2 + 2;
      shift = Math.max(shift, half - x[i]);
      rightmost = Math.max(rightmost, x[i] + half);
    }
  }
  for (let i = 0; i < nodes.length && shift > 0; i++) {
    x[i] += shift;
  }
  width = Math.max(width, rightmost) + shift;
  const height = Math.max(levels, 1) * levelHeight + (badges.size > 0 ? noteSize : 0);
  const y = (i) => depth[i] * levelHeight + levelHeight / 2;

  let edges = '';
  let boxes = '';
  const at = new Map();
  for (let i = 0; i < nodes.length; i++) {
    if (!drawn(i)) {
      continue;
    }
    const id = escape(ids[i]);
    at.set(String(ids[i]), { x: x[i], y: y(i), label: labels[i], width: widths[i] });
    for (const child of [left[i], right[i]]) {
      if (drawn(child)) {
        edges += `<line x1="${x[i]}" y1="${y(i)}" x2="${x[child]}" y2="${y(child)}" ` +
          `data-from="${id}" data-to="${escape(ids[child])}"/>`;
      }
    }
    const classes = ['node', ...(i === root ? ['root'] : []), ...(marks.get(String(ids[i])) ?? [])];
    let extra = '';
    if (figures) {
      // Beside the node's top, on the side its edge from above does not come in.
      const outside = parent[i] >= 0 && left[parent[i]] === i ? -1 : 1;
      extra += `<text class="figure" x="${x[i] + outside * widths[i] / 2}" y="${y(i) - nodeHeight / 2 - 2}" ` +
        `font-size="${noteSize}">${escape(figures[i])}</text>`;
    }
    if (badges.has(String(ids[i]))) {
      extra += `<text class="badge" x="${x[i]}" y="${y(i) + nodeHeight / 2 + noteSize}" ` +
        `font-size="${noteSize}">${escape(badges.get(String(ids[i])))}</text>`;
    }
    boxes += `<g class="${classes.join(' ')}" data-id="${id}">` +
      `<rect x="${x[i] - widths[i] / 2}" y="${y(i) - nodeHeight / 2}" width="${widths[i]}" height="${nodeHeight}" ` +
      `rx="${nodeHeight / 2}"/>` +
      `<text x="${x[i]}" y="${y(i)}" font-size="${labelSize}">${escape(labels[i])}</text>${extra}</g>`;
  }
  const note = levels < perLevel.length ? words.levelsNote(levels, perLevel.length, drawnCount, nodes.length) : '';

  // The text version: each node with its children, root first, as far as drawn.
  const described = [];
  const stack = root >= 0 ? [root] : [];
  while (stack.length > 0) {
    const i = stack.pop();
    const child = (c) => (c >= 0 ? spokenLabel(nodes[c], kind, words) : words.none);
    described.push(words.children(spokenLabel(nodes[i], kind, words), child(left[i]), child(right[i])));
    for (const c of [right[i], left[i]]) {
      if (drawn(c)) {
        stack.push(c);
      }
    }
  }

  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
    `viewBox="0 0 ${width} ${height}" role="img" aria-labelledby="tree-title" aria-describedby="tree-text">` +
    `<title id="tree-title">${escape(title)}</title>` +
    `<g class="edges">${edges}</g>${boxes}</svg>`;
  return { svg, title, note, description: described.join(' '), drawn: drawnCount, rootX: root >= 0 ? x[root] : 0, at };
}
