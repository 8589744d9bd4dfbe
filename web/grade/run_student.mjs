// @ts-check
// A student's program run on one input, as `programa < caso.txt` runs it: the executable itself,
// never through a shell, its standard input the case's file, its output and errors captured, in a
// new empty working folder. It runs with the teacher's rights: this is no sandbox. What bounds it:
// a time limit (its whole process group ended at the limit), a limit on its output (ended when it
// writes more), and where the system has prlimit (Linux's resource limits), a limit on its
// processor time and no core file.
import { spawn } from 'node:child_process';
import { accessSync, closeSync, constants, mkdtempSync, openSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const prlimit = ['/usr/bin/prlimit', '/bin/prlimit'].find((path) => {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
});

const mostErrors = 64 * 1024;

// Runs `program` (a path) on the file `inputFile`. Gives { status, signal, output (bytes), errors
// (text), timedOut, tooMuch, failed (why it could not start, or null) }.
export function runStudent(program, inputFile, { timeLimitMs, outputLimit }) {
  const folder = mkdtempSync(join(tmpdir(), 'grade-run-'));
  const input = openSync(inputFile, 'r');
  const seconds = Math.ceil(timeLimitMs / 1000) + 1;
  const [command, args] = prlimit ? [prlimit, [`--cpu=${seconds}`, '--core=0', '--', program]] : [program, []];
  return new Promise((resolve) => {
    const chunks = [];
    let length = 0;
    let errors = '';
    let timedOut = false;
    let tooMuch = false;
    let failed = null;
    const child = spawn(command, args, { cwd: folder, stdio: [input, 'pipe', 'pipe'], detached: true });
    closeSync(input);
    const end = () => {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // already gone
      }
    };
    const timer = setTimeout(() => {
      timedOut = true;
      end();
    }, timeLimitMs);
    child.stdout.on('data', (chunk) => {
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
    child.stderr.on('data', (chunk) => {
      if (errors.length < mostErrors) {
        errors += chunk.toString('utf8').slice(0, mostErrors - errors.length);
      }
    });
    child.on('error', (error) => {
      failed = error.code ?? error.message;
    });
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      // What it left behind in the group, ended too.
      end();
      rmSync(folder, { recursive: true, force: true });
      const output = new Uint8Array(Buffer.concat(chunks, length));
      resolve({ status, signal, output, errors, timedOut, tooMuch, failed });
    });
  });
}
