// The page as one file holds everything it needs: no element, style or script of it names
// anything outside the file but data: URLs. Run with `node --test tests/web/single_file.test.mjs`
// after `cmake --workflow --preset web`.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const page = process.env.PAGE_DIR ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'web');

// What `html` names outside itself: attributes that load or link (src, href, srcset, data,
// poster, action, xlink:href), CSS url() and @import, and JavaScript's static and dynamic imports,
// but for data: URLs and fragments within the page.
export function outsideReferences(html) {
  const found = [];
  const outside = (target) => !/^\s*(data:|#|$)/i.test(target);
  for (const m of html.matchAll(
    /<[a-z][^>]*?\s(?:src|href|srcset|data|poster|action|xlink:href)\s*=\s*("[^"]*"|'[^']*'|[^\s>]+)/gi,
  )) {
    const target = m[1].replace(/^["']|["']$/g, '');
    if (outside(target)) {
      found.push(m[0]);
    }
  }
  const styles = [...html.matchAll(/<style[^>]*>([\s\S]*?)<\/style>|\sstyle\s*=\s*"([^"]*)"/gi)]
    .map((m) => m[1] ?? m[2])
    .join('\n');
  for (const m of styles.matchAll(/url\(\s*(["']?)([^"')]*)\1\s*\)/gi)) {
    if (outside(m[2])) {
      found.push(m[0]);
    }
  }
  for (const m of styles.matchAll(/@import\s+[^;]+;/gi)) {
    found.push(m[0]);
  }
  const scripts = [...html.matchAll(/<script(?![^>]*application\/octet-stream)[^>]*>([\s\S]*?)<\/script>/gi)]
    .map((m) => m[1])
    .join('\n');
  for (const m of scripts.matchAll(
    /\bimport\s*\(\s*["'`]([^"'`]+)|\bimport\s*(?:[\w{},*\s]+from\s*)?["']([^"']+)["']/g,
  )) {
    if (outside(m[1] ?? m[2])) {
      found.push(m[0]);
    }
  }
  return found;
}

test('the one-file page names nothing outside itself', () => {
  const html = readFileSync(join(page, 'balanced-trees.html'), 'utf8');
  assert.deepEqual(outsideReferences(html), []);
  for (const program of ['avl-count', 'avl-insert-remove', 'balanced-tree']) {
    assert.match(
      html,
      new RegExp(`<script type="application/octet-stream" id="${program}.wasm">[A-Za-z0-9+/=]{1000,}</script>`),
      `${program} is carried in the page`,
    );
  }
  // Nothing is served: if its script cannot start, the browser lacks what the page needs.
  const hint = /<p id="serve-hint"[^>]*>([\s\S]*?)<\/p>/.exec(html)?.[1] ?? '';
  assert.match(hint, /JavaScript e WebAssembly[\s\S]*JavaScript and WebAssembly/);
  assert.doesNotMatch(hint, /servidor|server|http\.server|pasta|folder/);
});

test('the check finds what names the outside', () => {
  const planted = [
    '<script src="x.js"></script>',
    '<link rel="stylesheet" href="page.css">',
    '<img src="https://example.org/a.png">',
    '<style>body { background: url(back.png) }</style>',
    '<style>@import "xterm.css";</style>',
    '<script type="module">import { a } from "./a.js";</script>',
    '<script type="module">await import("./b.js")</script>',
  ];
  for (const html of planted) {
    assert.notDeepEqual(outsideReferences(html), [], html);
  }
  assert.deepEqual(outsideReferences('<link rel="icon" href="data:,"><a href="#top">top</a>'), []);
});

test("the one file's size, as doc/page.md gives it, within a tenth of the file's", () => {
  const doc = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'doc', 'page.md'), 'utf8');
  const said = Number(/`balanced-trees\.html` \(about (\d+) KB\)/.exec(doc)?.[1]);
  const kb = readFileSync(join(page, 'balanced-trees.html')).length / 1024;
  assert.ok(Math.abs(said - kb) <= kb / 10, `doc/page.md says ${said} KB, the file is ${kb.toFixed(0)} KB`);
});
