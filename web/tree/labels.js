// @ts-check
// How a value is drawn, and how it is named in words: a blank as the open box, a tab and the other
// bytes below 32 as their control pictures, delete as its own. `words` (words.js) names them.

export function shownValue(key) {
  const code = key.codePointAt(0);
  if (key === ' ') {
    return '\u2423';
  }
  if (code < 32) {
    return String.fromCodePoint(0x2400 + code);
  }
  return code === 127 ? '\u2421' : key;
}

export function spokenValue(key, words) {
  const code = key.codePointAt(0);
  if (key === ' ') {
    return `\u2423 (${words.blank})`;
  }
  if (code < 32 || code === 127) {
    return `${shownValue(key)} (${words.controlNames[code] ?? words.control(code)})`;
  }
  return key;
}

// A node's label in the drawing: a key with its count when above 1, or a value.
export function labelOf(node, kind) {
  if (kind === 'balanced') {
    return shownValue(node.key);
  }
  return node.count > 1 ? `${node.key} \u00d7${node.count}` : node.key;
}

export function spokenLabel(node, kind, words) {
  return kind === 'balanced' ? spokenValue(node.key, words) : labelOf(node, kind);
}
