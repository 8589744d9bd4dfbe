// @ts-check
// The grading report in the browser that opens it (report.mjs writes the page; this, bundled when
// the page is built, is written inline into it): each tree laid out and drawn as the page draws
// it, with the widths of this browser's font, its marks and each node's balance factor, zoomed as
// in the page and scrolled to the node the sentence names; and the class's table sorted by the
// column whose button is pressed, again the other way.
import { treeIds } from '../compare/tree_marks.js';
import { TreeZoom, bringIntoView, roomOf } from '../steps/tree_zoom.js';
import { svgOf } from '../tree/drawing.js';
import { labelSize, layoutTree } from '../tree/layout.js';
import { wordsFor } from '../words.js';

const data = JSON.parse(/** @type {HTMLElement} */ (document.getElementById('report-data')).textContent ?? '{}');
const words = wordsFor(data.lang);
// The labels' font, as page.css writes them in a drawing.
const context = /** @type {CanvasRenderingContext2D} */ (document.createElement('canvas').getContext('2d'));
context.font = `${labelSize}px ui-monospace, monospace`;
const measure = (/** @type {string} */ text) => context.measureText(text).width;

for (const box of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('.tree-drawing[data-student]'))) {
  const trees = data.trees[box.dataset.student ?? ''];
  const tree = trees[box.dataset.side ?? ''];
  const group = /** @type {HTMLElement} */ (box.nextElementSibling);
  const control = (/** @type {string} */ selector) => /** @type {HTMLElement} */ (group.querySelector(selector));
  const zoom = new TreeZoom(
    box,
    {
      zoomIn: control('[data-zoom="in"]'),
      zoomOut: control('[data-zoom="out"]'),
      fit: control('[data-zoom="fit"]'),
      note: control('.zoom-note'),
    },
    words,
  );
  const layout = layoutTree(tree.nodes, data.kind, measure, { ids: treeIds(tree.nodes, data.kind) });
  const marks = new Map(tree.marks);
  box.innerHTML = svgOf(layout, { title: tree.title, marks, onNodes: tree.factors, idPrefix: `${box.id}-svg` });
  const svg = /** @type {SVGSVGElement} */ (box.querySelector('svg'));
  zoom.apply(svg, layout, roomOf(box));
  bringIntoView(box, layout, zoom.scale, new Set([trees.named ?? [...marks.keys()][0]]));
}

const table = /** @type {HTMLTableElement | null} */ (document.getElementById('class-table'));
for (const button of table ? [...table.querySelectorAll('thead button')] : []) {
  button.addEventListener('click', () => {
    const heading = /** @type {HTMLElement} */ (button.parentElement);
    const column = Number(/** @type {HTMLElement} */ (button).dataset.column);
    const numeric = /** @type {HTMLElement} */ (button).dataset.numeric === 'true';
    const order = heading.getAttribute('aria-sort') === 'ascending' ? 'descending' : 'ascending';
    for (const other of heading.parentElement?.children ?? []) {
      other.removeAttribute('aria-sort');
    }
    heading.setAttribute('aria-sort', order);
    const body = /** @type {HTMLTableSectionElement} */ (table?.tBodies[0]);
    const value = (/** @type {HTMLTableRowElement} */ row) => row.cells[column].dataset.value ?? '';
    const rows = [...body.rows].sort((a, b) => {
      const by = numeric ? Number(value(a)) - Number(value(b)) : value(a).localeCompare(value(b), data.lang);
      return order === 'ascending' ? by : -by;
    });
    body.append(...rows);
  });
}
