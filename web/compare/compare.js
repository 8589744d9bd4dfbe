// @ts-check
// A student's program's output held against this program's on the same input: identical, or where
// it first differs, in the dialogue's terms (which prompt or which listing, the line and the column,
// what each wrote, the bytes one cannot see made visible); and, where a listing differs, its layout
// named as layout and set aside (their_listing.js), then what the student's tree says of their
// algorithm (diagnose.js): not a search tree, not balanced (and whether it is the plain search tree of the keys,
// never rotated, or the tree of a single rotation where a double was due), removed without
// rebalancing, or with the successor where this program takes the predecessor, a count wrong by
// the insertion's rule or the removal's, or balanced but another tree; for the perfectly balanced
// tree, by its own rules (balanced_verdict.js). Works on bytes alone, in the page and under Node
// (compare.mjs).
import { keyOf } from '../dialogue/keys.js';
import { partsOf } from '../dialogue/listing.js';
import { encodingOf, firstDifference, lineAround, textKeepingBytes, visible } from './bytes.js';
import { theirListing } from './their_listing.js';
import { balancedVerdict, placeDifferences } from './balanced_verdict.js';
import { diagnose, sameTree, treeDifferences } from './diagnose.js';

const utf8 = new TextDecoder('utf-8');

// Our output read once, however many outputs are held against it: its text and its parts.
const ourReadings = new WeakMap();
function readOurs(ours, kind) {
  let reading = ourReadings.get(ours);
  if (!reading || reading.kind !== kind) {
    const text = utf8.decode(ours);
    reading = { kind, text, parts: partsOf(text, kind, { nodes: false }), ascii: text.length === ours.length };
    ourReadings.set(ours, reading);
  }
  return reading;
}

// `theirs` (bytes) held against `ours` (bytes), both what a program of `kind` ('avl' or
// 'balanced') wrote on `input` (bytes). Gives { identical } or the first difference: `encoding`
// when theirs is not text ('utf-16', 'binary'); the `part` of our dialogue it falls in (see
// partsOf in listing.js; null past our end), its `line` and `column` (from 1), what each wrote on that line
// (`ours`, `theirs`, made visible), whether theirs ends there (`theirsEnded`), and for a listing,
// the key removed before it as read (`removed`) and `trees` (both, and what theirs says: diagnose).
export function compareOutputs(ours, theirs, kind, input) {
  let at = firstDifference(ours, theirs);
  if (at === ours.length && at === theirs.length) {
    return { identical: true };
  }
  const encoding = encodingOf(theirs);
  if (encoding) {
    return { identical: false, encoding };
  }
  // Back to the start of a character, so that a letter of several bytes is seen whole.
  while (at > 0 && (ours[at] & 0xc0) === 0x80) {
    at--;
  }
  const { text: ourText, parts, ascii } = readOurs(ours, kind);
  // Offsets in our text are offsets in bytes where our output is ASCII (the AVL programs' always
  // is); theirs is read only around where it differs, so that a long output costs little.
  const charsBefore = (end) => (ascii ? end : utf8.decode(ours.subarray(0, end)).length);
  const bytesBefore = (chars) => (ascii ? chars : new TextEncoder().encode(ourText.slice(0, chars)).length);
  const lineStart = at > 0 ? ours.lastIndexOf(10, at - 1) + 1 : 0;
  let line = 1;
  for (let i = ours.indexOf(10); i >= 0 && i < lineStart; i = ours.indexOf(10, i + 1)) {
    line++;
  }
  const lineChars = charsBefore(lineStart);
  const column = utf8.decode(ours.subarray(lineStart, at)).length + 1;
  const offset = lineChars + column - 1;
  const theirLine = textKeepingBytes(theirs.subarray(lineStart, Math.min(theirs.length, at + 4096)));
  let part = parts.find((p) => offset >= p.from && offset < p.to) ?? null;
  // Theirs listing on where our listing ends (a node ours has taken out, a line more): the
  // difference is that listing's, empty as ours may be, not the prompt's that follows it.
  const listingEnd = part === null ? offset === ourText.length : part.kind === 'removal' && offset === part.from;
  if (listingEnd && theirListing(theirs.subarray(at), kind).nodes.length > 0) {
    const previous = part === null ? parts.at(-1) : parts[parts.indexOf(part) - 1];
    part =
      previous?.kind === 'listing' && previous.to === offset
        ? previous
        : {
            kind: 'listing',
            from: offset,
            to: offset,
            nodes: [],
            after: parts.filter((p) => p.kind === 'removal' && p.from < offset).length,
          };
  }
  const result = {
    identical: false,
    encoding: null,
    kind,
    part,
    line,
    column,
    ours: lineAround(ourText, offset),
    theirs: lineAround(theirLine, offset - lineChars),
    oursEnded: at >= ours.length,
    theirsEnded: at >= theirs.length,
    removed: null, // the key removed before the listing it falls in, as read
    trees: null,
    place: null, // in a listing, its line, node and what each wrote there (placeInListing)
  };
  if (part?.kind !== 'listing') {
    return result;
  }
  listed(result, ours, theirs, kind, input, { ourText, parts, bytesBefore });
  result.place = placeInListing(result, ourText, offset, { theirLine, lineChars });
  return result;
}

// The trees of the listing where `result` falls, and what theirs says of their algorithm.
function listed(result, ours, theirs, kind, input, { ourText, parts, bytesBefore }) {
  const { part } = result;
  const read = utf8.decode(input).split('\n');
  // As many keys as this program asked for, each read as it reads one.
  const keyCount = parts.filter((p) => p.kind === 'key').length;
  if (part.after > 0) {
    result.removed = read[keyCount + part.after]?.trim() ?? null;
  }
  // Our listings' nodes, read only for the listing that differs and the one before it.
  const nodesOf = (listing) => partsOf(ourText.slice(listing.from, listing.to), kind)[0]?.nodes ?? [];
  const ourTree = nodesOf(part);
  const { nodes: theirTree, layout } = theirListing(theirs.subarray(bytesBefore(part.from)), kind);
  const same = sameTree(ourTree, theirTree);
  // The same tree is said only when its layout differs; another, when theirs has nodes to show.
  if (same ? layout.length === 0 : theirTree.length === 0) {
    return;
  }
  let said;
  if (same) {
    const differences = kind === 'avl' ? treeDifferences : placeDifferences;
    said = { ...differences(ourTree, theirTree), verdict: 'layout', detail: null };
  } else if (kind === 'avl') {
    // The tree before the removal: the listing before this one, or the empty tree, never listed.
    const previous = parts.find((p) => p.kind === 'listing' && p.after === part.after - 1);
    said = diagnose(ourTree, theirTree, {
      before: part.after > 0 ? (previous ? nodesOf(previous) : []) : null,
      removed: result.removed === null ? null : keyOf(result.removed),
      inserted: part.after === 0 ? read.slice(1, 1 + keyCount).map(keyOf) : [],
    });
    // Keys that differ where a line was written another way: the rule that reads it.
    if (said.verdict === 'keys') {
      said = { ...said, readAs: readAnotherWay(read.slice(1, 1 + keyCount + part.after), said.missing) };
    }
  } else {
    said = { ...placeDifferences(ourTree, theirTree), ...balancedVerdict(ourTree, theirTree) };
  }
  result.trees = { ours: ourTree, theirs: theirTree, ...said, layout };
}

// Of the key lines read (`lines`), the first written another way than the key it is, whose key
// theirs lacks (`missing`): { line (made visible), key, rule }, the rule that makes it that key, or
// null.
function readAnotherWay(lines, missing) {
  const line = lines.find((l) => missing.includes(keyOf(l)) && l !== keyOf(l));
  if (line === undefined) {
    return null;
  }
  const [, blanks, sign, digits, rest] = /** @type {RegExpExecArray} */ (
    /^([\t\n\v\f\r ]*)([+-]?)(\d*)(.*)$/s.exec(line)
  );
  const rule =
    digits === ''
      ? 'no number'
      : BigInt(digits) > 2n ** 31n
        ? 'past 32 bits'
        : rest !== ''
          ? 'text after'
          : blanks !== ''
            ? 'blanks before'
            : sign === '+'
              ? 'sign'
              : 'zeros before';
  return { line: visible(line), key: keyOf(line), rule };
}

// Where in its listing a difference falls: the listing's own line (from 1), the node on it (ours
// or, past our last, theirs), and that line as each wrote it, without the prompt it may stand
// glued to. `theirLine` is their text from the start of the output's line at `offset`, which
// begins `lineChars` characters into ours.
function placeInListing(result, ourText, offset, { theirLine, lineChars }) {
  const { part, trees } = result;
  let line = 1;
  for (let i = ourText.indexOf('\n', part.from); i >= 0 && i < offset; i = ourText.indexOf('\n', i + 1)) {
    line++;
  }
  const node = trees?.ours[line - 1] ?? trees?.theirs[line - 1] ?? null;
  const from = Math.max(lineChars, part.from);
  const cut = (text, start) => {
    const end = text.indexOf('\n', start);
    return visible(text.slice(start, end < 0 ? text.length : Math.min(end + 1, start + 200)));
  };
  return {
    line,
    node: node === null ? null : node.key,
    ours: cut(ourText, from),
    theirs: cut(theirLine, from - lineChars),
  };
}

// What `result` (compareOutputs) says, in `words` (words.js): a short verdict, for a table, and the
// whole of it. `inPart`: the short one places the difference within the prompt or the listing
// (its line and node) and says what each wrote, rather than the line and column of the output,
// where the prompts stand glued to the lines they precede.
export function sayComparison(result, words, { inPart = false } = {}) {
  const w = words.compare;
  if (result.identical) {
    return { short: w.identical, long: w.identical };
  }
  if (result.encoding) {
    const said = w.encoding[result.encoding];
    return { short: said, long: said };
  }
  const where = result.part === null ? w.pastOurEnd : w.part(result.part, result.removed, result.kind);
  const what = result.theirsEnded ? w.theirsEnds : result.oursEnded ? w.oursEnds : '';
  const t = result.trees;
  // Layout named as layout, then what the tree itself says.
  const verdict = t && t.verdict !== 'layout' ? w.tree(t.verdict, t.detail, t) : '';
  const tree =
    t?.layout?.length > 0 ? `${w.layout(t.layout)}; ${verdict ? w.andTree(verdict) : w.layoutOnly}` : verdict;
  const place = result.place ? w.inListing(result.place.line, result.place.node, result.kind) : '';
  return {
    short: inPart
      ? `${where}${place}: ${w.wroteShort(result.place?.ours ?? result.ours, result.place?.theirs ?? result.theirs)}${tree ? `: ${tree}` : ''}`
      : `${where}, ${w.lineColumn(result.line, result.column)}${tree ? `: ${tree}` : ''}`,
    long: [w.at(where, result.line, result.column), w.wrote(result.ours, result.theirs), what, tree]
      .filter(Boolean)
      .join(' '),
  };
}

// A row of a CSV table (RFC 4180): a field with a comma, a quote or a line end quoted; a field
// that a spreadsheet would take for a formula (one that begins with =, +, - or @, as a file may be
// named) begun with an apostrophe, which shows it as the text it is.
export function csvRow(fields) {
  const cell = (field) => {
    const text = /^[=+\-@]/.test(field) ? `'${field}` : field;
    return /[",\n\r]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
  };
  return `${fields.map(cell).join(',')}\r\n`;
}

// The row of the table for `file`, compared (compareOutputs) and said (sayComparison).
export function tableRow(file, result, said, words) {
  return [file, result.identical ? words.compare.identical : words.compare.differs, result.identical ? '' : said.short];
}
