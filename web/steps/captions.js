// @ts-check
// What happened at a step of the session, in the reader's words, and the marks it puts on the
// drawing: the caption a student reads ("tree 3 of 3: after inserting 3 — single left rotation at
// 1; moved: 1, 2."), the classes of the nodes that changed, and the name of each rotation, to be
// written under the node where it was made. A pure function of the step (steps.js) and the words.
import { spokenValue } from '../tree/labels.js';

// For `step` of `count`, with `words` (words.js): `caption`, `marks` (a map from a node's id to its
// classes: new, raised, pivot, took, moved) and `notes` (a map from a node's id to a rotation's name).
export function describeStep(step, count, words) {
  const marks = new Map();
  const notes = new Map();
  const mark = (id, name) => marks.set(String(id), [...(marks.get(String(id)) ?? []), name]);
  const parts = [];
  let what;
  if (step.what === 'fill') {
    what = words.filled(spokenValue(step.value, words), step.number, count);
    mark(step.number, 'new');
  } else {
    const c = step.changes;
    if (step.what === 'remove') {
      what = c?.removed != null ? words.removed(c.removed) : words.absent(step.absent);
    } else if (c?.raised != null) {
      what = words.raised(c.raised, step.nodes.find((n) => n.key === c.raised).count);
      mark(c.raised, 'raised');
    } else if (c?.inserted != null) {
      what = words.inserted(c.inserted);
      mark(c.inserted, 'new');
    } else {
      what = c ? words.nothingRead : '';
    }
    if (c) {
      if (c.rotations.length > 0) {
        parts.push(words.rotations(c.rotations.map((r) => words.rotation(r.kind, r.at))));
        for (const r of c.rotations) {
          mark(r.at, 'pivot');
          notes.set(String(r.at), words.rotatedHere(r.kind));
        }
      }
      if (c.tookPlace !== null) {
        parts.push(words.tookPlace(c.tookPlace, c.removed));
        mark(c.tookPlace, 'took');
      }
      const moved = c.moved.filter((k) => k !== c.tookPlace);
      if (moved.length > 0) {
        parts.push(words.moved(moved));
        for (const k of moved) {
          mark(k, 'moved');
        }
      }
    }
  }
  const sentence = `${words.where(step.i, count)}${what ? `: ${what}` : ''}`;
  return { caption: parts.length > 0 ? `${sentence} \u2014 ${parts.join('; ')}.` : `${sentence}.`, marks, notes };
}
