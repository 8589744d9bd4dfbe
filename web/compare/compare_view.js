// @ts-check
// Comparar: a student's outputs held against the chosen program's on the same input, in the page.
// The input is a file or this session's; the outputs, files picked or dropped. The program runs on
// the input as on a file, unseen; each output is said identical or where it first differs
// (compare.js), in a table that saves as CSV, and the first that differs is shown whole, with both
// trees drawn side by side where a listing differs, the nodes that differ marked.
import { Listeners } from '../browser/listeners.js';
import { csvRow, sayComparison, tableRow } from './compare.js';
import { Comparer } from './off_thread.js';
import { heightsOf, signedFactor } from '../tree/explain.js';
import { svgOf } from '../tree/drawing.js';
import { layoutTree } from '../tree/layout.js';
import { TreeZoom, bringIntoView, roomOf } from '../steps/tree_zoom.js';
import { programs } from '../dialogue/programs.js';
import { outputOf } from '../run/replay.js';
import { onFilesDropped } from '../browser/file_drop.js';
import { treeIds, treeMarks } from './tree_marks.js';

// What the drawing of a tree (`nodes`) writes beside each node for a verdict (compare.js): its
// balance factor, signed, where the tree is out of balance; else nothing (null).
export function factorsBeside(verdict, nodes) {
  return verdict === 'not balanced' || verdict === 'never rotates' ? heightsOf(nodes).balance.map(signedFactor) : null;
}

export class CompareView {
  // `elements`: the section's parts by name (see index.html); `modules` (program_modules.js);
  // `measure(text)`; `sessionInput()`, the bytes this session's program has read; `saveFile`.
  constructor(elements, { modules, measure, words, sessionInput, saveFile }) {
    this.e = elements;
    this.modules = modules;
    this.measure = measure;
    this.words = words;
    this.w = words.compare;
    this.program = 'avl-count';
    // The files chosen, read again at each comparison: a student who writes their output anew and
    // compares again is compared on what they wrote last.
    this.input = null; // { name, bytes() }
    this.outputs = []; // { name, bytes() }
    this.rows = [];
    this.compared = null; // the program the table was made with
    this.comparer = new Comparer();
    this.serial = 0; // of the comparison asked last: an earlier one finishing after it is dropped
    this.detailSerial = 0; // of the output shown last, likewise
    this.saveFile = saveFile;
    // Each drawing zoomed on its own: the two trees may be of different sizes.
    const zoomOf = (box, side) =>
      new TreeZoom(
        box,
        {
          zoomIn: this.e[`${side}ZoomIn`],
          zoomOut: this.e[`${side}ZoomOut`],
          fit: this.e[`${side}ZoomFit`],
          note: this.e[`${side}ZoomNote`],
        },
        words,
      );
    this.zooms = { ours: zoomOf(this.e.ours, 'ours'), theirs: zoomOf(this.e.theirs, 'theirs') };
    this.listeners = new Listeners();
    this.listeners.add(this.zooms.ours);
    this.listeners.add(this.zooms.theirs);
    const on = this.listeners.on.bind(this.listeners);
    const picked = (files) =>
      Array.from(files, (f) => ({ name: f.name, bytes: async () => new Uint8Array(await f.arrayBuffer()) }));
    const inputPicker = /** @type {HTMLInputElement} */ (this.e.input);
    on(inputPicker, 'change', async () => {
      if (inputPicker.files[0]) {
        [this.input] = picked([inputPicker.files[0]]);
        this.showChosen();
      }
    });
    on(this.e.session, 'click', () => {
      const bytes = sessionInput();
      this.input = { name: this.w.sessionInputName, bytes: async () => bytes };
      this.showChosen();
    });
    const outputPicker = /** @type {HTMLInputElement} */ (this.e.outputs);
    on(outputPicker, 'change', async () => {
      this.outputs = picked(outputPicker.files);
      this.showChosen();
    });
    onFilesDropped(
      this.e.drop,
      async (files) => {
        this.outputs = picked(files);
        this.showChosen();
      },
      this.listeners,
    );
    on(this.e.run, 'click', () => this.compare());
    on(this.e.csv, 'click', () =>
      saveFile(
        `${this.compared}-comparison.csv`,
        new Blob([csvRow(this.w.csvHeader) + this.rows.map((r) => csvRow(r.row)).join('')], {
          type: 'text/csv;charset=utf-8',
        }),
      ),
    );
  }
  // Every listener of the view, and its zooms', given back.
  dispose() {
    this.listeners.dispose();
  }

  setProgram(name) {
    this.program = name;
  }

  showChosen() {
    this.e.status.textContent = this.w.chosen(
      this.input?.name ?? null,
      this.outputs.map((o) => o.name),
    );
  }

  async compare() {
    if (!this.input || this.outputs.length === 0) {
      this.e.status.textContent = this.w.needFiles;
      return;
    }
    const { program, input, outputs } = this;
    const serial = ++this.serial;
    this.e.status.textContent = this.w.running(program);
    // A browser may refuse to read a file again once it has changed on the disk: said so.
    const read = (file) => file.bytes().catch(() => Promise.reject(new Error(this.w.readAgainFailed(file.name))));
    let note;
    const rows = [];
    try {
      const given = await read(input);
      const ours = await outputOf(await this.modules.compiled(program), program, given);
      note = ours.status !== 0 || ours.errors !== '' ? `${this.w.programSays(program, ours.status, ours.errors)} ` : '';
      // One output read at a time: a class's folder costs the memory of one output.
      for (const output of outputs) {
        const result = await this.comparer.compare(ours.output, await read(output), programs[program], given);
        const said = sayComparison(result, this.words);
        rows.push({ name: output.name, result, said, row: tableRow(output.name, result, said, this.words) });
      }
    } catch (error) {
      if (serial === this.serial) {
        this.e.status.textContent = error.message;
      }
      return;
    }
    if (serial !== this.serial) {
      return;
    }
    this.rows = rows;
    this.compared = program;
    const body = this.e.table.querySelector('tbody');
    body.replaceChildren(
      ...this.rows.map((r, i) => {
        const tr = document.createElement('tr');
        const name = document.createElement('button');
        name.type = 'button';
        name.textContent = r.name;
        name.addEventListener('click', () => this.showDetail(i));
        const cells = [name, r.row[1], r.row[2]].map((content) => {
          const td = document.createElement('td');
          td.append(content);
          return td;
        });
        tr.append(...cells);
        return tr;
      }),
    );
    this.e.table.hidden = false;
    this.e.csv.hidden = false;
    const differing = this.rows.filter((r) => !r.result.identical).length;
    this.e.status.textContent = note + this.w.summary(this.rows.length, differing);
    const first = this.rows.findIndex((r) => !r.result.identical);
    if (first >= 0) {
      this.showDetail(first);
    } else {
      this.e.detail.hidden = true;
    }
  }

  // The comparison of output `i` whole, and where a listing differs, both trees side by side.
  // Each drawing is made in a task of its own, after a frame: a tree of thousands of nodes costs the
  // browser some 100 ms to draw, and the page answers between.
  async showDetail(i) {
    const { name, result, said } = this.rows[i];
    const serial = ++this.detailSerial;
    this.e.detail.hidden = false;
    this.e.said.textContent = `${name}: ${said.long}`;
    const t = result.trees;
    this.e.trees.hidden = !t;
    this.e.ours.replaceChildren();
    this.e.theirs.replaceChildren();
    if (!t) {
      return;
    }
    this.e.trees.setAttribute('aria-busy', 'true');
    const kind = programs[this.compared];
    // Where their tree is out of balance, each node's balance factor beside it, in both drawings.
    const factors = (nodes) => factorsBeside(t.verdict, nodes);
    // A balanced tree's values repeat: its nodes are named, and marked, by their places.
    const ids = (nodes) => treeIds(nodes, kind);
    // Each drawing sized to its box as the steps' drawing is (whole where its labels keep 12 px,
    // else at its own size, then as the reader zooms it), the node the verdict names, or the first
    // marked, in view.
    const afterFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const draw = async (side, nodes, marks) => {
      await afterFrame();
      if (serial !== this.detailSerial) {
        return;
      }
      const element = this.e[side];
      const zoom = this.zooms[side];
      const layout = layoutTree(nodes, kind, this.measure, { ids: ids(nodes) });
      const title = element.getAttribute('aria-label') ?? '';
      // Sized before it is shown, and scrolled to in the task after the browser has laid it out in
      // its own time: read at once, its layout (some 100 ms for a thousand nodes) would be this task's.
      const made = document.createElement('template');
      made.innerHTML = svgOf(layout, { title, marks, onNodes: factors(nodes), idPrefix: `compare-${side}` });
      const svg = made.content.querySelector('svg');
      zoom.reset();
      zoom.apply(svg, layout, roomOf(element));
      svg.style.visibility = 'hidden';
      element.replaceChildren(svg);
      await afterFrame();
      bringIntoView(element, layout, zoom.scale, new Set([named ?? [...marks.keys()][0]]));
      svg.style.visibility = '';
    };
    const marks = treeMarks(t);
    const named = marks.named;
    await draw('ours', t.ours, new Map(marks.ours));
    await draw('theirs', t.theirs, new Map(marks.theirs));
    if (serial === this.detailSerial) {
      this.e.trees.removeAttribute('aria-busy');
    }
  }
}
