// A teacher's folder of outputs held against the program's own, under Node, with the page's
// programs and modules:
//
//   node build/web/compare.mjs PROGRAM INPUT OUTPUT... [--csv]
//
// runs PROGRAM (avl-count, avl-insert-remove or balanced-tree) on INPUT as a file, as
// `programa < caso.txt > saida.txt` does, and says for each OUTPUT, a line each, whether it is
// identical or where it first differs and what that means; --csv writes the same as a table.
// Status 0 when every output is identical, 1 when one differs, 2 for a usage error (a file that
// cannot be read, a program unknown) or a write that fails. Words in English when the locale
// (LC_ALL, LC_MESSAGES or LANG) is English, else in Portuguese. The outputs are read one at a time,
// so that a class's folder costs the memory of one output; a reader that stops reading (| head)
// ends the command quietly.
import { accessSync, closeSync, constants, fstatSync, openSync, readFileSync, readSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { compareOutputs, csvRow, sayComparison, tableRow } from './compare/compare.js';
import { programs } from './dialogue/programs.js';
import { outputOf } from './run/replay.js';
import { wordsFor } from './words.js';

const words = wordsFor(process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || '');
const w = words.compare;
const args = process.argv.slice(2);
const csv = args.includes('--csv');
const [program, inputFile, ...outputs] = args.filter((a) => a !== '--csv');

function fail(message) {
  process.stderr.write(`${message}\n`);
  process.exit(2);
}

function read(file) {
  try {
    const bytes = readFileSync(file);
    return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length);
  } catch (error) {
    return fail(w.unreadable(file, error.code ?? error.message));
  }
}

// An output's bytes, read into one room used again for each, so that the memory a folder costs
// is that of its largest output. A file of no size given (a pipe) is read as a whole.
let room = new Uint8Array(0);
function readOutput(file) {
  let fd;
  try {
    fd = openSync(file, 'r');
    const { size } = fstatSync(fd);
    if (size === 0) {
      return read(file);
    }
    if (room.length < size) {
      room = new Uint8Array(size);
    }
    let got = 0;
    for (let n = 1; got < size && n > 0; got += n) {
      n = readSync(fd, room, got, size - got, null);
    }
    return room.subarray(0, got);
  } catch (error) {
    return fail(w.unreadable(file, error.code ?? error.message));
  } finally {
    if (fd !== undefined) {
      closeSync(fd);
    }
  }
}

if (!program || !inputFile || outputs.length === 0) {
  fail(w.usage);
}
if (!Object.hasOwn(programs, program)) {
  fail(w.unknownProgram(program, Object.keys(programs)));
}
const input = read(inputFile);
// Every output there to be read before any is compared: a name mistyped is said at once.
for (const file of outputs) {
  try {
    accessSync(file, constants.R_OK);
  } catch (error) {
    fail(w.unreadable(file, error.code ?? error.message));
  }
}
const module = await WebAssembly.compile(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), `${program}.wasm`)),
);
const ours = await outputOf(module, program, input);
if (ours.status !== 0 || ours.errors !== '') {
  // An input the program itself rejects: said as it says it; the outputs are still held against it.
  process.stderr.write(`${w.programSays(program, ours.status, ours.errors)}\n`);
}

let differs = 0;
process.stdout.on('error', (error) => {
  if (error.code === 'EPIPE') {
    process.exit(differs > 0 ? 1 : 0);
  }
  process.stderr.write(`${w.unwritable(error.code ?? error.message)}\n`);
  process.exit(2);
});
if (csv) {
  process.stdout.write(csvRow(w.csvHeader));
}
for (const file of outputs) {
  const result = compareOutputs(ours.output, readOutput(file), programs[program], input);
  const said = sayComparison(result, words);
  differs += result.identical ? 0 : 1;
  if (csv) {
    process.stdout.write(csvRow(tableRow(file, result, said, words)));
  } else {
    process.stdout.write(`${file}: ${said.long}\n`);
  }
}
process.exitCode = differs > 0 ? 1 : 0;
