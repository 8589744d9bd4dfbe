// The page: a console (xterm.js) that runs the program chosen, and the tree of its last listing
// drawn beside it.
import { Terminal } from './xterm/xterm.mjs';
import { runProgram } from './program.js';
import { TypedInput } from './typed_input.js';
import { ListingReader, drawTree } from './tree.js';

const fontSize = 14;
const fontFamily = 'ui-monospace, monospace';
const terminal = new Terminal({
  cols: 80, rows: 24, fontSize, fontFamily, convertEol: true, cursorBlink: true, scrollback: 100000,
});
const consoleSection = document.getElementById('console');
terminal.open(consoleSection);

// Eighty columns where they fit; on a narrow screen (a phone) as many as the width holds, so that
// the page never scrolls sideways. Longer lines wrap.
function fitColumns() {
  const context = document.createElement('canvas').getContext('2d');
  context.font = `${fontSize}px ${fontFamily}`;
  const cell = context.measureText('W').width;
  const padding = 12;
  const room = document.querySelector('main').clientWidth - padding;
  const cols = Math.max(20, Math.min(80, Math.floor(room / cell)));
  if (cols !== terminal.cols) {
    terminal.resize(cols, terminal.rows);
  }
}
fitColumns();
window.addEventListener('resize', fitColumns);
const figure = document.getElementById('tree');
const status = document.getElementById('status');
const modules = new Map();
let current = null; // the program running: its input, and what it wrote

function chosen() {
  return document.querySelector('input[name="program"]:checked').value;
}

// Compiled once a page. From the bytes rather than the stream, so that a host that serves .wasm
// files under another media type than application/wasm serves them well enough.
async function compiled(name) {
  if (!modules.has(name)) {
    modules.set(name, fetch(`${name}.wasm`).then((response) => {
      if (!response.ok) {
        throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
      }
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  }
  return modules.get(name);
}

async function start() {
  const name = chosen();
  const run = { input: new TypedInput((text) => terminal.write(text)), output: '', errors: '' };
  current = run;
  terminal.reset();
  figure.innerHTML = '<figcaption>The tree is drawn here after each listing.</figcaption>';
  delete figure.dataset.nodes;
  status.textContent = `${name}: starting`;
  const kind = name === 'balanced-tree' ? 'balanced' : 'avl';
  const listings = new ListingReader(kind, (nodes) => drawTree(figure, nodes, kind));
  const decoder = new TextDecoder();
  const program = runProgram(await compiled(name), name, [], run.input, (fd, bytes) => {
    if (current !== run) {
      return;
    }
    terminal.write(bytes);
    const text = decoder.decode(bytes, { stream: true });
    if (fd === 1) {
      run.output += text;
      listings.add(text);
    } else {
      run.errors += text;
    }
  });
  status.textContent = `${name}: running`;
  terminal.focus();
  const exitStatus = await program.finished;
  await new Promise((resolve) => terminal.write('', resolve)); // the console has shown all of it
  if (current === run) {
    listings.end();
    status.textContent = `${name}: ended with status ${exitStatus}. Restart to run it again.`;
    run.exitStatus = exitStatus;
  }
}

terminal.onData((data) => current?.input.keys(data));
document.getElementById('restart').addEventListener('click', start);
for (const radio of document.querySelectorAll('input[name="program"]')) {
  radio.addEventListener('change', start);
}

// For the page's own tests: what the program wrote, and the console's text as shown.
window.pageState = () => ({
  program: chosen(),
  output: current?.output ?? '',
  errors: current?.errors ?? '',
  exitStatus: current?.exitStatus,
  // The rows as lines: a row that continues a wrapped line joins it.
  screen: Array.from({ length: terminal.buffer.active.length }, (_, i) => terminal.buffer.active.getLine(i))
    .map((row, i) => (i > 0 && row.isWrapped ? '' : '\n') + row.translateToString(true)).join('')
    .slice(1).replace(/\n+$/, ''),
});

start();
