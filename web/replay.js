// @ts-check
// The listings a program writes when it reads an input to its end, run apart from the console and
// unseen: the steps of a session run the program again on its first keys. A run that is no longer
// wanted is stopped at its next suspension, so that it costs nothing more.
import { ListingReader } from './listing.js';
import { programs } from './programs.js';
import { runProgram } from './run_loop.js';
import { Utf8Stream } from './text_codecs.js';
import { filetype } from './wasi_defs.js';

const sliceMs = 50;

// The listings of `module` (the compiled program `name`) on `input` (bytes): a promise of a list of
// listings, which fails when the program does not end with status 0, or once `signal` (an
// AbortSignal, or none) is aborted.
export async function replay(module, name, input, signal) {
  signal?.throwIfAborted();
  const listings = [];
  const reader = new ListingReader(programs[name], (nodes) => listings.push(nodes));
  const text = new Utf8Stream();
  let at = 0;
  const read = (size) => {
    const part = input.subarray(at, at + size);
    at += part.length;
    return part;
  };
  const write = (bytes) => {
    reader.add(text.decode(bytes));
    return 0;
  };
  const descriptors = [
    { filetype: filetype.regularFile, read, arrival: () => Promise.resolve() },
    { filetype: filetype.characterDevice, write },
    { filetype: filetype.characterDevice, write: () => 0 },
  ];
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
