// Runs a WebAssembly program of ours through the page's own WASI calls and run loop, under Node,
// with this process's standard input, output and error, and ends with the program's exit status,
// as the native program would:
//
//   TEST_WASM_FEED=line node tests/web/page_wasi_run.mjs PROGRAM.wasm [ARGUMENT ...]
//
// TEST_WASM_FEED says how the input reaches the program: `whole` (all that a read asks for, the
// default), `line` (a line a read) or `byte` (a byte a read). With `line` and `byte` every read
// first suspends the program and waits for the next task, as a read waits for the person in the
// page. TEST_WASM_SLICE_MS, when set, is the longest the program runs before it is suspended for
// the next task, as in the page; 0 suspends it at every read and every write.
import { fstatSync, readFileSync, readSync, writeSync } from 'node:fs';
import { isatty } from 'node:tty';
import { basename } from 'node:path';
import { errno, filetype } from '../../web/run/wasi_defs.js';
import { Descriptor, WAIT } from '../../web/run/wasi_calls.js';
import { runProgram } from '../../web/run/run_loop.js';

const [program, ...args] = process.argv.slice(2);
const feed = process.env.TEST_WASM_FEED ?? 'whole';
if (!['whole', 'line', 'byte'].includes(feed)) {
  throw new Error(`TEST_WASM_FEED: ${feed} is none of whole, line, byte`);
}

function kindOf(fd) {
  const about = fstatSync(fd);
  if (isatty(fd)) {
    return filetype.characterDevice;
  }
  if (about.isFile()) {
    return filetype.regularFile;
  }
  return about.isDirectory() ? filetype.directory : filetype.unknown;
}

const errorNumber = (e) => ({ EISDIR: errno.isdir, ENOSPC: errno.nospc, EPIPE: errno.pipe })[e.code] ?? errno.io;
const nextTask = () => new Promise((resolve) => setImmediate(resolve));

// Standard input, as the feed gives it.
class Input extends Descriptor {
  constructor() {
    super(kindOf(0));
    this.held = new Uint8Array(0);
    this.ended = false;
    this.failure = 0;
    this.waitFirst = false;
    this.retryLater = false;
  }

  fetch(size) {
    const room = Buffer.allocUnsafe(Math.max(size, 4096));
    try {
      const got = readSync(0, room, 0, room.length, null);
      if (got === 0) {
        this.ended = true;
      } else {
        const fresh = room.subarray(0, got);
        this.held = this.held.length === 0 ? fresh : Buffer.concat([this.held, fresh]);
      }
    } catch (e) {
      if (e.code === 'EAGAIN') {
        this.retryLater = true;
      } else {
        this.failure = errorNumber(e);
      }
    }
  }

  read(size) {
    if (this.waitFirst) {
      this.waitFirst = false;
      return WAIT;
    }
    if (this.held.length === 0 && !this.ended && !this.failure) {
      this.fetch(size);
    }
    if (this.retryLater) {
      return WAIT;
    }
    if (this.held.length === 0) {
      return this.failure || new Uint8Array(0);
    }
    let count = Math.min(size, this.held.length);
    if (feed === 'line') {
      const end = this.held.indexOf(10);
      count = Math.min(count, end < 0 ? this.held.length : end + 1);
    } else if (feed === 'byte') {
      count = 1;
    }
    // A view, not a copy: each fetch reads into room of its own, and the program copies it at once.
    const taken = this.held.subarray(0, count);
    this.held = this.held.subarray(count);
    this.waitFirst = feed !== 'whole';
    return taken;
  }

  arrival() {
    if (this.retryLater) {
      this.retryLater = false;
      return new Promise((resolve) => setTimeout(resolve, 5));
    }
    return nextTask();
  }
}

class Output extends Descriptor {
  constructor(fd) {
    super(kindOf(fd));
    this.fd = fd;
  }

  write(bytes) {
    for (let done = 0; done < bytes.length;) {
      try {
        done += writeSync(this.fd, bytes, done, bytes.length - done);
      } catch (e) {
        if (e.code !== 'EAGAIN') {
          return errorNumber(e);
        }
      }
    }
    return 0;
  }
}

const module = await WebAssembly.compile(readFileSync(program));
const sliceMs = process.env.TEST_WASM_SLICE_MS === undefined ? Infinity : Number(process.env.TEST_WASM_SLICE_MS);
const run = runProgram(module, {
  sliceMs,
  name: basename(program, '.wasm'),
  args,
  descriptors: [new Input(), new Output(1), new Output(2)],
});
process.exitCode = await run.finished;
