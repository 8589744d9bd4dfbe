// @ts-check
// A student's program run on one input, as `programa < caso.txt` runs it: the executable itself,
// never through a shell, its standard input the case's file, its output and errors captured, in
// the sandbox (sandbox.mjs) or, where told, without one. The run ends at its time limit whatever
// holds its pipes (a child left in a session of its own), and when it writes more than its
// output limit; every process it started ends with it (in the sandbox, its namespace goes). Each
// run under way is known, so that the grader, stopped, ends them all (endAllRuns).
import { spawn } from 'node:child_process';
import { closeSync, openSync } from 'node:fs';
import { constants } from 'node:os';

const mostErrors = 64 * 1024;
// After the program is gone, how long what it left may hold its pipes before they are closed.
const pipesGrace = 200;

const running = new Set();

// Ends every run under way at once (their process groups; a sandbox's whole namespace with it).
export function endAllRuns() {
  for (const child of running) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
  }
}

// A status above 128 from the sandbox is a signal, as a shell reports one.
const signalOf = (status) => Object.entries(constants.signals).find(([, n]) => n === status - 128)?.[0] ?? null;

// Runs `executable` on the file `inputFile` as `how` (sandbox.mjs: a sandbox's or the plain
// `run`) starts it, under `limits` (processor seconds, memory and file megabytes). Gives {
// status, signal, output (bytes), errors (text), timedOut, tooMuch, failed (why it could not
// start, or null) }.
export function runStudent(how, executable, inputFile, { timeLimitMs, outputLimit, limits }) {
  const { command, args, cwd, env, uid, gid, sandboxed, done, program } = how.run(executable, limits);
  const input = openSync(inputFile, 'r');
  const code = program ? openSync(program, 'r') : null;
  return new Promise((resolve) => {
    const chunks = [];
    let length = 0;
    let errors = '';
    let timedOut = false;
    let tooMuch = false;
    let failed = null;
    let settled = false;
    const child = spawn(command, args, {
      cwd,
      stdio: code === null ? [input, 'pipe', 'pipe'] : [input, 'pipe', 'pipe', code],
      detached: true,
      env,
      ...(uid === undefined ? {} : { uid, gid }),
    });
    closeSync(input);
    if (code !== null) {
      closeSync(code);
    }
    running.add(child);
    const end = () => {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // already gone
      }
    };
    const finish = (status, signal) => {
      if (settled) {
        return;
      }
      settled = true;
      clearTimeout(timer);
      clearTimeout(grace);
      running.delete(child);
      end();
      done?.();
      child.stdout?.destroy();
      child.stderr?.destroy();
      const output = new Uint8Array(Buffer.concat(chunks, length));
      const mapped = sandboxed && signal === null && status !== null && status > 128 ? signalOf(status) : null;
      resolve({
        status: mapped ? null : status,
        signal: mapped ?? signal,
        output,
        errors,
        timedOut,
        tooMuch,
        failed,
      });
    };
    let grace = undefined;
    const timer = setTimeout(() => {
      timedOut = true;
      end();
      // Ended, whatever still holds its pipes.
      grace = setTimeout(() => finish(null, 'SIGKILL'), pipesGrace);
    }, timeLimitMs);
    child.stdout?.on('data', (chunk) => {
      if (tooMuch) {
        return;
      }
      if (length + chunk.length > outputLimit) {
        chunks.push(chunk.subarray(0, outputLimit - length));
        length = outputLimit;
        tooMuch = true;
        end();
        return;
      }
      chunks.push(chunk);
      length += chunk.length;
    });
    child.stderr?.on('data', (chunk) => {
      if (errors.length < mostErrors) {
        errors += chunk.toString('utf8').slice(0, mostErrors - errors.length);
      }
    });
    child.on('error', (error) => {
      failed = error.code ?? error.message;
      finish(null, null);
    });
    // The program gone: what it left in its group ends too, and its pipes are read to their end,
    // or closed after a moment if something it left outside the group holds them.
    child.on('exit', (status, signal) => {
      end();
      clearTimeout(grace);
      grace = setTimeout(() => finish(status, signal), pipesGrace);
      child.on('close', () => finish(status, signal));
    });
  });
}
