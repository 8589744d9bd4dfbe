// @ts-check
// The WASI calls a program makes, over a table of descriptors. Nothing here knows where input
// comes from or where output goes: each descriptor says so itself.
//
// A read that gives WAIT has the program suspended (see run_loop.js), and the same call is made
// again once the descriptor's arrival() is kept.
import { errno, fdstat, filestat, filetype, iovec } from './wasi_defs.js';

export const WAIT = Symbol('wait');

// What each descriptor of a program is. This one is of no known type and refuses to be read or
// written, as a descriptor not open for reading or writing does; an input or an output says what
// it is (`filetype`, a terminal being a character device) and gives the calls it can take.
export class Descriptor {
  constructor(type = filetype.unknown) {
    this.filetype = type;
  }

  // At most `size` bytes as a Uint8Array (empty at the end of the input), WAIT when nothing is
  // there yet, or an error number.
  /** @param {number} size @returns {Uint8Array | typeof WAIT | number} */
  read(size) {
    void size;
    return errno.badf;
  }

  // A promise kept once read has something other than WAIT to give.
  /** @returns {Promise<void>} */
  arrival() {
    return Promise.resolve();
  }

  // Takes all of `bytes`, a view of the program's memory that holds only during the call: 0 when
  // written, or an error number.
  /** @param {Uint8Array} bytes @returns {number} */
  write(bytes) {
    void bytes;
    return errno.badf;
  }
}

// What a program's exit raises, to leave the WebAssembly code at once.
export class Exit {
  constructor(status) {
    this.status = status;
  }
}

// The calls for a program named `name` with `args`, its descriptors `descriptors` (Descriptors,
// in an array by number), `memory()` its memory's buffer, and `suspension`, which a read that must wait asks to
// suspend: `suspension.resumed()` when a read or a write begins, true when the call is one the
// program was suspended in and now arrives here again; and `suspension.suspend(descriptor)` when a
// read has nothing to give, or (with null) when a slice of time is over (`suspension.due()`) at a
// read or a write. A call that resumes goes through, however long its resumption took, so that
// every slice makes progress.
export function wasiCalls({ name, args = [], descriptors, memory, suspension }) {
  // Views of the program's memory, made again only when it has grown (which detaches the old).
  let buffer = null;
  let dataView;
  let byteView;
  const refreshViews = () => {
    if (buffer !== memory()) {
      buffer = memory();
      dataView = new DataView(buffer);
      byteView = new Uint8Array(buffer);
    }
  };
  const view = () => {
    refreshViews();
    return dataView;
  };
  const bytes = () => {
    refreshViews();
    return byteView;
  };
  const encoder = new TextEncoder();
  const argv = [name, ...args].map((a) => encoder.encode(a + '\0'));

  const buffers = (at, count) =>
    Array.from({ length: count }, (_, i) => ({
      base: view().getUint32(at + iovec.size * i + iovec.base, true),
      length: view().getUint32(at + iovec.size * i + iovec.length, true),
    }));
  // A record of `size` bytes at `at`, all zeros but for the descriptor's file type.
  const describe = (fd, at, record) => {
    const descriptor = descriptors[fd];
    if (!descriptor) {
      return errno.badf;
    }
    bytes().fill(0, at, at + record.size);
    view().setUint8(at + record.filetype, descriptor.filetype);
    return errno.success;
  };

  const calls = {
    args_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, argv.length, true);
      view().setUint32(
        sizeAt,
        argv.reduce((n, a) => n + a.length, 0),
        true,
      );
      return errno.success;
    },
    args_get(pointersAt, textAt) {
      for (const [i, a] of argv.entries()) {
        view().setUint32(pointersAt + 4 * i, textAt, true);
        bytes().set(a, textAt);
        textAt += a.length;
      }
      return errno.success;
    },
    environ_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, 0, true);
      view().setUint32(sizeAt, 0, true);
      return errno.success;
    },
    environ_get: () => errno.success,
    fd_write(fd, iovs, count, writtenAt) {
      const resumed = suspension.resumed();
      const descriptor = descriptors[fd];
      if (!descriptor) {
        return errno.badf;
      }
      if (!resumed && suspension.due()) {
        suspension.suspend(null); // the write is made again, whole, once the page has had its turn
        return errno.success;
      }
      let written = 0;
      for (const { base, length } of buffers(iovs, count)) {
        const failed = descriptor.write(bytes().subarray(base, base + length));
        if (failed) {
          return failed;
        }
        written += length;
      }
      view().setUint32(writtenAt, written, true);
      return errno.success;
    },
    fd_read(fd, iovs, count, readAt) {
      const resumed = suspension.resumed();
      const descriptor = descriptors[fd];
      if (!descriptor) {
        return errno.badf;
      }
      if (!resumed && suspension.due()) {
        suspension.suspend(null);
        return errno.success;
      }
      const room = buffers(iovs, count);
      const taken = descriptor.read(room.reduce((n, b) => n + b.length, 0));
      if (taken === WAIT) {
        suspension.suspend(descriptor);
        return errno.success;
      }
      if (typeof taken === 'number') {
        return taken;
      }
      let done = 0;
      for (const { base, length } of room) {
        const part = taken.subarray(done, done + length);
        bytes().set(part, base);
        done += part.length;
      }
      view().setUint32(readAt, done, true);
      return errno.success;
    },
    fd_fdstat_get: (fd, at) => describe(fd, at, fdstat),
    fd_filestat_get: (fd, at) => describe(fd, at, filestat),
    fd_seek: () => errno.spipe,
    fd_close: () => errno.success,
    fd_prestat_get: () => errno.badf,
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  // Whatever else a program might ask of WASI, it does not have here.
  return new Proxy(calls, { get: (target, key) => target[key] ?? (() => errno.nosys) });
}
