// One session at the page's console: the program chosen, compiled once a page, run with what is
// typed as its input and the console as its output; its listings read as they come; its status
// said in words, and its failures too. Nothing here touches the page: `view` shows what happens.
import { ListingReader } from './listing.js';
import { runProgram } from './run_loop.js';
import { CursorColumn, TypedInput } from './typed_input.js';
import { WAIT } from './wasi_calls.js';
import { filetype } from './wasi_defs.js';
import { wordsFor } from './words.js';

// The kind of tree a program lists: 'balanced' for balanced-tree, 'avl' for the other two.
export const kindOf = (name) => (name === 'balanced-tree' ? 'balanced' : 'avl');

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

// The bytes a program has read, kept as they come.
class ReadBytes {
  constructor() {
    this.buffer = new Uint8Array(256);
    this.length = 0;
  }

  append(bytes) {
    if (this.length + bytes.length > this.buffer.length) {
      const larger = new Uint8Array(Math.max(2 * this.buffer.length, this.length + bytes.length));
      larger.set(this.buffer.subarray(0, this.length));
      this.buffer = larger;
    }
    this.buffer.set(bytes, this.length);
    this.length += bytes.length;
  }

  bytes() {
    return this.buffer.subarray(0, this.length);
  }
}

// Input given whole (a file, a link's session), read as `program < file` reads it: a line at a
// time, so that each line is shown on the console after the prompt that asks for it. Keys are not
// taken. A line is shown as read, its controls in caret notation (^Z), carriage returns left out.
class GivenInput {
  constructor(bytes, show) {
    this.bytes = bytes;
    this.at = 0;
    this.show = show;
    this.decoder = new Utf8Stream();
  }

  take(size) {
    const lineEnd = this.bytes.indexOf(10, this.at);
    const end = Math.min(lineEnd < 0 ? this.bytes.length : lineEnd + 1, this.at + size);
    const part = this.bytes.subarray(this.at, end);
    this.at = end;
    if (part.length > 0) {
      this.show(this.decoder.decode(part).replace(/\r/g, '')
        .replace(/[\x00-\x08\x0b-\x1f\x7f]/g, (c) => `^${String.fromCharCode(c.charCodeAt(0) ^ 0x40)}`));
    }
    return part;
  }

  arrival() {
    return Promise.resolve();
  }

  keys() {}

  endInput() {
    this.at = this.bytes.length;
  }

  close() {}
}

export class Session {
  // `view` has write(text) for the console, columns() its width, listing(nodes, kind, about) for
  // each listing (see ListingReader), status(text), and started(run) for each run that begins.
  // `load(name)` gives a program's bytes; `words`, the page's words in the reader's language.
  constructor(view, load = download, words = wordsFor('en')) {
    this.view = view;
    this.load = load;
    this.words = words;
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

  // Starts `name` afresh, reading what is typed, or `given` (bytes) when given; whatever ran
  // before is dropped.
  async start(name, given = null) {
    this.run?.program?.stop();
    const cursor = new CursorColumn(this.view.columns());
    const run = {
      name, kind: kindOf(name), output: '', errors: '', exitStatus: undefined, ended: false, program: null,
      cursor, read: new ReadBytes(),
    };
    run.input = given !== null
      ? new GivenInput(given, (text) => this.written(run, text))
      : new TypedInput((text) => this.show(text), cursor);
    this.run = run;
    this.view.started?.(run);
    run.listings = new ListingReader(run.kind, (nodes, about) => this.view.listing(nodes, run.kind, about));
    const words = this.words;
    const said = (text) => {
      if (this.run === run) {
        this.view.status(text);
      }
    };
    said(words.starting(name));
    let module;
    try {
      module = await this.compiled(name);
    } catch (error) {
      this.end(run, words.notLoaded(name, error.message));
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
      filetype: given !== null ? filetype.regularFile : filetype.characterDevice,
      read: (size) => {
        const bytes = run.input.take(size);
        if (bytes === null) {
          return WAIT;
        }
        run.read.append(bytes);
        return bytes;
      },
      arrival: () => run.input.arrival(),
    };
    run.program = runProgram(module, { name, descriptors: [input, output(1), output(2)], sliceMs });
    said(words.running(name));
    let exitStatus;
    try {
      exitStatus = await run.program.finished;
    } catch (error) {
      this.end(run, words.trapped(name, error.message));
      return;
    }
    if (exitStatus !== null) {
      run.listings.end();
      run.exitStatus = exitStatus;
      this.end(run, words.ended(name, exitStatus));
    }
  }

  // The listings `name` writes when it reads `input` (bytes) to its end, run apart from the
  // console: a promise of a list of listings.
  async replay(name, input) {
    const module = await this.compiled(name);
    const listings = [];
    const reader = new ListingReader(kindOf(name), (nodes) => listings.push(nodes));
    const decoder = new TextDecoder();
    let at = 0;
    const read = (size) => {
      const part = input.subarray(at, at + size);
      at += part.length;
      return part;
    };
    const write = (bytes) => {
      reader.add(decoder.decode(bytes, { stream: true }));
      return 0;
    };
    const descriptors = [
      { filetype: filetype.regularFile, read, arrival: () => Promise.resolve() },
      { filetype: filetype.characterDevice, write },
      { filetype: filetype.characterDevice, write: () => 0 },
    ];
    const status = await runProgram(module, { name, descriptors, sliceMs: 50 }).finished;
    reader.end();
    if (status !== 0) {
      throw new Error(`${name} ended with status ${status}`);
    }
    return listings;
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
    this.end(run, this.words.interrupted(run.name, interruptedStatus));
  }
}
