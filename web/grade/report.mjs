// @ts-check
// A class's grading as pages a teacher reads at a glance: index.html, the class in a table that
// sorts by any column, and under it each student who failed, with the smallest case as typed, the
// grader's sentence, a link that steps through the case in the page, and the two trees where they
// first differ drawn side by side (this program's and the student's, the nodes that differ marked,
// each node's balance factor beside it), or, where the failure is no tree, both outputs' lines
// there made visible; and NAME.html, one student's part alone, to hand back (nothing of the class
// in it). Each file stands
// alone: its style, its data and its script (report_page.js, bundled when the page is built) are
// in it, so it opens from the disk with no network, and prints.
import { readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { firstDifference, lineAround, textKeepingBytes } from '../compare/bytes.js';
import { treeIds, treeMarks } from '../compare/tree_marks.js';
import { linkFragment } from '../dialogue/link.js';
import { heightsOf, signedFactor } from '../tree/explain.js';
import { layoutTree } from '../tree/layout.js';
import { treeDescription, treeTitle } from '../tree/tree_text.js';
import { inputOf } from './cases.mjs';
import { gradeOf } from './vpl.mjs';

const here = dirname(fileURLToPath(import.meta.url));

const escape = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
// Data inside a script element: nothing in it may close the element or open a comment.
const inScript = (data) => JSON.stringify(data).replace(/</g, '\\u003c');
// An id made of a student's name (which may hold a folder's slash).
const idOf = (name) => `student-${name.replace(/[^A-Za-z0-9_-]/g, (c) => `_${c.codePointAt(0).toString(16)}`)}`;

// What the report shows of a student who failed: the case, where and how it failed, the trees.
function partOf(r, { program, kind, words, pageHref }) {
  const w = words.report;
  const found = r.found;
  const result = found.result;
  const input = inputOf(program, r.smallest);
  const bytes = new TextEncoder().encode(input);
  const where = result
    ? result.part === null
      ? words.compare.pastOurEnd
      : words.compare.part(result.part, result.removed, result.kind)
    : null;
  const fragment = linkFragment(program, bytes);
  const part = {
    name: r.name,
    id: idOf(r.name),
    said: r.said,
    typed: input.slice(0, -1).split('\n'),
    keys: r.smallest.keys,
    removals: program === 'avl-insert-remove' ? r.smallest.removals : null,
    where,
    link: fragment === null ? null : `${pageHref(r.name)}#${fragment}`,
    trees: null,
    lines: null,
  };
  const t = result?.trees;
  if (t) {
    // Laid out here only to put each tree in words: the browser lays it out again to draw it,
    // with the widths of its own font.
    const say = (nodes, who) => {
      const layout = layoutTree(nodes, kind, (text) => text.length * 8.4, { ids: treeIds(nodes, kind) });
      return {
        nodes,
        factors: kind === 'balanced' ? null : heightsOf(nodes).balance.map(signedFactor),
        title: w.drawing(who, treeTitle(nodes, kind, layout, words)),
        description: treeDescription(nodes, kind, layout, words),
      };
    };
    const marks = treeMarks(t);
    part.trees = {
      ours: { ...say(t.ours, w.ours), marks: marks.ours },
      theirs: { ...say(t.theirs, w.theirs(r.name)), marks: marks.theirs },
      named: marks.named,
    };
  } else {
    // A prompt, a crash, a time limit: each output's line where they first differ.
    const [ours, theirs] = [found.ours, found.theirs ?? new Uint8Array()];
    // The line around the first byte that differs, found in each output's text by the characters
    // before it (a letter of several bytes is one).
    const at = result ? 0 : firstDifference(ours, theirs);
    const around = (bytes) =>
      lineAround(textKeepingBytes(bytes.subarray(0, at + 200)), textKeepingBytes(bytes.subarray(0, at)).length);
    part.lines = result
      ? { ours: result.place?.ours ?? result.ours, theirs: result.place?.theirs ?? result.theirs }
      : { ours: around(ours), theirs: around(theirs) };
  }
  return part;
}

// The HTML of one student's part.
function sectionOf(part, { kind, words, alone }) {
  const w = words.report;
  const label = words.static;
  const list = (items) => (items.length > 0 ? items.map(escape).join(' ') : w.noneGiven);
  const typed = part.typed.map((line) => (line === '' ? w.enter : line.replaceAll(' ', '\u00b7'))).join('\n');
  const figure = (side, caption) =>
    `<figure><figcaption id="${part.id}-${side}-caption">${escape(caption)}</figcaption>` +
    `<div id="${part.id}-${side}" class="tree-drawing" tabindex="0" role="region" aria-labelledby="${part.id}-${side}-caption" ` +
    `aria-describedby="${part.id}-${side}-text" data-student="${escape(part.id)}" data-side="${side}"></div>` +
    `<div role="group" class="zoom" aria-label="${escape(w.zoomOf(caption))}">` +
    `<button type="button" class="zoom-step" data-zoom="out" title="${escape(label.zoomOut)}"><span aria-hidden="true">\u2212</span><span class="visually-hidden">${escape(label.zoomOut)}</span></button>` +
    `<button type="button" class="zoom-step" data-zoom="in" title="${escape(label.zoomIn)}"><span aria-hidden="true">+</span><span class="visually-hidden">${escape(label.zoomIn)}</span></button>` +
    `<button type="button" data-zoom="fit">${escape(label.fit)}</button>` +
    `<span class="zoom-note"></span></div>` +
    `<p id="${part.id}-${side}-text" class="tree-words">${escape(part.trees[side].title)} ${escape(part.trees[side].description)}</p></figure>`;
  const heading = alone ? 'h1' : 'h2';
  return [
    `<section class="student" id="${part.id}" aria-labelledby="${part.id}-name">`,
    `<${heading} id="${part.id}-name">${escape(part.name)}</${heading}>`,
    `<p class="said">${escape(part.said)}</p>`,
    `<div class="case"><h3>${escape(w.typed)}</h3><pre class="typed">${escape(typed)}</pre>`,
    `<dl><dt>${escape(w.keys(kind))}</dt><dd>${list(part.keys)}</dd>`,
    part.removals ? `<dt>${escape(w.removals)}</dt><dd>${list(part.removals)}</dd>` : '',
    `</dl></div>`,
    part.link
      ? `<p class="step-link"><a href="${escape(part.link)}">${escape(w.stepThrough)}</a>${escape(w.stepNote(part.where ?? '\u2014'))}</p>`
      : '',
    part.where && !part.link ? `<p>${escape(w.where(part.where))}</p>` : '',
    part.trees
      ? `<div class="compare-trees">${figure('ours', w.ours)}${figure('theirs', w.theirs(part.name))}</div>` +
        `<p class="legend">${escape(kind === 'balanced' ? w.legendBalanced : w.legend)}</p>`
      : `<dl class="lines"><dt>${escape(w.oursWrites)}</dt><dd><code>${escape(part.lines.ours)}</code></dd>` +
        `<dt>${escape(w.theirsWrites(part.name))}</dt><dd><code>${escape(part.lines.theirs)}</code></dd></dl>`,
    `</section>`,
  ].join('\n');
}

// A whole page: its title, its body's HTML, the trees it draws.
function pageOf(title, body, trees, { words, kind, script, style }) {
  return `<!doctype html>
<html lang="${words.lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escape(title)}</title>
<style>${style}</style>
</head>
<body class="report">
${body}
<script type="application/json" id="report-data">${inScript({ kind, trees, lang: words.lang })}</script>
<script>${script.replace(/<\/(script)/gi, '<\\/$1')}</script>
</body>
</html>
`;
}

// The report's files, by name within its folder: { 'index.html': html, 'NAME.html': html … }.
// `setting`: the program, its tree's kind, the results (grade_class.mjs), the cases drawn and the
// seed, the words, the page's address (`page`, or null for the one file beside the report).
export function reportFiles({ program, kind, results, cases, seed, words, page }) {
  const w = words.report;
  const script = readFileSync(join(here, 'report_script.js'), 'utf8');
  const style = `${readFileSync(join(here, '..', 'page.css'), 'utf8')}\n${readFileSync(join(here, 'report.css'), 'utf8')}`;
  // A student's file stands in a folder of the report's when their name holds one.
  const pageHref = (name) => page ?? relative(dirname(join('/report', `${name}.html`)), '/report/balanced-trees.html');
  const parts = results.filter((r) => r.file).map((r) => partOf(r, { program, kind, words, pageHref }));
  const byName = new Map(parts.map((p) => [p.name, p]));
  const treesOf = (ps) => Object.fromEntries(ps.filter((p) => p.trees).map((p) => [p.id, p.trees]));
  const size = (r) =>
    r.smallest ? words.grade.size(kind, r.smallest.keys.length, r.smallest.removals.length) : w.none;
  const sizeValue = (r) => (r.smallest ? r.smallest.keys.length + r.smallest.removals.length : -1);
  const rows = results.map((r) => {
    const grade = gradeOf(r.passed, r.counted, { min: 0, max: 10 });
    const fault = r.faults.length > 0 ? w.faultNames(r.faults) : r.file ? w.notNamed : w.none;
    const name = byName.has(r.name) ? `<a href="#${byName.get(r.name).id}">${escape(r.name)}</a>` : escape(r.name);
    return (
      `<tr><th scope="row" data-value="${escape(r.name)}">${name}</th>` +
      `<td data-value="${r.passed / r.counted}">${escape(w.passedOf(r.passed, r.counted))}</td>` +
      `<td data-value="${grade}">${grade}</td><td data-value="${escape(fault)}">${escape(fault)}</td>` +
      `<td data-value="${sizeValue(r)}">${escape(size(r))}</td></tr>`
    );
  });
  const numeric = [false, true, true, false, true];
  const header = w.columns
    .map(
      (c, i) =>
        `<th scope="col"><button type="button" data-column="${i}" data-numeric="${numeric[i]}">${escape(c)}</button></th>`,
    )
    .join('');
  const body = [
    `<header><h1>${escape(w.title(program))}</h1><p>${escape(w.drawn(cases, seed))}</p></header>`,
    `<main>`,
    `<table id="class-table"><caption>${escape(w.tableCaption)}</caption><thead><tr>${header}</tr></thead><tbody>${rows.join('')}</tbody></table>`,
    parts.length === 0 ? `<p>${escape(w.allPassed)}</p>` : '',
    ...parts.map((p) => sectionOf(p, { kind, words, alone: false })),
    `</main>`,
  ].join('\n');
  const files = { 'index.html': pageOf(w.title(program), body, treesOf(parts), { words, kind, script, style }) };
  for (const p of parts) {
    files[`${p.name}.html`] = pageOf(
      `${p.name}: ${w.title(program)}`,
      `<main>${sectionOf(p, { kind, words, alone: true })}</main>`,
      treesOf([p]),
      { words, kind, script, style },
    );
  }
  return files;
}

// The report written to `dir` by `write(file, data)`, and beside it, where no `page` is named,
// the one-file page its links open. Gives the report's size in bytes.
export function writeReport(dir, setting, write) {
  const files = reportFiles(setting);
  for (const [name, html] of Object.entries(files)) {
    write(join(dir, name), html);
  }
  if (!setting.page) {
    write(join(dir, 'balanced-trees.html'), readFileSync(join(here, '..', 'balanced-trees.html')));
  }
  return Object.values(files).reduce((sum, html) => sum + Buffer.byteLength(html), 0);
}
