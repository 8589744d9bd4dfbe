// @ts-check
// What the two drawings of a comparison mark (compare.js's `trees`): in this program's tree, the
// nodes theirs lacks, the counts that differ and the nodes theirs has elsewhere; in theirs, the
// nodes too many, the counts, the nodes moved and the node the verdict points at (where it leans,
// or the place a balanced tree's value differs). Compare and the grader's report draw with them.
import { placesOf } from './balanced_verdict.js';

/** @typedef {{ key: string, count?: number, depth: number }} ListedNode */

// The ids a tree's nodes are drawn and marked by: an AVL tree's keys; a balanced tree's places,
// its values repeating.
export const treeIds = (/** @type {ListedNode[]} */ nodes, /** @type {string} */ kind) =>
  kind === 'balanced' ? placesOf(nodes) : nodes.map((n) => n.key);

// { ours, theirs }, each a list of [id, classes], and `named`, the id the verdict names, or null.
export function treeMarks(/** @type {any} */ t) {
  const marked = (/** @type {Record<string, string[]>} */ names) =>
    Object.entries(names).flatMap(([mark, ids]) => ids.map((id) => /** @type {[string, string[]]} */ ([id, [mark]])));
  const leaning =
    t.detail?.factor !== undefined ? [t.detail.key] : t.detail?.place !== undefined ? [t.detail.place] : [];
  return {
    ours: marked({ gone: t.missing, raised: t.counts, moved: t.placed }),
    theirs: marked({ new: t.extra, raised: t.counts, moved: t.placed, pivot: leaning }),
    named: t.detail?.place ?? t.detail?.key ?? null,
  };
}
