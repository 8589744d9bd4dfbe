// @ts-check
// What a program writes, read as its dialogue: its prompts, the messages it writes, and its
// listings read into trees. A listing line is a node: its depth is the number of blanks before it,
// and the lines stand in the tree's order (left subtree, node, right subtree). Nothing else is asked
// of the program, so a tree read here is exactly what the program printed. The one reader of the
// dialogue: the console's session, the steps, the exercise and the comparison all read through
// it. Output is read as it comes, in pieces of any size, each looked at once, and a line is read
// whole however long it is. No drawing here: see layout.js.
import { withoutEscapes } from '../console/console_text.js';
import { absentKey, avlNodeLine, countPrompts, keyPrompt, removalPrompt, valuePrompt } from './prompts.js';

const literal = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replaceAll('%d', '(-?\\d+)');
const prompts = [...new Set([...countPrompts, keyPrompt, removalPrompt, valuePrompt])];
const promptAt = new RegExp(prompts.map(literal).join('|'), 'y');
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

// The node a listing line of a tree of `kind` ('avl' or 'balanced') holds, or null for another line.
export const nodeOfLine = (kind) => (kind === 'balanced' ? charNode : avlNode);

// The parts of a program's output, as they come, each handed to `onPart(kind, from, to, detail)`,
// `from` and `to` its offsets in all the text read: 'count' (a prompt for the count of keys), 'key'
// (a key's prompt, its number the detail), 'removal' and 'value' (their prompts, their number from
// 1), 'absent' (the line that says a key to remove is not there, that key), 'node' (a listing line,
// its node: { depth, key, count }), and 'other' for a line that is none of these (a last line
// without its line end, once the output ends). A prompt is a part once it is whole; a line once its
// line end has come. Parts are handed as arguments, so that a listing of a million lines makes no
// object a line but its node.
export class DialogueReader {
  constructor(kind, onPart) {
    this.parse = kind === 'balanced' ? charNode : avlNode;
    this.onPart = onPart;
    this.pending = '';
    this.base = 0; // the offset of `pending` in all the text read
    this.removals = 0;
    this.values = 0;
    this.stopped = false;
  }

  // The length of all the text read so far.
  get length() {
    return this.base + this.pending.length;
  }

  // No part more: the output need not be read further.
  stop() {
    this.stopped = true;
  }

  add(text) {
    const pending = this.pending + text;
    let at = 0;
    while (!this.stopped) {
      promptAt.lastIndex = at;
      if (promptAt.test(pending)) {
        const from = at;
        at = promptAt.lastIndex;
        keyAt.lastIndex = from;
        const key = keyAt.exec(pending);
        if (key) {
          this.emit('key', from, at, Number(key[1]));
        } else if (pending.startsWith(removalPrompt, from)) {
          this.emit('removal', from, at, ++this.removals);
        } else if (pending.startsWith(valuePrompt, from)) {
          this.emit('value', from, at, ++this.values);
        } else {
          this.emit('count', from, at);
        }
        continue;
      }
      const end = pending.indexOf('\n', at);
      if (end < 0) {
        break;
      }
      const line = pending.slice(at, end);
      const node = this.parse(line);
      if (node) {
        this.emit('node', at, end + 1, node);
      } else {
        const absent = absentLine.exec(line);
        this.emit(absent ? 'absent' : 'other', at, end + 1, absent ? absent[1] : null);
      }
      at = end + 1;
    }
    this.pending = pending.slice(at);
    this.base += at;
  }

  // A part, its offsets in `pending` made offsets in all the text read.
  emit(kind, from, to, detail = null) {
    this.onPart(kind, this.base + from, this.base + to, detail);
  }

  // The output's end: what is left of it, a line without its line end, is another part.
  end() {
    if (this.pending.length > 0 && !this.stopped) {
      this.emit('other', 0, this.pending.length);
    }
    this.base = this.length;
    this.pending = '';
  }
}

// The parts of `text`, a whole output, in order (see DialogueReader), each listing's nodes made one
// part: 'listing', its `nodes` and `after`, the count of removals before it. With `first`, only the
// first part; with `nodes` false, the listings' places alone (their nodes left to be read when
// asked for, so that an output of many listings is held in little memory).
export function partsOf(text, kind, { first = false, nodes = true } = {}) {
  const parts = [];
  let listing = null;
  const reader = new DialogueReader(kind, (what, from, to, detail) => {
    if (what === 'node') {
      if (!listing) {
        listing = { kind: 'listing', from, to, nodes: [], after: reader.removals };
        parts.push(listing);
      }
      if (nodes) {
        listing.nodes.push(detail);
      }
      listing.to = to;
      return;
    }
    if (first && parts.length > 0) {
      reader.stop();
      return;
    }
    listing = null;
    parts.push(what === 'absent' ? { kind: what, from, to, key: detail } : { kind: what, from, to, number: detail });
  });
  reader.add(text);
  reader.end();
  return parts;
}

// Reads the program's output as it comes and calls `onListing(nodes, { absent, keyPrompts })`
// with each listing once it is complete (when the next prompt comes, or the program ends), and
// what came before it: `absent`, the key that a removal just before the listing did not find, or
// null; `keyPrompts`, how many keys the program had asked for. After a removal the tree is listed
// again, if only as nothing, before the next removal prompt. The console's escape sequences are
// left out of each piece. `add` gives where in its piece, so read, each prompt ended.
export class ListingReader {
  constructor(kind, onListing) {
    this.onListing = onListing;
    this.nodes = [];
    this.absent = null;
    this.keyPrompts = 0;
    this.promptEnds = [];
    this.pieceStart = 0;
    this.reader = new DialogueReader(kind, (what, from, to, detail) => this.take(what, to, detail));
  }

  take(what, to, detail) {
    if (what === 'node') {
      this.nodes.push(detail);
    } else if (what === 'absent') {
      this.absent = this.nodes.length === 0 ? detail : this.absent;
    } else if (what !== 'other') {
      // A prompt ends the listing before it (after a removal, even an empty one).
      this.keyPrompts += what === 'key' ? 1 : 0;
      this.promptEnds.push(to - this.pieceStart);
      if (this.nodes.length > 0 || what === 'removal') {
        this.complete();
      }
    }
  }

  complete() {
    this.onListing(this.nodes, { absent: this.absent, keyPrompts: this.keyPrompts });
    this.nodes = [];
    this.absent = null;
  }

  add(text) {
    this.promptEnds = [];
    // A prompt may begin in a piece before: its end is counted from this piece's start.
    this.pieceStart = this.reader.length;
    this.reader.add(withoutEscapes(text));
    return this.promptEnds;
  }

  end() {
    if (this.nodes.length > 0) {
      this.complete();
    }
  }
}
