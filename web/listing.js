// @ts-check
// The listings in what a program writes, read into trees. A listing line is a node: its depth is
// the number of blanks before it, and the lines stand in the tree's order (left subtree, node,
// right subtree). Nothing else is asked of the program, so a tree read here is exactly what the
// program printed. No drawing here: see layout.js.
import { withoutEscapes } from './console_text.js';
import { absentKey, avlNodeLine, countPrompts, keyPrompt, removalPrompt, valuePrompt } from './prompts.js';

const literal = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replaceAll('%d', '(-?\\d+)');
const prompts = [...new Set([...countPrompts, keyPrompt, removalPrompt, valuePrompt])];
const promptAt = new RegExp(prompts.map(literal).join('|'), 'y');
const removalAt = new RegExp(literal(removalPrompt), 'y');
const keyAt = new RegExp(literal(keyPrompt), 'y');
const avlLine = new RegExp(`^( *)${literal(avlNodeLine)}$`);
const absentLine = new RegExp(`^${literal(absentKey)}$`);

// One listing line: its depth, key and count, or null for any other line.
function avlNode(line) {
  const m = avlLine.exec(line);
  return m && { depth: m[1].length, key: m[2], count: Number(m[3]) };
}

// A value of balanced-tree is one character (a blank included), after the blanks of its depth.
function charNode(line) {
  const m = /^( *)([\s\S])$/u.exec(line);
  return m && { depth: m[1].length, key: m[2], count: 1 };
}

// Reads the program's output as it comes and calls `onListing(nodes, { absent, keyPrompts })`
// with each listing once it is complete (when the next prompt comes, or the program ends), and
// what came before it: `absent`, the key that a removal just before the listing did not find, or
// null; `keyPrompts`, how many keys the program had asked for. After a removal the tree is listed
// again, if only as nothing, before the next removal prompt. Each piece of output is looked at
// once, so that a listing of many nodes costs time in proportion to its size. `add` gives where in
// its piece, escape sequences left out, each prompt ended.
export class ListingReader {
  constructor(kind, onListing) {
    this.parse = kind === 'balanced' ? charNode : avlNode;
    this.onListing = onListing;
    this.pending = '';
    this.nodes = [];
    this.absent = null;
    this.keyPrompts = 0;
  }

  complete() {
    this.onListing(this.nodes, { absent: this.absent, keyPrompts: this.keyPrompts });
    this.nodes = [];
    this.absent = null;
  }

  add(text) {
    const carried = this.pending.length;
    const pending = this.pending + withoutEscapes(text);
    const promptEnds = [];
    let at = 0;
    for (;;) {
      promptAt.lastIndex = at;
      if (promptAt.test(pending)) {
        removalAt.lastIndex = at;
        const removal = removalAt.test(pending);
        keyAt.lastIndex = at;
        this.keyPrompts += keyAt.test(pending) ? 1 : 0;
        at = promptAt.lastIndex;
        promptEnds.push(at - carried);
        if (this.nodes.length > 0 || removal) {
          this.complete();
        }
        this.nodes = [];
        continue;
      }
      const end = pending.indexOf('\n', at);
      if (end < 0) {
        break;
      }
      const line = pending.slice(at, end);
      const node = this.parse(line);
      at = end + 1;
      if (node) {
        this.nodes.push(node);
      } else if (this.nodes.length === 0) {
        this.absent = absentLine.exec(line)?.[1] ?? this.absent;
      }
    }
    this.pending = pending.slice(at);
    return promptEnds;
  }

  end() {
    if (this.nodes.length > 0) {
      this.complete();
    }
  }
}

// The tree of the in-order `nodes`: the shallowest node of a stretch is its root, those before it
// its left subtree, those after it its right one. Found in one pass with a stack of the nodes
// whose right subtree is still open. Gives the root's index (-1 for no nodes) and, for each node,
// its children (-1 for none), its parent (-1 for the root) and its depth in the tree, and `order`,
// the nodes breadth-first (every parent before its children).
export function shapeOf(nodes) {
  const left = nodes.map(() => -1);
  const right = nodes.map(() => -1);
  const parent = nodes.map(() => -1);
  const open = [];
  for (let i = 0; i < nodes.length; i++) {
    let below = -1;
    while (open.length > 0 && nodes[open[open.length - 1]].depth > nodes[i].depth) {
      below = open.pop();
    }
    left[i] = below;
    if (below >= 0) {
      parent[below] = i;
    }
    if (open.length > 0) {
      const above = open[open.length - 1];
      right[above] = i;
      parent[i] = above;
    }
    open.push(i);
  }
  const root = open.length > 0 ? open[0] : -1;
  const depth = nodes.map(() => 0);
  const order = root >= 0 ? [root] : [];
  for (let k = 0; k < order.length; k++) {
    for (const child of [left[order[k]], right[order[k]]]) {
      if (child >= 0) {
        depth[child] = depth[order[k]] + 1;
        order.push(child);
      }
    }
  }
  return { root, left, right, parent, depth, order };
}

// The nodes of `shape` (as shapeOf gives it) in pre-order: the root, its left subtree, its right
// one; only those for which `within(i)` holds, a node left out leaving out its subtree.
/**
 * @param {{ root: number, left: number[], right: number[] }} shape
 * @param {(i: number) => boolean} [within]
 */
export function preorder({ root, left, right }, within = () => true) {
  const order = [];
  const stack = root >= 0 ? [root] : [];
  while (stack.length > 0) {
    const i = stack.pop();
    order.push(i);
    for (const child of [right[i], left[i]]) {
      if (child >= 0 && within(child)) {
        stack.push(child);
      }
    }
  }
  return order;
}

// How a value is drawn, and how it is named in words: a blank as the open box, a tab and the other
// bytes below 32 as their control pictures, delete as its own. `words` (words.js) names them.

export function shownValue(key) {
  const code = key.codePointAt(0);
  if (key === ' ') {
    return '\u2423';
  }
  if (code < 32) {
    return String.fromCodePoint(0x2400 + code);
  }
  return code === 127 ? '\u2421' : key;
}

export function spokenValue(key, words) {
  const code = key.codePointAt(0);
  if (key === ' ') {
    return `\u2423 (${words.blank})`;
  }
  if (code < 32 || code === 127) {
    return `${shownValue(key)} (${words.controlNames[code] ?? words.control(code)})`;
  }
  return key;
}

// A node's label in the drawing: a key with its count when above 1, or a value.
export function labelOf(node, kind) {
  if (kind === 'balanced') {
    return shownValue(node.key);
  }
  return node.count > 1 ? `${node.key} \u00d7${node.count}` : node.key;
}

export function spokenLabel(node, kind, words) {
  return kind === 'balanced' ? spokenValue(node.key, words) : labelOf(node, kind);
}
