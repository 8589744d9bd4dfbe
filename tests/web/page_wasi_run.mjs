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
import { errno, filetype } from '../../web/wasi_defs.js';
import { WAIT } from '../../web/wasi_calls.js';
import { runProgram } from '../../web/run_loop.js';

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
function input() {
  let held = new Uint8Array(0);
  let ended = false;
  let failure = 0;
  let waitFirst = false;
  let retryLater = false;
  const fetch = (size) => {
    const room = Buffer.allocUnsafe(Math.max(size, 4096));
    try {
      const got = readSync(0, room, 0, room.length, null);
      if (got === 0) {
        ended = true;
      } else {
        held = held.length === 0 ? room.subarray(0, got) : Buffer.concat([held, room.subarray(0, got)]);
      }
    } catch (e) {
      if (e.code === 'EAGAIN') {
        retryLater = true;
      } else {
        failure = errorNumber(e);
      }
    }
  };
  return {
    filetype: kindOf(0),
    read(size) {
      if (waitFirst) {
        waitFirst = false;
        return WAIT;
      }
      if (held.length === 0 && !ended && !failure) {
        fetch(size);
      }
      if (retryLater) {
        return WAIT;
      }
      if (held.length === 0) {
        return failure || new Uint8Array(0);
      }
      let count = Math.min(size, held.length);
      if (feed === 'line') {
        const end = held.indexOf(10);
        count = Math.min(count, end < 0 ? held.length : end + 1);
      } else if (feed === 'byte') {
        count = 1;
      }
      // A view, not a copy: each fetch reads into room of its own, and the program copies it at once.
      const taken = held.subarray(0, count);
      held = held.subarray(count);
      waitFirst = feed !== 'whole';
      return taken;
    },
    arrival() {
      if (retryLater) {
        retryLater = false;
        return new Promise((resolve) => setTimeout(resolve, 5));
      }
      return nextTask();
    },
  };
}

function output(fd) {
  return {
    filetype: kindOf(fd),
    write(bytes) {
      for (let done = 0; done < bytes.length;) {
        try {
          done += writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
          if (e.code !== 'EAGAIN') {
            return errorNumber(e);
          }
        }
      }
      return 0;
    },
  };
}

const module = await WebAssembly.compile(readFileSync(program));
const sliceMs = process.env.TEST_WASM_SLICE_MS === undefined ? Infinity : Number(process.env.TEST_WASM_SLICE_MS);
const run = runProgram(module, {
  sliceMs,
  name: basename(program, '.wasm'),
  args,
  descriptors: [input(), output(1), output(2)],
});
process.exitCode = await run.finished;
