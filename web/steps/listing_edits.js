// @ts-check
// A listing told as the edits that make it from the listing before it, so that a session of many
// removals holds each tree in the size of what changed, not of the tree. Both listings stand in the
// tree's order, keys ascending, so the nodes that stay pair up in one pass; a rotation takes a run
// of neighbours (a subtree) a level up or down together, which is one edit for the run.

/**
 * @typedef {{ depth: number, key: string, count: number }} ListedNode
 * @typedef {{ copy: number, shift: number } | { drop: number } | { put: ListedNode }} Edit
 *   `copy`: the next nodes of the listing before, each `shift` levels deeper; `drop`: the next
 *   nodes left out; `put`: a node of the new listing.
 */

/** @type {(before: ListedNode[], after: ListedNode[]) => Edit[]} */
export function editsBetween(before, after) {
  /** @type {Edit[]} */
  const edits = [];
  const drop = () => {
    const last = edits[edits.length - 1];
    if (last && 'drop' in last) {
      last.drop++;
    } else {
      edits.push({ drop: 1 });
    }
  };
  let i = 0;
  let j = 0;
  while (i < before.length && j < after.length) {
    const was = before[i];
    const is = after[j];
    if (was.key === is.key && was.count === is.count) {
      const shift = is.depth - was.depth;
      const last = edits[edits.length - 1];
      if (last && 'copy' in last && last.shift === shift) {
        last.copy++;
      } else {
        edits.push({ copy: 1, shift });
      }
      i++;
      j++;
    } else if (was.key !== is.key && Number(was.key) < Number(is.key)) {
      drop();
      i++;
    } else {
      // A key the listing before lacks, or one whose count changed (dropped, then put anew). Keys
      // that are not numbers land here too: the edits are then longer, never wrong.
      if (was.key === is.key) {
        drop();
        i++;
      }
      edits.push({ put: is });
      j++;
    }
  }
  for (; i < before.length; i++) {
    drop();
  }
  for (; j < after.length; j++) {
    edits.push({ put: after[j] });
  }
  return edits;
}

/** @type {(before: ListedNode[], edits: Edit[]) => ListedNode[]} */
export function applyEdits(before, edits) {
  const after = [];
  let i = 0;
  for (const edit of edits) {
    if ('copy' in edit) {
      for (const end = i + edit.copy; i < end; i++) {
        const node = before[i];
        after.push(edit.shift === 0 ? node : { depth: node.depth + edit.shift, key: node.key, count: node.count });
      }
    } else if ('drop' in edit) {
      i += edit.drop;
    } else {
      after.push(edit.put);
    }
  }
  return after;
}
