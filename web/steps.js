// @ts-check
// Every tree of a session, in order, for the reader to step through. The programs list the AVL
// tree once after its last key; the tree after key k is the program's own listing when it is run
// again on the count k and the first k keys (`replay(k, signal)`), asked for only when the reader
// steps there. Each removal's listing is a step of its own. The perfectly balanced tree is listed
// once; its steps are that tree filling in the order its values were read (pre-order).
import { changesBetween, filledUpTo, preorderOf } from './changes.js';

const replaysKept = 64;

export class Steps {
  // `kind` is 'avl' or 'balanced'; `replay(k, signal)` gives a promise of the tree after k keys,
  // and gives up when `signal` (an AbortSignal) is aborted.
  constructor(kind, replay) {
    this.kind = kind;
    this.replay = replay;
    this.insertions = 0; // AVL: steps 1..insertions are the keys; the last one is listed
    this.lastInsertion = null;
    this.removals = []; // AVL: each removal's listing, and the key it did not find, if any
    this.filled = null; // balanced: the listing, and each node's number in pre-order
    this.replays = new Map(); // by k: { tree, stop, done }
  }

  // A listing the program wrote, with the number of keys it asked for before it.
  add(nodes, { absent, keyPrompts }) {
    if (this.kind === 'balanced') {
      this.filled = { nodes, numbers: preorderOf(nodes) };
    } else if (this.lastInsertion === null) {
      this.insertions = keyPrompts;
      this.lastInsertion = nodes;
    } else {
      this.removals.push({ nodes, absent });
    }
  }

  get count() {
    return this.kind === 'balanced' ? (this.filled?.nodes.length ?? 0) : this.insertions + this.removals.length;
  }

  // The tree after step `i` (1 for the first), a listing.
  async nodesAt(i) {
    if (i <= 0) {
      return [];
    }
    if (this.kind === 'balanced') {
      return filledUpTo(this.filled.nodes, i, this.filled.numbers);
    }
    if (i > this.insertions) {
      return this.removals[i - this.insertions - 1].nodes;
    }
    if (i === this.insertions) {
      return this.lastInsertion;
    }
    if (!this.replays.has(i)) {
      if (this.replays.size >= replaysKept) {
        this.forget(this.replays.keys().next().value);
      }
      const stopper = new AbortController();
      const replay = { tree: this.replay(i, stopper.signal), stop: () => stopper.abort(), done: false };
      replay.tree.then(
        () => {
          replay.done = true;
        },
        () => this.replays.get(i) === replay && this.replays.delete(i),
      );
      this.replays.set(i, replay);
    }
    return this.replays.get(i).tree;
  }

  forget(k) {
    this.replays.get(k).stop();
    this.replays.delete(k);
  }

  // Only steps `wanted` are wanted now: the replays still running for any other are stopped.
  want(...wanted) {
    for (const [k, replay] of [...this.replays]) {
      if (!replay.done && !wanted.includes(k)) {
        this.forget(k);
      }
    }
  }

  // Step `i`: its tree, and what happened: `what` is 'insert', 'remove' or 'fill'; `changes` from
  // the tree before, as changesBetween gives them; for a removal of a key not there, `absent`; for
  // the balanced tree, `value` (the node just read), `number` (its place in pre-order) and `numbers`
  // (each node's place in pre-order).
  async step(i) {
    if (this.kind === 'balanced') {
      const { nodes, numbers } = this.filled;
      return {
        i,
        nodes: await this.nodesAt(i),
        what: 'fill',
        value: nodes[numbers.indexOf(i)].key,
        number: i,
        numbers: numbers.filter((n) => n <= i),
      };
    }
    this.want(i - 1, i);
    const [before, nodes] = await Promise.all([this.nodesAt(i - 1), this.nodesAt(i)]);
    const removal = i > this.insertions ? this.removals[i - this.insertions - 1] : null;
    return {
      i,
      nodes,
      what: removal ? 'remove' : 'insert',
      absent: removal?.absent ?? null,
      changes: changesBetween(before, nodes),
    };
  }
}

// The input that makes a program list the tree after its first `k` keys: the count k, then the
// first k key lines of `given` (the bytes the program read: the count line, then the keys), each
// exactly as it was read.
export function inputForKeys(given, k) {
  let end = given.indexOf(10);
  if (end < 0) {
    return new TextEncoder().encode(`${k}\n`);
  }
  const from = end + 1;
  for (let line = 0; line < k && end >= 0; line++) {
    end = given.indexOf(10, end + 1);
  }
  const keys = given.subarray(from, end < 0 ? given.length : end + 1);
  const count = new TextEncoder().encode(`${k}\n`);
  const input = new Uint8Array(count.length + keys.length);
  input.set(count);
  input.set(keys, count.length);
  return input;
}
