// @ts-check
// The listings a program writes when it reads an input to its end, run apart from the console and
// unseen: the steps of a session run the program again on its first keys. A run that is no longer
// wanted is stopped at its next suspension, so that it costs nothing more.
import { ListingReader } from '../dialogue/listing.js';
import { programs } from '../dialogue/programs.js';
import { runProgram } from './run_loop.js';
import { Utf8Stream } from './text_codecs.js';
import { Descriptor } from './wasi_calls.js';
import { filetype } from './wasi_defs.js';

const sliceMs = 50;

// The listings of `module` (the compiled program `name`) on `input` (bytes): a promise of a list of
// listings, which fails when the program does not end with status 0, or once `signal` (an
// AbortSignal, or none) is aborted.
export async function replay(module, name, input, signal) {
  signal?.throwIfAborted();
  const listings = [];
  const reader = new ListingReader(programs[name], (nodes) => listings.push(nodes));
  const descriptors = [new BytesInput(input), new ListingOutput(reader), new Discarded()];
  const run = runProgram(module, { name, descriptors, sliceMs });
  const stop = () => run.stop();
  signal?.addEventListener('abort', stop);
  try {
    const status = await run.finished;
    signal?.throwIfAborted();
    if (status !== 0) {
      throw new Error(`${name} ended with status ${status}`);
    }
  } finally {
    signal?.removeEventListener('abort', stop);
  }
  reader.end();
  return listings;
}

// The input that makes a program list the tree after its first `k` keys: the count k, then the
// first k key lines of `given` (the bytes the program read: the count line, then the keys), each
// exactly as it was read.
export function inputForKeys(given, k) {
  let end = given.indexOf(10);
  if (end < 0) {
    return new TextEncoder().encode(`${k}\n`);
  }
  const from = end + 1;
  for (let line = 0; line < k && end >= 0; line++) {
    end = given.indexOf(10, end + 1);
  }
  const keys = given.subarray(from, end < 0 ? given.length : end + 1);
  const count = new TextEncoder().encode(`${k}\n`);
  const input = new Uint8Array(count.length + keys.length);
  input.set(count);
  input.set(keys, count.length);
  return input;
}

// The tree that `module` (the compiled program `name`) lists after the first `k` keys of `given`
// (see inputForKeys): a promise, stopped as replay is.
export async function treeAfterKeys(module, name, given, k, signal) {
  if (k === 0) {
    return [];
  }
  const [tree] = await replay(module, name, inputForKeys(given, k), signal);
  return tree ?? [];
}

// All that `module` (the compiled program `name`) writes when it reads `input` (bytes) to its end, as
// `program < file > output 2> errors`: a promise of { status, output (bytes), errors (text) }.
export async function outputOf(module, name, input) {
  const output = new Collected();
  const errors = new Collected();
  const run = runProgram(module, { name, descriptors: [new BytesInput(input), output, errors], sliceMs });
  const status = await run.finished;
  return { status, output: output.bytes(), errors: new TextDecoder().decode(errors.bytes()) };
}

// What a program writes, kept: a file it writes to.
class Collected extends Descriptor {
  constructor() {
    super(filetype.regularFile);
    this.parts = [];
    this.length = 0;
  }

  write(bytes) {
    this.parts.push(bytes.slice());
    this.length += bytes.length;
    return 0;
  }

  bytes() {
    const all = new Uint8Array(this.length);
    let at = 0;
    for (const part of this.parts) {
      all.set(part, at);
      at += part.length;
    }
    return all;
  }
}

// The input, as a file of `bytes`.
class BytesInput extends Descriptor {
  constructor(bytes) {
    super(filetype.regularFile);
    this.bytes = bytes;
    this.at = 0;
  }

  read(size) {
    const part = this.bytes.subarray(this.at, this.at + size);
    this.at += part.length;
    return part;
  }
}

class ListingOutput extends Descriptor {
  constructor(reader) {
    super(filetype.characterDevice);
    this.reader = reader;
    this.text = new Utf8Stream();
  }

  write(bytes) {
    this.reader.add(this.text.decode(bytes));
    return 0;
  }
}

// What the program says on its standard error is not wanted here: its status says enough.
class Discarded extends Descriptor {
  constructor() {
    super(filetype.characterDevice);
  }

  write() {
    return 0;
  }
}
