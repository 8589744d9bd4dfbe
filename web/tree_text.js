// A tree in words, for whoever cannot see the drawing: a short sentence on it (its size and
// root), what the layout left out, and the text version, each node with its children.
import { spokenLabel } from './listing.js';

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
  const lines = [];
  const stack = layout.root >= 0 ? [layout.root] : [];
  const name = (i) => (i >= 0 ? spokenLabel(nodes[i], kind, words) : words.none);
  while (stack.length > 0) {
    const i = stack.pop();
    const { left, right } = layout.places[i];
    lines.push(words.children(name(i), name(left), name(right)));
    for (const child of [right, left]) {
      if (layout.places[child]) {
        stack.push(child);
      }
    }
  }
  return lines.join(' ');
}
