// One of the programs, built for WASI, run in the page. The program reads its input synchronously,
// as it does everywhere; the page cannot block while it waits for the person, so the program is
// built suspendable (Binaryen's Asyncify): a read that finds no input unwinds the program's stack
// into its own memory, the page waits for a line, then rewinds the stack and the read goes on.
// This needs nothing from the browser beyond WebAssembly itself: no shared memory, no special
// headers, so the page works from any static file server.

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const ERRNO_SPIPE = 70;
const FILETYPE_CHARACTER_DEVICE = 2;

// What a program's exit raises, to leave the WebAssembly code at once.
class Exit {
  constructor(status) {
    this.status = status;
  }
}

// Runs `module` (a compiled program) with `args` after its name. `input` gives what is typed:
// `input.take(size)` returns the bytes waiting (at most `size`), an empty array at the end of the
// input, or null when nothing is there yet; `input.arrival()` is a promise kept when there is
// something to take. `output(fd, bytes)` receives what the program writes on standard output (1)
// and standard error (2). Returns `finished`, a promise of the exit status, and `waiting()`, true
// while the program waits for input. Standard input and output are the page's console, a
// terminal. A program left waiting (when the page starts another) is simply dropped.
export function runProgram(module, name, args, input, output) {
  let instance;
  let state = 'running'; // 'running', 'unwinding' (suspending), 'waiting', 'rewinding', 'stopped'

  const memory = () => new DataView(instance.exports.memory.buffer);
  const bytes = () => new Uint8Array(instance.exports.memory.buffer);
  const encoder = new TextEncoder();
  const argv = [name, ...args].map((a) => encoder.encode(a + '\0'));
  // The buffers a read or a write names: each an address and a length in the program's memory.
  const buffers = (iovs, count) => Array.from({ length: count }, (_, i) => ({
    base: memory().getUint32(iovs + 8 * i, true),
    length: memory().getUint32(iovs + 8 * i + 4, true),
  }));
  // The console (descriptors 0 to 2) in a WASI record of `size` bytes at `at`: all zeros, but for
  // its file type, a character device that cannot seek, which is what isatty asks.
  const describeConsole = (fd, at, size, typeAt) => {
    if (fd > 2) {
      return ERRNO_BADF;
    }
    bytes().fill(0, at, at + size);
    memory().setUint8(at + typeAt, FILETYPE_CHARACTER_DEVICE);
    return ERRNO_SUCCESS;
  };

  const wasi = {
    args_sizes_get(countPtr, sizePtr) {
      memory().setUint32(countPtr, argv.length, true);
      memory().setUint32(sizePtr, argv.reduce((n, a) => n + a.length, 0), true);
      return ERRNO_SUCCESS;
    },
    args_get(argvPtr, bufPtr) {
      for (const [i, a] of argv.entries()) {
        memory().setUint32(argvPtr + 4 * i, bufPtr, true);
        bytes().set(a, bufPtr);
        bufPtr += a.length;
      }
      return ERRNO_SUCCESS;
    },
    environ_sizes_get(countPtr, sizePtr) {
      memory().setUint32(countPtr, 0, true);
      memory().setUint32(sizePtr, 0, true);
      return ERRNO_SUCCESS;
    },
    environ_get() {
      return ERRNO_SUCCESS;
    },
    fd_write(fd, iovs, iovsLen, writtenPtr) {
      if (fd !== 1 && fd !== 2) {
        return ERRNO_BADF;
      }
      let written = 0;
      for (const { base, length } of buffers(iovs, iovsLen)) {
        output(fd, bytes().slice(base, base + length));
        written += length;
      }
      memory().setUint32(writtenPtr, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read(fd, iovs, iovsLen, readPtr) {
      if (fd !== 0) {
        return ERRNO_BADF;
      }
      if (state === 'rewinding') {
        instance.exports.asyncify_stop_rewind();
        state = 'running';
      }
      const room = buffers(iovs, iovsLen);
      const taken = input.take(room.reduce((n, b) => n + b.length, 0));
      if (taken === null) {
        // Nothing typed yet: suspend here, and come back to this very call once there is.
        const data = instance.exports.suspended_stack();
        memory().setUint32(data, data + 8, true);
        memory().setUint32(data + 4, data + instance.exports.suspended_stack_size(), true);
        instance.exports.asyncify_start_unwind(data);
        state = 'unwinding';
        return ERRNO_SUCCESS;
      }
      let done = 0;
      for (const { base, length } of room) {
        const part = taken.subarray(done, done + length);
        bytes().set(part, base);
        done += part.length;
      }
      memory().setUint32(readPtr, done, true);
      return ERRNO_SUCCESS;
    },
    fd_fdstat_get: (fd, statPtr) => describeConsole(fd, statPtr, 24, 0),
    fd_filestat_get: (fd, statPtr) => describeConsole(fd, statPtr, 64, 16),
    fd_seek() {
      return ERRNO_SPIPE;
    },
    fd_close() {
      return ERRNO_SUCCESS;
    },
    fd_prestat_get() {
      return ERRNO_BADF;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  const imports = { wasi_snapshot_preview1: new Proxy(wasi, {
    // Whatever else a program might ask of WASI, it does not have here.
    get: (target, key) => target[key] ?? (() => ERRNO_NOSYS),
  }) };

  const finished = (async () => {
    instance = await WebAssembly.instantiate(module, imports);
    for (;;) {
      try {
        instance.exports._start();
      } catch (e) {
        if (e instanceof Exit) {
          state = 'stopped';
          return e.status;
        }
        state = 'stopped';
        throw e;
      }
      if (state !== 'unwinding') {
        state = 'stopped';
        return 0;
      }
      instance.exports.asyncify_stop_unwind();
      state = 'waiting';
      await input.arrival();
      state = 'rewinding';
      instance.exports.asyncify_start_rewind(instance.exports.suspended_stack());
    }
  })();
  return { finished, waiting: () => state === 'waiting' };
}
