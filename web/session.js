// One session at the page's console: the program chosen, compiled once a page, run with what is
// typed as its input and the console as its output; its listings read as they come; its status
// said in words, and its failures too. Nothing here touches the page: `view` shows what happens.
import { ListingReader } from './listing.js';
import { runProgram } from './run_loop.js';
import { CursorColumn, TypedInput } from './typed_input.js';
import { WAIT } from './wasi_calls.js';
import { filetype } from './wasi_defs.js';

export const interruptedStatus = 130; // what a shell reports for a program ended by Ctrl-C
const sliceMs = 20; // the longest stretch a program runs before the page has its turn
const consolePiece = 16 * 1024;

// The program's bytes from the page's folder, compiled from the bytes rather than the stream, so
// that a host that serves .wasm files under another media type serves them well enough.
async function download(name) {
  const response = await fetch(`${name}.wasm`);
  if (!response.ok) {
    throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`.trim());
  }
  return response.arrayBuffer();
}

// UTF-8 text as it comes, in pieces that may cut a character. A prompt is a short piece of plain
// ASCII, read here without the decoder's fixed cost, which a paste of many lines pays once a line.
class Utf8Stream {
  constructor() {
    this.decoder = new TextDecoder();
    this.clean = true; // the decoder holds no part of a character
  }

  decode(bytes) {
    if (this.clean && bytes.length <= 256 && bytes.every((b) => b < 0x80)) {
      return String.fromCharCode(...bytes);
    }
    this.clean = bytes.length === 0 || bytes[bytes.length - 1] < 0x80;
    return this.decoder.decode(bytes, { stream: true });
  }
}

export class Session {
  // `view` has write(text) for the console, columns() its width, listing(nodes, kind) for each
  // listing and status(text). `load(name)` gives a program's bytes.
  constructor(view, load = download) {
    this.view = view;
    this.load = load;
    this.modules = new Map();
    this.run = null;
    this.batch = '';
  }

  // Compiled once a page; a failure is not kept, so that trying again downloads again.
  compiled(name) {
    if (!this.modules.has(name)) {
      const module = this.load(name).then((bytes) => WebAssembly.compile(bytes));
      module.catch(() => this.modules.delete(name));
      this.modules.set(name, module);
    }
    return this.modules.get(name);
  }

  // What the console shows, gathered while the program runs and handed over once it pauses, so that
  // a paste of many lines costs the console a few writes, not one a line.
  show(text) {
    if (this.batch === '') {
      queueMicrotask(() => {
        const batch = this.batch;
        this.batch = '';
        // In pieces, which the console takes one at a time between the page's other work.
        for (let at = 0; at < batch.length; at += consolePiece) {
          this.view.write(batch.slice(at, at + consolePiece));
        }
      });
    }
    this.batch += text;
  }

  // What the program (or the page on its behalf) writes on the console, where the cursor follows it.
  // The echo of the keys is shown by the typed input, which follows the cursor itself.
  written(run, text) {
    run.cursor.advance(text);
    this.show(text);
  }

  // The console's width has changed.
  resized(columns) {
    if (this.run) {
      this.run.cursor.columns = columns;
    }
  }

  // Starts `name` afresh; whatever ran before is dropped.
  async start(name) {
    this.run?.program?.stop();
    const cursor = new CursorColumn(this.view.columns());
    const run = {
      name, output: '', errors: '', exitStatus: undefined, ended: false, program: null, cursor,
      input: new TypedInput((text) => this.show(text), cursor),
    };
    this.run = run;
    const kind = name === 'balanced-tree' ? 'balanced' : 'avl';
    run.listings = new ListingReader(kind, (nodes) => this.view.listing(nodes, kind));
    const said = (text) => {
      if (this.run === run) {
        this.view.status(text);
      }
    };
    said(`${name}: starting`);
    let module;
    try {
      module = await this.compiled(name);
    } catch (error) {
      this.end(run, `${name} could not be loaded (${error.message}). Restart tries again.`);
      return;
    }
    if (this.run !== run) {
      return;
    }
    const decoders = [null, new Utf8Stream(), new Utf8Stream()];
    const output = (fd) => ({
      filetype: filetype.characterDevice,
      write: (bytes) => {
        if (this.run === run) {
          const text = decoders[fd].decode(bytes);
          this.written(run, text);
          if (fd === 1) {
            run.output += text;
            run.listings.add(text);
          } else {
            run.errors += text;
          }
        }
        return 0;
      },
    });
    const input = {
      filetype: filetype.characterDevice,
      read: (size) => run.input.take(size) ?? WAIT,
      arrival: () => run.input.arrival(),
    };
    run.program = runProgram(module, { name, descriptors: [input, output(1), output(2)], sliceMs });
    said(`${name}: running`);
    let exitStatus;
    try {
      exitStatus = await run.program.finished;
    } catch (error) {
      this.end(run, `${name} stopped on an error in the program (${error.message}). Restart runs it again.`);
      return;
    }
    if (exitStatus !== null) {
      run.listings.end();
      run.exitStatus = exitStatus;
      this.end(run, `${name} ended with status ${exitStatus}. Enter or Restart runs it again.`);
    }
  }

  // The run is over: no more input is taken, and how it ended is said in the status and on the
  // console.
  end(run, words) {
    if (this.run !== run) {
      return;
    }
    run.ended = true;
    run.input.close();
    this.show(`${run.cursor.column > 0 || run.cursor.full ? '\r\n' : ''}\x1b[2m[${words}]\x1b[0m\r\n`);
    this.view.status(words);
  }

  // Keys typed or pasted at the console. Ctrl-C interrupts the program, as at a terminal: the keys
  // before it are dropped with the line being typed. After the end, Enter runs the program again.
  keys(data) {
    const run = this.run;
    if (!run) {
      return;
    }
    if (run.ended) {
      if (/[\r\n]/.test(data)) {
        this.start(run.name);
      }
      return;
    }
    if (data.includes('\x03')) {
      this.interrupt();
      return;
    }
    run.input.keys(data);
  }

  endInput() {
    if (this.run && !this.run.ended) {
      this.run.input.endInput();
    }
  }

  interrupt() {
    const run = this.run;
    if (!run || run.ended) {
      return;
    }
    run.program?.stop();
    run.exitStatus = interruptedStatus;
    this.written(run, '^C');
    this.end(run, `${run.name} interrupted by Ctrl-C: status ${interruptedStatus}. Enter or Restart runs it again.`);
  }
}
