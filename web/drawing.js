// A listing's tree drawn as SVG, top-down, root at the top, with its words: a short sentence for
// an announcement and a text version for whoever cannot see the drawing. Each node is as wide as
// its label and the nodes stand in the tree's order, each in a column of its own, so no label is
// cut, shrunk or drawn over another: a wide tree is wider than the page and scrolls.
import { labelOf, shapeOf, spokenLabel } from './listing.js';

export const mostDrawn = 1023; // a tree of ten full levels; beyond, the top levels are drawn
export const labelSize = 14;   // CSS pixels
const nodeHeight = 28;
const padding = 8;             // between a label and its node's edge
const gap = 10;                // between two nodes side by side
const levelHeight = 60;

function escape(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// The drawing of `nodes` (a listing, in order) of a `kind` of tree ('avl' or 'balanced'), with
// `measure(text)` the width of a label in pixels. Gives `svg`, the drawing's markup; `title`, a
// sentence on the tree; `note`, what was left out, if anything; `description`, the text version;
// `rootX`, where the root stands across the drawing.
export function drawTree(nodes, kind, measure) {
  const { root, left, right, depth } = shapeOf(nodes);
  const title = nodes.length === 0
    ? 'The tree is empty.'
    : `A tree of ${nodes.length} node${nodes.length === 1 ? '' : 's'}, root ${spokenLabel(nodes[root], kind)}.`;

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
  const height = Math.max(levels, 1) * levelHeight;
  const y = (i) => depth[i] * levelHeight + levelHeight / 2;

  let edges = '';
  let boxes = '';
  for (let i = 0; i < nodes.length; i++) {
    if (!drawn(i)) {
      continue;
    }
    for (const child of [left[i], right[i]]) {
      if (drawn(child)) {
        edges += `<line x1="${x[i]}" y1="${y(i)}" x2="${x[child]}" y2="${y(child)}"/>`;
      }
    }
    boxes += `<g class="node${i === root ? ' root' : ''}">` +
      `<rect x="${x[i] - widths[i] / 2}" y="${y(i) - nodeHeight / 2}" width="${widths[i]}" height="${nodeHeight}" ` +
      `rx="${nodeHeight / 2}"/>` +
      `<text x="${x[i]}" y="${y(i)}" font-size="${labelSize}">${escape(labels[i])}</text></g>`;
  }
  const note = levels < perLevel.length
    ? `Showing the top ${levels} of ${perLevel.length} levels (${drawnCount} of ${nodes.length} nodes).`
    : '';

  // The text version: each node with its children, root first, as far as drawn.
  const described = [];
  const stack = root >= 0 ? [root] : [];
  while (stack.length > 0) {
    const i = stack.pop();
    const child = (c) => (c >= 0 ? spokenLabel(nodes[c], kind) : 'none');
    described.push(`${spokenLabel(nodes[i], kind)}: left ${child(left[i])}, right ${child(right[i])}.`);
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
  return { svg, title, note, description: described.join(' '), drawn: drawnCount, rootX: root >= 0 ? x[root] : 0 };
}
