// Makes the page as one HTML file, SITE/balanced-trees.html, from the page assembled in SITE: the
// modules and xterm.js bundled into one inline module by esbuild (and the comparison's worker into
// a block of its own), the stylesheets into one inline style sheet, the three programs embedded as
// base64 blocks that the page compiles from their bytes, and xterm.js's licence kept in a comment;
// and the grading report's script (grade/report_script.js). The file fetches nothing, so it opens by a
// double-click (file://), without a network, from any server and under any path.
//
//   node web/single_file.mjs SITE web/programs.json
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { build } from 'esbuild';

const [site, programList] = process.argv.slice(2);
const programs = JSON.parse(readFileSync(programList, 'utf8'));

const bundled = async (options) =>
  (await build({ bundle: true, minify: true, write: false, logLevel: 'error', ...options })).outputFiles[0].text;
const script = await bundled({ entryPoints: [join(site, 'main.js')], format: 'esm', target: 'es2022' });
// The comparison's worker, bundled apart as a classic script: a blob made from this text starts it
// (see off_thread.js), and chromium starts no module worker from a blob in a page opened as a file.
const workerScript = await bundled({
  entryPoints: [join(site, 'compare', 'compare_worker.js')],
  format: 'iife',
  target: 'es2022',
});
// The grading report's script, bundled apart for report.mjs to write into each report it makes.
writeFileSync(
  join(site, 'grade', 'report_script.js'),
  await bundled({ entryPoints: [join(site, 'grade', 'report_page.js')], format: 'iife', target: 'es2022' }),
);
const style = await bundled({
  stdin: { contents: '@import "./xterm/xterm.css";\n@import "./page.css";\n', resolveDir: site, loader: 'css' },
});

// Text inside a script or style element ends at the first "</" of its closing tag.
const inElement = (text, tag) => text.replace(new RegExp(`</(${tag})`, 'gi'), '<\\/$1');

let html = readFileSync(join(site, 'index.html'), 'utf8');
const replaceOnce = (pattern, replacement) => {
  if (!pattern.test(html)) {
    throw new Error(`index.html: nothing matches ${pattern}`);
  }
  html = html.replace(pattern, () => replacement);
};
replaceOnce(
  /<link rel="stylesheet" href="xterm\/xterm.css">\s*<link rel="stylesheet" href="page.css">/,
  `<style>${inElement(style, 'style')}</style>`,
);
const blocks = Object.keys(programs).map(
  (name) =>
    `<script type="application/octet-stream" id="${name}.wasm">${readFileSync(join(site, `${name}.wasm`)).toString('base64')}</script>`,
);
replaceOnce(
  /(?:<link rel="modulepreload" href="[^"]*">\s*)*<script type="module" src="main.js"><\/script>/,
  `${blocks.join('\n')}\n<script type="text/plain" id="compare-worker">${inElement(workerScript, 'script')}</script>\n` +
    `<script type="module">${inElement(script, 'script')}</script>`,
);
// Nothing is served here: if the script cannot start, the browser lacks what the page needs.
replaceOnce(
  /<p id="serve-hint" class="hint">[\s\S]*?<\/p>/,
  '<p id="serve-hint" class="hint">Se esta linha ficar, o script da página não pôde iniciar: ele precisa de ' +
    'um navegador com JavaScript e WebAssembly (Chrome, Edge, Firefox ou Safari atuais). <span lang="en">If this ' +
    "line stays, the page's script could not start: it needs a browser with JavaScript and WebAssembly " +
    '(current Chrome, Edge, Firefox or Safari).</span></p>',
);
const licence = readFileSync(join(site, 'xterm', 'LICENSE'), 'utf8').replaceAll('--', '- -');
html = html.replace('<!doctype html>\n', `<!doctype html>\n<!-- xterm.js, bundled below:\n${licence}-->\n`);
writeFileSync(join(site, 'balanced-trees.html'), html);
