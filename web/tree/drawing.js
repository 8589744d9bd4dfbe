// @ts-check
// A tree's layout (layout.js) drawn as SVG: an edge from each node to each child laid out, each
// node a rounded box with its label, and what the caller adds: the classes that mark what happened
// to a node, a word under it (a rotation), a number beside it (a height, a balance factor).
import { labelSize, noteSize } from './layout.js';

function escape(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// The SVG markup of `layout`. Options: `title`, the drawing's accessible name; `marks`, a map from
// a node's id to its classes; `notes`, a map from a node's id to the word under it (the layout
// must have made room for the same notes); `onNodes`, the number shown beside each node, by the
// listing's index, or null; `choices`, a map from a node's id to the answer it gives (its
// `data-choice`); `idPrefix`, which begins the drawing's own ids (its title's), so that several
// drawings on one page have ids of their own; `describedBy`, the id of what describes it, or null.
export function svgOf(
  layout,
  {
    title = '',
    marks = new Map(),
    notes = new Map(),
    onNodes = null,
    choices = null,
    idPrefix = 'tree',
    describedBy = null,
  } = {},
) {
  const { places, root, width, height } = layout;
  let edges = '';
  let boxes = '';
  places.forEach((place, i) => {
    if (!place) {
      return;
    }
    const id = escape(place.id);
    for (const child of [place.left, place.right]) {
      const to = places[child];
      if (to) {
        edges +=
          `<line x1="${place.x}" y1="${place.y}" x2="${to.x}" y2="${to.y}" ` +
          `data-from="${id}" data-to="${escape(to.id)}"/>`;
      }
    }
    const { x, y, width: w, height: h } = place;
    const classes = ['node', ...(i === root ? ['root'] : []), ...(marks.get(place.id) ?? [])];
    let extra = '';
    if (onNodes) {
      // Beside the node's top, on the side its edge from above does not come in.
      const outside = place.side === 'left' ? -1 : 1;
      extra +=
        `<text class="on-node" x="${x + (outside * w) / 2}" y="${y - h / 2 - 2}" font-size="${noteSize}">` +
        `${escape(onNodes[i])}</text>`;
    }
    if (notes.has(place.id)) {
      // On a white ground of its own width, drawn over the edges that leave the node.
      const width = place.noteWidth ?? 0;
      extra +=
        `<rect class="badge-back" x="${x - width / 2}" y="${y + h / 2 + noteSize / 2 - 1}" ` +
        `width="${width}" height="${noteSize + 2}" rx="3"/>`;
      extra +=
        `<text class="badge" x="${x}" y="${y + h / 2 + noteSize}" font-size="${noteSize}">` +
        `${escape(notes.get(place.id))}</text>`;
    }
    boxes +=
      `<g class="${classes.join(' ')}" data-id="${id}"` +
      `${choices?.has(place.id) ? ` data-choice="${choices.get(place.id)}"` : ''}>` +
      `<rect x="${x - w / 2}" y="${y - h / 2}" width="${w}" height="${h}" rx="${h / 2}"/>` +
      `<text x="${x}" y="${y}" font-size="${labelSize}">${escape(place.label)}</text>${extra}</g>`;
  });
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
    `viewBox="0 0 ${width} ${height}" role="img" aria-labelledby="${idPrefix}-title"` +
    `${describedBy ? ` aria-describedby="${escape(describedBy)}"` : ''}>` +
    `<title id="${idPrefix}-title">${escape(title)}</title>` +
    `<g class="edges">${edges}</g>${boxes}</svg>`
  );
}
