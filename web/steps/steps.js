// @ts-check
// Every tree of a session, in order, for the reader to step through. The programs list the AVL
// tree once after its last key; the tree after key k is the program's own listing when it is run
// again on the count k and the first k keys (`replay(k, signal)`), asked for only when the reader
// steps there. Each removal's listing is a step of its own. The perfectly balanced tree is listed
// once; its steps are that tree filling in the order its values were read (pre-order).
//
// What is held grows with the tree, not with the session: the newest tree whole, each removal's
// tree as its edits from the one before (listing_edits.js), and within a budget of nodes, trees
// kept whole to start from (one every `spacing` nodes of edits made good) and trees replayed.
import { changesBetween, filledUpTo, preorderOf } from '../tree/changes.js';
import { applyEdits, editsBetween } from './listing_edits.js';

// A removal's tree is made again from a whole tree at most a tenth of the budget's nodes of
// listings before it (200,000, tens of milliseconds), until the trees so kept fill their half of
// the budget; then twice as far.
const defaultBudget = 2_000_000;

export class Steps {
  // `kind` is 'avl' or 'balanced'; `replay(k, signal)` gives a promise of the tree after k keys,
  // and gives up when `signal` (an AbortSignal) is aborted.
  // `nodeBudget`: how many nodes the trees kept whole and replayed may hold, beside the newest.
  constructor(kind, replay, { nodeBudget = defaultBudget } = {}) {
    this.kind = kind;
    this.replay = replay;
    this.budget = nodeBudget;
    this.insertions = 0; // AVL: steps 1..insertions are the keys; the last one is listed
    this.lastInsertion = null;
    this.removals = []; // AVL: { edits, absent, nodes }: nodes for the newest and those kept whole
    this.newest = [];
    this.spacing = nodeBudget / 10;
    this.sinceKept = 0; // nodes of listings since the last removal's tree kept whole
    this.kept = 0; // nodes in the removals' trees kept whole, the newest aside
    this.made = null; // the removal's tree made last: { r, nodes }
    this.filled = null; // balanced: the listing, and each node's number in pre-order
    this.replays = new Map(); // by k: { tree, stop, done, size }
    this.replayed = 0; // nodes in the replays done
    this.wanted = [];
  }

  // Nodes held, the newest tree and the last insertion's aside.
  get held() {
    return this.kept + this.replayed + (this.made?.nodes.length ?? 0);
  }

  // A listing the program wrote, with the number of keys it asked for before it.
  add(nodes, { absent, keyPrompts }) {
    if (this.kind === 'balanced') {
      this.filled = { nodes, numbers: preorderOf(nodes) };
    } else if (this.lastInsertion === null) {
      this.insertions = keyPrompts;
      this.lastInsertion = nodes;
      this.newest = nodes;
    } else {
      this.addRemoval(nodes, absent);
    }
  }

  addRemoval(nodes, absent) {
    const edits = editsBetween(this.newest, nodes);
    const previous = this.removals[this.removals.length - 1];
    if (previous && !previous.whole) {
      previous.nodes = null;
    }
    this.newest = nodes;
    this.sinceKept += nodes.length;
    const whole = this.sinceKept >= this.spacing;
    this.removals.push({ edits, absent, nodes, whole });
    if (whole) {
      this.sinceKept = 0;
      this.kept += nodes.length;
      if (this.kept > this.budget / 2) {
        this.thin();
      }
    }
  }

  // Every other tree kept whole let go, and twice the spacing from now on.
  thin() {
    let other = false;
    for (const removal of this.removals) {
      if (removal.whole && (other = !other)) {
        removal.whole = false;
        this.kept -= removal.nodes.length;
        removal.nodes = removal === this.removals[this.removals.length - 1] ? removal.nodes : null;
      }
    }
    this.spacing *= 2;
  }

  // The tree after removal r (0 for the first): from the nearest tree held before it, by its edits.
  removalTree(r) {
    let from = r;
    while (from >= 0 && !this.removals[from].nodes) {
      from--;
    }
    let nodes = from >= 0 ? this.removals[from].nodes : this.lastInsertion;
    if (this.made && this.made.r <= r && this.made.r > from) {
      ({ r: from, nodes } = this.made);
    }
    for (let s = from + 1; s <= r; s++) {
      nodes = applyEdits(nodes, this.removals[s].edits);
    }
    this.made = { r, nodes };
    return nodes;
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
      return this.removalTree(i - this.insertions - 1);
    }
    if (i === this.insertions) {
      return this.lastInsertion;
    }
    if (!this.replays.has(i)) {
      const stopper = new AbortController();
      const replay = { tree: this.replay(i, stopper.signal), stop: () => stopper.abort(), done: false, size: 0 };
      replay.tree.then(
        (nodes) => {
          replay.done = true;
          replay.size = nodes.length;
          this.replayed += nodes.length;
          this.keepReplaysWithinBudget();
        },
        () => this.replays.get(i) === replay && this.replays.delete(i),
      );
      this.replays.set(i, replay);
    }
    return this.replays.get(i).tree;
  }

  // The oldest replays done let go, those wanted now aside, until they fit their half.
  keepReplaysWithinBudget() {
    for (const [k, replay] of this.replays) {
      if (this.replayed <= this.budget / 2) {
        break;
      }
      if (replay.done && !this.wanted.includes(k)) {
        this.forget(k);
      }
    }
  }

  forget(k) {
    const replay = this.replays.get(k);
    replay.stop();
    this.replayed -= replay.size;
    this.replays.delete(k);
  }

  // Only steps `wanted` are wanted now: the replays still running for any other are stopped.
  want(...wanted) {
    this.wanted = wanted;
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
