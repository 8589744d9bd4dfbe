// The tree drawn from the listing the program wrote: each line is a node, its depth the number of
// blanks before it, and the lines stand in the tree's order (left subtree, node, right subtree).
// Nothing else is asked of the program, so the drawing shows exactly what it printed.

const prompts = [
  /^Indique o numero de nos a ler \(0=fim\): /,
  /^Indique o numero de nos a ler \(<enter>=fim\): /,
  /^Forneca o no a remover \(<enter> para encerrar\): /,
  /^Forneca o no -?\d+: /,
  /^Informe o valor do no: /,
];
const removalPrompt = 2;

// One listing line: its depth and its label, or null for any other line.
function avlNode(line) {
  const m = /^( *)(-?\d+) com (\d+) ocorrencia\(s\)$/.exec(line);
  return m && { depth: m[1].length, key: m[2], count: Number(m[3]) };
}

function charNode(line) {
  const m = /^( *)([\s\S])$/u.exec(line);
  return m && { depth: m[1].length, key: m[2], count: 1 };
}

// Reads the program's output as it comes and calls `onListing(nodes)` with each listing once it is
// complete: when the next prompt comes, or the program ends. After a removal the tree is listed
// again, if only as nothing, before the next removal prompt.
export class ListingReader {
  constructor(kind, onListing) {
    this.parse = kind === 'balanced' ? charNode : avlNode;
    this.onListing = onListing;
    this.pending = '';
    this.nodes = [];
  }

  add(text) {
    this.pending += text.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, '');
    for (;;) {
      const prompt = prompts.findIndex((p) => p.test(this.pending));
      if (prompt >= 0) {
        this.pending = this.pending.replace(prompts[prompt], '');
        if (this.nodes.length > 0 || prompt === removalPrompt) {
          this.onListing(this.nodes);
        }
        this.nodes = [];
        continue;
      }
      const end = this.pending.indexOf('\n');
      if (end < 0) {
        return;
      }
      const node = this.parse(this.pending.slice(0, end));
      this.pending = this.pending.slice(end + 1);
      if (node) {
        this.nodes.push(node);
      }
    }
  }

  end() {
    if (this.nodes.length > 0) {
      this.onListing(this.nodes);
    }
    this.nodes = [];
  }
}

// The tree of the in-order `nodes`: the shallowest node of a stretch is its root, the nodes before
// it its left subtree, those after it its right one. Returns the root's index, or -1.
function shape(nodes, left, right) {
  const build = (from, to) => {
    if (from >= to) {
      return -1;
    }
    let root = from;
    for (let i = from + 1; i < to; i++) {
      if (nodes[i].depth < nodes[root].depth) {
        root = i;
      }
    }
    left[root] = build(from, root);
    right[root] = build(root + 1, to);
    return root;
  };
  return build(0, nodes.length);
}

const mostDrawn = 255; // more nodes than this cannot be read on a page

function label(node, kind) {
  if (kind === 'balanced') {
    return node.key === ' ' ? '\u2423' : node.key; // a blank, drawn as the open box
  }
  return node.count > 1 ? `${node.key} \u00d7${node.count}` : node.key;
}

function escape(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// Draws the tree of `nodes` (a listing) into `figure`: an SVG, top-down, root at the top, and a
// text version of it for screen readers. A tree too large to read shows its top levels and says so.
export function drawTree(figure, nodes, kind) {
  const left = [];
  const right = [];
  const root = shape(nodes, left, right);
  const title = nodes.length === 0
    ? 'The tree is empty.'
    : `A tree of ${nodes.length} node${nodes.length === 1 ? '' : 's'}, root ${label(nodes[root], kind)}.`;

  // The levels drawn: all of them, or as many of the top ones as make at most `mostDrawn` nodes.
  const depthOf = [];
  const perLevel = [];
  const measure = (i, depth) => {
    if (i < 0) {
      return;
    }
    depthOf[i] = depth;
    perLevel[depth] = (perLevel[depth] ?? 0) + 1;
    measure(left[i], depth + 1);
    measure(right[i], depth + 1);
  };
  measure(root, 0);
  let levels = 0;
  let drawnCount = 0;
  while (levels < perLevel.length && drawnCount + perLevel[levels] <= mostDrawn) {
    drawnCount += perLevel[levels++];
  }
  const drawn = nodes.map((_, i) => depthOf[i] < levels);
  const order = nodes.map((_, i) => i).filter((i) => drawn[i]);
  const column = new Map(order.map((i, x) => [i, x]));

  const dx = 44;
  const dy = 56;
  const r = 17;
  const width = Math.max(order.length, 1) * dx;
  const height = Math.max(levels, 1) * dy;
  const x = (i) => column.get(i) * dx + dx / 2;
  const y = (i) => depthOf[i] * dy + dy / 2;
  let edges = '';
  let circles = '';
  for (const i of order) {
    for (const child of [left[i], right[i]]) {
      if (child >= 0 && drawn[child]) {
        edges += `<line x1="${x(i)}" y1="${y(i)}" x2="${x(child)}" y2="${y(child)}"/>`;
      }
    }
    const text = label(nodes[i], kind);
    const size = text.length > 4 ? 9 : 12;
    circles += `<g class="node${i === root ? ' root' : ''}"><circle cx="${x(i)}" cy="${y(i)}" r="${r}"/>` +
      `<text x="${x(i)}" y="${y(i)}" font-size="${size}">${escape(text)}</text></g>`;
  }
  const note = levels < perLevel.length
    ? `Showing the top ${levels} of ${perLevel.length} levels (${drawnCount} of ${nodes.length} nodes).`
    : '';
  // The text version: each node with its children, root first, as far as drawn.
  const described = [];
  const describe = (i) => {
    if (i < 0 || !drawn[i]) {
      return;
    }
    const child = (c) => (c >= 0 ? label(nodes[c], kind) : 'none');
    described.push(`${label(nodes[i], kind)}: left ${child(left[i])}, right ${child(right[i])}.`);
    describe(left[i]);
    describe(right[i]);
  };
  describe(root);

  figure.innerHTML =
    `<svg viewBox="0 0 ${width} ${height}" width="${Math.max(width, Math.min(2 * width, 360))}" ` +
    `preserveAspectRatio="xMidYMin meet" role="img" ` +
    `aria-labelledby="tree-title tree-description">` +
    `<title id="tree-title">${escape(title)}</title>` +
    `<desc id="tree-description">${escape(described.join(' '))}</desc>` +
    `<g class="edges">${edges}</g>${circles}</svg>` +
    `<figcaption>${escape(title)} ${escape(note)}</figcaption>`;
  figure.dataset.nodes = String(nodes.length);
}
