// @ts-check
// What the page hands out: text onto the clipboard, a file to save, and the tree's drawing as a
// file of its own, SVG or PNG.
import { labelSize } from '../tree/layout.js';

// Text onto the clipboard: the asynchronous clipboard where the browser offers it, else a copy
// from a selected text area. True when copied.
export async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.append(area);
    area.select();
    const copied = document.execCommand('copy');
    area.remove();
    return copied;
  }
}

export function saveFile(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The page's own rules for the drawing (those under `scope`), as a style sheet of its own.
function drawingStyle(scope) {
  const rules = [];
  for (const sheet of document.styleSheets) {
    let sheetRules;
    try {
      sheetRules = sheet.cssRules;
    } catch {
      continue; // a sheet the browser does not let the page read
    }
    for (const rule of sheetRules) {
      if (rule instanceof CSSStyleRule && rule.selectorText.includes(`${scope} `)) {
        rules.push(rule.cssText.replaceAll(`${scope} `, ''));
      }
    }
  }
  return rules.join('\n');
}

// The drawing's markup (an SVG) as a file of its own, with the page's styles for it (the rules
// under `scope`) inside, and `lines` of words under it (what it shows, and how to read it), so that
// it says what it is alone, on a slide: its markup, width and height. What described it on the page
// is described inside it.
const lineHeight = 18;
const lineSize = 13;
const narrowest = 480;
function drawingFile(markup, scope, lines) {
  const svg = new DOMParser().parseFromString(markup, 'image/svg+xml').documentElement;
  const ns = 'http://www.w3.org/2000/svg';
  const make = (tag, attributes, text = '') => {
    const element = document.createElementNS(ns, tag);
    for (const [name, value] of Object.entries(attributes)) {
      element.setAttribute(name, String(value));
    }
    element.textContent = text;
    return element;
  };
  const treeWidth = Number(svg.getAttribute('width'));
  const treeHeight = Number(svg.getAttribute('height'));
  const width = Math.max(treeWidth, narrowest);
  // The lines wrapped at the words, to the drawing's width (a character is about half its size).
  const perLine = Math.floor((width - 16) / (lineSize * 0.55));
  const wrapped = lines.flatMap((line) =>
    line.split(' ').reduce((rows, word) => {
      const last = rows[rows.length - 1];
      if (last !== undefined && (last + ' ' + word).length <= perLine) {
        rows[rows.length - 1] = `${last} ${word}`;
      } else {
        rows.push(word);
      }
      return rows;
    }, /** @type {string[]} */ ([])),
  );
  // A line's letters may reach below its room (descenders, a font taller than guessed): a margin.
  const height = treeHeight + 8 + wrapped.length * lineHeight + 8;
  const tree = make('g', { transform: `translate(${(width - treeWidth) / 2} 0)` });
  tree.append(...[...svg.childNodes].filter((node) => node.nodeName !== 'title'));
  const words = make('g', { class: 'words' });
  wrapped.forEach((row, i) => {
    words.append(make('text', { x: 8, y: treeHeight + 8 + (i + 0.75) * lineHeight, 'font-size': lineSize }, row));
  });
  svg.append(make('desc', { id: 'tree-desc' }, lines.join(' ')), tree, words);
  svg.setAttribute('aria-describedby', 'tree-desc');
  svg.setAttribute('width', String(width));
  svg.setAttribute('height', String(height));
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.prepend(
    make(
      'style',
      {},
      `${drawingStyle(scope)}\n.words text { font-family: system-ui, sans-serif; fill: #222; text-anchor: start; }`,
    ),
  );
  svg.setAttribute('style', 'background: #fff');
  return { markup: new XMLSerializer().serializeToString(svg), width, height };
}

// `lines`: the words the file shows under the drawing.
export function saveSvg(name, markup, scope, lines) {
  saveFile(name, new Blob([drawingFile(markup, scope, lines).markup], { type: 'image/svg+xml' }));
}

// A canvas has a largest size, which varies by browser: sides of 16,000 pixels and an area of
// 16,777,216 (Safari's on a phone) are made everywhere. A larger tree is scaled down to fit, as far
// as its labels stay legible.
const largestSide = 16000;
const largestArea = 16777216;
export const smallestLabel = 10; // pixels

// The scale at which a drawing `width` by `height` becomes a PNG, or null when its labels would be
// smaller than `smallestLabel`.
export function pngScale(width, height) {
  const scale = Math.min(2, largestSide / width, largestSide / height, Math.sqrt(largestArea / (width * height)));
  return labelSize * scale >= smallestLabel ? scale : null;
}

// Saves the drawing as a PNG, `lines` under it; false when the browser cannot make it large enough
// to be legible.
export async function savePng(name, markup, scope, lines) {
  const file = drawingFile(markup, scope, lines);
  const scale = pngScale(file.width, file.height);
  if (scale === null) {
    return false;
  }
  const image = new Image();
  await new Promise((resolve, reject) => {
    image.onload = resolve;
    image.onerror = reject;
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(file.markup)}`;
  });
  const canvas = document.createElement('canvas');
  canvas.width = Math.ceil(file.width * scale);
  canvas.height = Math.ceil(file.height * scale);
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) {
    return false;
  }
  saveFile(name, blob);
  return true;
}
