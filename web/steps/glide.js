// @ts-check
// Each node of a new drawing glides from where it stood in the drawing before to its place now; a
// new node fades in, and a node that left the tree fades out where it stood. Edges follow their
// nodes. Nothing moves under prefers-reduced-motion.
import { labelSize } from '../tree/layout.js';

const glideMs = 400;
const svgNamespace = 'http://www.w3.org/2000/svg';

// Glides the nodes of `svg`, whose places are `places` (a map from a node's id to its layout
// place), from `from` (the same, for the drawing before, in this drawing's coordinates). Calls
// `done({ frames, ms })` at the end, or `done(null)` when nothing moves or the drawing is replaced.
export function glide(svg, from, places, done) {
  if (window.matchMedia?.('(prefers-reduced-motion: reduce)').matches) {
    done(null);
    return;
  }
  const moves = new Map();
  for (const g of svg.querySelectorAll('g.node')) {
    const to = places.get(g.dataset.id);
    const was = from.get(g.dataset.id);
    moves.set(g.dataset.id, { g, dx: was ? was.x - to.x : 0, dy: was ? was.y - to.y : 0, appears: !was });
  }
  const gone = [];
  for (const [id, was] of from) {
    if (!places.has(id)) {
      gone.push(ghost(svg, was));
    }
  }
  if (gone.length === 0 && ![...moves.values()].some((m) => m.dx !== 0 || m.dy !== 0 || m.appears)) {
    done(null);
    return;
  }
  const still = { dx: 0, dy: 0 };
  const lines = Array.from(svg.querySelectorAll('line'), (l) => ({
    l,
    x1: Number(l.getAttribute('x1')),
    y1: Number(l.getAttribute('y1')),
    x2: Number(l.getAttribute('x2')),
    y2: Number(l.getAttribute('y2')),
    a: moves.get(l.dataset.from) ?? still,
    b: moves.get(l.dataset.to) ?? still,
  }));
  const start = performance.now();
  let frames = 0;
  const frame = (now) => {
    if (!svg.isConnected) {
      done(null);
      return;
    }
    const t = Math.min(1, Math.max(0, (now - start) / glideMs));
    const k = (1 - t) ** 3; // eased: quick at first, settling gently
    for (const m of moves.values()) {
      if (t < 1) {
        m.g.setAttribute('transform', `translate(${m.dx * k} ${m.dy * k})`);
      } else {
        m.g.removeAttribute('transform');
      }
      if (m.appears) {
        m.g.style.opacity = String(1 - k);
      }
    }
    for (const g of gone) {
      if (t < 1) {
        g.style.opacity = String(k);
      } else {
        g.remove();
      }
    }
    for (const e of lines) {
      e.l.setAttribute('x1', e.x1 + e.a.dx * k);
      e.l.setAttribute('y1', e.y1 + e.a.dy * k);
      e.l.setAttribute('x2', e.x2 + e.b.dx * k);
      e.l.setAttribute('y2', e.y2 + e.b.dy * k);
    }
    frames++;
    if (t < 1) {
      requestAnimationFrame(frame);
    } else {
      done({ frames, ms: now - start });
    }
  };
  frame(start);
}

// A node drawn where a node `was` (its place), under the nodes that take its place, to fade out.
function ghost(svg, was) {
  const make = (name, attributes) => {
    const element = document.createElementNS(svgNamespace, name);
    for (const [key, value] of Object.entries(attributes)) {
      element.setAttribute(key, value);
    }
    return element;
  };
  const g = make('g', { class: 'gone' });
  g.append(
    make('rect', {
      x: was.x - was.width / 2,
      y: was.y - was.height / 2,
      width: was.width,
      height: was.height,
      rx: was.height / 2,
    }),
  );
  const text = make('text', { x: was.x, y: was.y, 'font-size': labelSize });
  text.textContent = was.label;
  g.append(text);
  svg.insertBefore(g, svg.querySelector('g.node'));
  return g;
}
