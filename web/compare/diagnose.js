// @ts-check
// What a student's tree says of their algorithm, at a listing where it differs from this
// program's: not a search tree, not balanced (and whether it is the plain search tree of the keys,
// never rotated, or the tree of a single rotation where a double was due), removed without
// rebalancing, or with the successor where this program takes the predecessor, a count wrong by
// the insertion's rule or the removal's, a repeated key stored twice, or balanced but another tree.
import { changesBetween } from '../tree/changes.js';
import { heightsOf, isAbove, plainTree, unlinkedTree } from '../tree/explain.js';
import { linksOf, shapeOf } from '../tree/shape.js';
import { singleForDoubleTree } from './fault_models.js';

// Where two trees (listings) differ, by key: missing from theirs, extra in theirs, another count,
// another parent or side.
export function treeDifferences(ours, theirs) {
  const [a, b] = [linksOf(ours).at, linksOf(theirs).at];
  const missing = [...a.keys()].filter((k) => !b.has(k));
  const extra = [...b.keys()].filter((k) => !a.has(k));
  const counts = [...a.keys()].filter((k) => b.has(k) && ours[a.get(k).index].count !== theirs[b.get(k).index].count);
  const placed = [...a.keys()].filter(
    (k) => b.has(k) && (a.get(k).parent !== b.get(k).parent || a.get(k).side !== b.get(k).side),
  );
  return { missing, extra, counts, placed };
}

export const sameTree = (a, b) =>
  a.length === b.length && a.every((n, i) => n.key === b[i].key && n.depth === b[i].depth && n.count === b[i].count);

// What their tree, at a listing where it differs from ours, says of their algorithm. `before` is
// our tree before the removal the listing follows (or null), `removed` that key; `inserted`, the
// keys in the order read, for the listing that follows them.
export function diagnose(ours, theirs, { before = null, removed = null, inserted = [] } = {}) {
  const result = treeDifferences(ours, theirs);
  const inserting = inserted.length > 0 && before === null;
  const seen = new Set();
  const repeated = theirs.find((n) => seen.has(n.key) || !seen.add(n.key));
  if (repeated) {
    return { ...result, verdict: 'repeated key', detail: { key: repeated.key } };
  }
  // A removed key of several occurrences still there: its count lowered, the node kept.
  if (before && removed !== null && !ours.some((n) => n.key === removed)) {
    const was = before.find((n) => n.key === removed);
    const kept = theirs.find((n) => n.key === removed);
    if (was && kept) {
      return {
        ...result,
        verdict: 'removal keeps the node',
        detail: { key: removed, count: was.count, theirs: kept.count },
      };
    }
  }
  const order = theirs.findIndex((n, i) => i > 0 && Number(theirs[i - 1].key) > Number(n.key));
  if (order > 0) {
    return {
      ...result,
      verdict: 'not a search tree',
      detail: { before: theirs[order - 1].key, after: theirs[order].key },
    };
  }
  if (result.missing.length > 0 || result.extra.length > 0) {
    return { ...result, verdict: 'keys', detail: null };
  }
  if (result.counts.length > 0) {
    const key = result.counts[0];
    return {
      ...result,
      verdict: 'count',
      detail: {
        key,
        ours: ours.find((n) => n.key === key).count,
        theirs: theirs.find((n) => n.key === key).count,
        // After a removal the rule at fault is the removal's, not the insertion's: the count the
        // predecessor brings where it took the removed key's place, else that no other changes.
        afterRemoval: before !== null && removed !== null,
        tookPlace: before !== null && removed !== null && unlinkedTree(before, removed).takes === key,
      },
    };
  }
  const { balance } = heightsOf(theirs);
  const { order: breadth } = shapeOf(theirs);
  const leaning = [...breadth].reverse().find((i) => Math.abs(balance[i]) >= 2);
  if (before && removed !== null) {
    const unlinked = unlinkedTree(before, removed);
    if (sameTree(theirs, unlinked.nodes)) {
      return { ...result, verdict: 'no rebalancing after removal', detail: null };
    }
    // The predecessor takes the removed node, so it stands above the successor, however the tree
    // rotates after (a rotation keeps the node it makes a child on the same side); with the
    // successor taken, the successor stands above the predecessor.
    if (unlinked.children === 2) {
      const [p, q] = [unlinked.predecessor, unlinked.successor];
      if (isAbove(theirs, q, p) && !isAbove(ours, q, p)) {
        return { ...result, verdict: 'successor', detail: { predecessor: p, successor: q } };
      }
    }
  }
  if (leaning !== undefined) {
    const factors = { key: theirs[leaning].key, factor: balance[leaning] };
    const verdict =
      inserting && sameTree(theirs, plainTree(inserted))
        ? 'never rotates'
        : inserting && sameTree(theirs, singleForDoubleTree(inserted))
          ? 'single for double'
          : 'not balanced';
    return { ...result, verdict, detail: factors };
  }
  if (inserting && sameTree(theirs, singleForDoubleTree(inserted))) {
    return { ...result, verdict: 'single for double', detail: null };
  }
  const placed = new Set(result.placed);
  const first = breadth.find((i) => placed.has(theirs[i].key));
  // After a removal, what this program did at that step: its rotations, read from its two listings.
  const rotations = before ? changesBetween(before, ours).rotations : [];
  return {
    ...result,
    verdict: 'another balanced tree',
    detail: { key: first === undefined ? null : theirs[first].key, rotations },
  };
}
