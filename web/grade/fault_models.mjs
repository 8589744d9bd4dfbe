// @ts-check
// What a program with one of the faults students make writes on a case: this program's output
// on it, each listing (and after a removal, the message that the key is absent) that of the
// fault's tree (compare/fault_models.js for the AVL programs; for balanced-tree, the halves
// swapped or the values placed in order rather than root first). The grader runs every model on
// every case a student's program runs, and names a fault only where its model gives the
// student's output on all of them.
import { avlFaults, faultyAvl } from '../compare/fault_models.js';
import { keyOf } from '../dialogue/keys.js';
import { partsOf } from '../dialogue/listing.js';
import { absentKey, avlNodeLine } from '../dialogue/prompts.js';

export const balancedFaults = ['halves swapped', 'in-order values'];
export const faultsOf = (kind) => (kind === 'balanced' ? balancedFaults : avlFaults);

const avlLine = (n) => `${' '.repeat(n.depth)}${avlNodeLine.replace('%d', n.key).replace('%d', String(n.count))}\n`;

// The perfectly balanced tree's listing of `values`, with `fault`.
function balancedListing(values, fault) {
  const inOrder = fault === 'in-order values';
  let next = 0;
  const build = (size, depth) => {
    if (size === 0) {
      return null;
    }
    const larger = Math.floor(size / 2);
    const left = fault === 'halves swapped' ? size - larger - 1 : larger;
    const node = { value: inOrder ? null : values[next++], depth, left: null, right: null };
    node.left = build(left, depth + 1);
    node.right = build(size - left - 1, depth + 1);
    return node;
  };
  const root = build(values.length, 0);
  const lines = [];
  const walk = (n) => {
    if (n) {
      walk(n.left);
      lines.push(`${' '.repeat(n.depth)}${n.value ?? values[next++]}\n`);
      walk(n.right);
    }
  };
  walk(root);
  return lines.join('');
}

// What a program of `kind` with `fault` writes on `input` (text), `ours` (text) being this
// program's output on it.
export function modelOutput(kind, fault, ours, input) {
  const lines = input.split('\n');
  // The prompts of this program's dialogue, between which the model's listings go.
  const prompts = partsOf(ours, kind, { nodes: false }).filter((p) => !['listing', 'absent', 'other'].includes(p.kind));
  const asked = prompts.filter((p) => p.kind === 'key' || p.kind === 'value').length;
  const keysEnd = prompts.findIndex((p) => p.kind === 'removal');
  const lastRead = keysEnd < 0 ? prompts.length - 1 : keysEnd - 1;
  let text = '';
  if (kind === 'balanced') {
    for (const [i, p] of prompts.entries()) {
      text += ours.slice(p.from, p.to);
      if (i === prompts.length - 1 && asked > 0) {
        const values = lines.slice(1, 1 + asked).map((line) => [...line][0] ?? ' ');
        text += balancedListing(values, fault);
      }
    }
    return text;
  }
  const tree = faultyAvl(fault);
  for (const line of lines.slice(1, 1 + asked)) {
    tree.insert(keyOf(line));
  }
  let removals = 0;
  for (const [i, p] of prompts.entries()) {
    text += ours.slice(p.from, p.to);
    if (i === lastRead) {
      text += tree.nodes().map(avlLine).join('');
    } else if (p.kind === 'removal' && (i + 1 < prompts.length || ours.length > p.to)) {
      // A removal prompt answered by a key: another prompt follows, or ours goes on.
      const key = keyOf(lines[1 + asked + removals]);
      removals++;
      const found = tree.remove(key);
      text += `${found ? '' : `${absentKey.replace('%d', key)}\n`}${tree.nodes().map(avlLine).join('')}`;
    }
  }
  return text;
}

// The trees case `c` (plain keys) makes in the model of `fault` ('none' for this program's), as
// text: the tree after the keys, then after each removal whether the key was there and the tree.
// Two models that give one text write one output on the case.
export function treesOf(fault, c) {
  const tree = faultyAvl(fault);
  for (const key of c.keys) {
    tree.insert(keyOf(key));
  }
  const nodes = () =>
    tree
      .nodes()
      .map((n) => `${n.depth}:${n.key}:${n.count}`)
      .join(' ');
  const trees = [nodes()];
  for (const key of c.removals) {
    trees.push(`${tree.remove(keyOf(key))} ${nodes()}`);
  }
  return trees.join('\n');
}
