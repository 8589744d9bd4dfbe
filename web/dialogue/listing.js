// @ts-check
// The listings in what a program writes, read into trees. A listing line is a node: its depth is
// the number of blanks before it, and the lines stand in the tree's order (left subtree, node,
// right subtree). Nothing else is asked of the program, so a tree read here is exactly what the
// program printed. No drawing here: see layout.js.
import { withoutEscapes } from '../console/console_text.js';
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
