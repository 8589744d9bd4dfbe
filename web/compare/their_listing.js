// @ts-check
// A student's listing read as a tree with its layout set aside, so that the tree is still compared
// and the layout is named as layout: lines ended by CR LF, a blank at a line's end, no line end
// after the last line, each level indented by more than one blank, the right subtree listed
// first. Read from the listing's first byte on, a line at a time, as far as its lines are listing
// lines: in proportion to the listing, however deep and however long the output after it.
import { nodeOfLine } from '../dialogue/listing.js';
import { textKeepingBytes } from './bytes.js';

const gcd = (a, b) => (b === 0 ? a : gcd(b, a % b));

// The tree `bytes` begins with, as a program of `kind` lists it: { nodes, layout }, `layout` the
// list of what differs from this program's way of listing: 'crlf', 'trailing blank', 'no final
// line end', { indent: n } and 'right first'.
export function theirListing(bytes, kind) {
  const parse = nodeOfLine(kind);
  const layout = new Set();
  let nodes = [];
  for (let at = 0; at < bytes.length;) {
    const end = bytes.indexOf(10, at);
    const stop = end < 0 ? bytes.length : end;
    let line = textKeepingBytes(bytes.subarray(at, stop));
    const marks = [];
    if (line.endsWith('\r')) {
      line = line.slice(0, -1);
      marks.push('crlf');
    }
    // A value of the perfectly balanced tree may be a blank: only an AVL line's blanks are layout.
    if (kind === 'avl' && line.endsWith(' ')) {
      line = line.trimEnd();
      marks.push('trailing blank');
    }
    const node = parse(line);
    if (!node) {
      break;
    }
    if (end < 0) {
      marks.push('no final line end');
    }
    for (const mark of marks) {
      layout.add(mark);
    }
    nodes.push(node);
    at = stop + 1;
  }
  const said = [...layout];
  const step = nodes.reduce((g, n) => gcd(g, n.depth), 0);
  if (step > 1) {
    nodes = nodes.map((n) => ({ ...n, depth: n.depth / step }));
    said.push({ indent: step });
  }
  // Keys that fall all the way through: the same tree, its right subtree listed first.
  if (
    kind === 'avl' &&
    nodes.length > 1 &&
    nodes.every((n, i) => i === 0 || Number(nodes[i - 1].key) > Number(n.key))
  ) {
    nodes = [...nodes].reverse();
    said.push('right first');
  }
  return { nodes, layout: said };
}
