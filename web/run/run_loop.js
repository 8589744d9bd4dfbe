// @ts-check
// A program run to its end. The program reads its input synchronously, as it does everywhere; the
// page cannot block while it waits for the person, so the program is built suspendable (Binaryen's
// Asyncify): a read that finds nothing unwinds the program's stack into the program's own memory,
// the loop below waits for input, then rewinds the stack and the same read goes on. The same
// suspension ends a slice of work (`sliceMs`), so that a long paste leaves the page free between
// slices. This needs nothing from the browser beyond WebAssembly: no shared memory, no special
// headers, so the page works from any static file server.
import { Exit, wasiCalls } from './wasi_calls.js';

// A promise kept in a task of its own, after whatever else is waiting (events, drawing).
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// Runs `module` (a compiled program) as `name` with `args` and `descriptors` (see wasi_calls.js).
// Returns `finished`, a promise of the exit status (null once stopped), which fails when the
// program traps; `stop()`, which drops the program at its next suspension; and `suspensions()`,
// how many times it was suspended so far (for a slice's end or for input).
/** @param {WebAssembly.Module} module */
export function runProgram(module, { name, args = [], descriptors, sliceMs = Infinity }) {
  /** @type {{ exports: any }} */
  let instance;
  let state = 'running'; // 'running', 'unwinding' (suspending), 'suspended', 'rewinding', 'stopped'
  let waitsFor = null; // the descriptor whose input is awaited, or null to wait for the next task only
  let sliceStart = 0;
  let stopAsked = false;
  let wakeToStop = null; // ends the present suspension, when the program is stopped during it
  let suspensions = 0;

  const suspension = {
    resumed() {
      if (state !== 'rewinding') {
        return false;
      }
      instance.exports.asyncify_stop_rewind();
      state = 'running';
      return true;
    },
    due: () => performance.now() - sliceStart > sliceMs,
    suspend(descriptor) {
      // The first two words of the saved stack's room say where its free part begins and ends.
      const data = instance.exports.suspended_stack();
      const view = new DataView(instance.exports.memory.buffer);
      view.setUint32(data, data + 8, true);
      view.setUint32(data + 4, data + instance.exports.suspended_stack_size(), true);
      instance.exports.asyncify_start_unwind(data);
      state = 'unwinding';
      waitsFor = descriptor;
    },
  };
  const imports = {
    wasi_snapshot_preview1: wasiCalls({
      name,
      args,
      descriptors,
      memory: () => instance.exports.memory.buffer,
      suspension,
    }),
  };

  const finished = (async () => {
    instance = await WebAssembly.instantiate(module, imports);
    for (;;) {
      sliceStart = performance.now();
      try {
        instance.exports._start();
      } catch (e) {
        state = 'stopped';
        if (e instanceof Exit) {
          return e.status;
        }
        throw e;
      }
      if (state !== 'unwinding') {
        state = 'stopped';
        return 0;
      }
      instance.exports.asyncify_stop_unwind();
      state = 'suspended';
      suspensions++;
      // Nothing is left waiting from one suspension to the next: a program suspended a million
      // times holds no more than one suspended once.
      await new Promise((resolve) => {
        wakeToStop = resolve;
        (waitsFor ? waitsFor.arrival() : nextTask()).then(resolve);
      });
      wakeToStop = null;
      if (stopAsked) {
        state = 'stopped';
        return null;
      }
      state = 'rewinding';
      instance.exports.asyncify_start_rewind(instance.exports.suspended_stack());
    }
  })();
  const stop = () => {
    stopAsked = true;
    wakeToStop?.();
  };
  // The program's own memory, in bytes: its heap grows with its tree, and never shrinks.
  const memoryBytes = () => instance?.exports.memory.buffer.byteLength ?? 0;
  return { finished, stop, memoryBytes, suspensions: () => suspensions };
}
