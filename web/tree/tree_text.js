// @ts-check
// A tree in words, for whoever cannot see the drawing: a short sentence on it (its size and
// root), what the layout left out, and the text version, each node with its children.
import { preorder } from './shape.js';
import { spokenLabel } from './labels.js';

export function treeTitle(nodes, kind, layout, words) {
  return words.treeTitle(nodes.length, layout.root >= 0 ? spokenLabel(nodes[layout.root], kind, words) : '');
}

// What the layout left out, or '' when it holds the whole tree.
export function levelsNote(nodes, layout, words) {
  return layout.levels < layout.allLevels
    ? words.levelsNote(layout.levels, layout.allLevels, layout.count, nodes.length)
    : '';
}

// Each node laid out with its children, root first, then the left subtree, then the right.
export function treeDescription(nodes, kind, layout, words) {
  const name = (i) => (i >= 0 ? spokenLabel(nodes[i], kind, words) : words.none);
  return preorder(layout.shape, (i) => layout.places[i] !== undefined)
    .map((i) => words.children(name(i), name(layout.shape.left[i]), name(layout.shape.right[i])))
    .join(' ');
}
