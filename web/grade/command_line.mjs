// @ts-check
// The grader's command line read: its flags and their values, the program and the students, each
// student's executable checked (a file that can be run, and not one given twice). A mistake is
// thrown as a UsageError, its sentence in the grader's words.
import { accessSync, constants, statSync } from 'node:fs';
import { resolve } from 'node:path';
import { programs } from '../dialogue/programs.js';
import { vplDefaultTime } from './vpl.mjs';

export class UsageError extends Error {}

// `args` (the command line after the script) read with `w` (words.grade): { options, program,
// named (the students as given), students (their whole paths) }.
export function readCommandLine(args, w) {
  const fail = (message) => {
    throw new UsageError(message);
  };
  // The command line: flags with their values, then the program and the students.
  const options = {
    out: null,
    cases: 100,
    seed: null,
    timeLimit: 3,
    memoryLimit: 1024,
    searchTime: 1,
    searchSize: Infinity,
    csv: false,
    vpl: false,
    exportVpl: null,
    vplTime: vplDefaultTime,
    sandbox: true,
    report: null,
    page: null,
  };
  const given = [];
  for (let i = 0; i < args.length; i++) {
    const arg = args[i];
    const value = () => {
      if (i + 1 >= args.length) {
        fail(w.usage);
      }
      return args[++i];
    };
    const number = (text, least) => {
      const n = Number(text);
      return Number.isFinite(n) && n >= least ? n : fail(w.badNumber(arg, text));
    };
    if (arg === '--out') {
      options.out = value();
    } else if (arg === '--cases') {
      options.cases = Math.floor(number(value(), 1));
    } else if (arg === '--seed') {
      options.seed = Math.floor(number(value(), 0));
    } else if (arg === '--time-limit') {
      options.timeLimit = number(value(), 0.1);
    } else if (arg === '--search-time') {
      options.searchTime = number(value(), 0);
    } else if (arg === '--search-size') {
      options.searchSize = Math.floor(number(value(), 0));
    } else if (arg === '--memory-limit') {
      options.memoryLimit = Math.floor(number(value(), 16));
    } else if (arg === '--csv') {
      options.csv = true;
    } else if (arg === '--vpl') {
      options.vpl = true;
    } else if (arg === '--export-vpl-cases') {
      options.exportVpl = Math.floor(number(value(), 1));
    } else if (arg === '--vpl-time') {
      options.vplTime = number(value(), 1);
    } else if (arg === '--no-sandbox') {
      options.sandbox = false;
    } else if (arg === '--report') {
      options.report = value();
    } else if (arg === '--page') {
      // An address on the web or a path: the report's links open it, and nothing else (a
      // javascript: address in a page handed to students would run in their browsers).
      options.page = value();
      if (!/^(https?:\/\/[^\s#]+|[^:\s#]+)$/i.test(options.page)) {
        fail(w.badPage(options.page));
      }
    } else if (arg.startsWith('--')) {
      fail(w.usage);
    } else {
      given.push(arg);
    }
  }
  // Each student's program by its whole path: a path relative to here names nothing where it runs.
  const [program, ...named] = given;
  const students = named.map((student) => resolve(student));
  if (!program || (students.length === 0 && options.exportVpl === null)) {
    fail(w.usage);
  }
  if (!Object.hasOwn(programs, program)) {
    fail(w.unknownProgram(program, Object.keys(programs)));
  }
  // VPL grades one submission at a time.
  if (options.vpl && students.length !== 1) {
    fail(w.vplOne(students.length));
  }
  const files = new Map();
  for (const [i, student] of students.entries()) {
    let stat = null;
    try {
      stat = statSync(student);
      accessSync(student, constants.X_OK);
    } catch {
      stat = null;
    }
    if (!stat?.isFile()) {
      fail(w.notExecutable(named[i]));
    }
    const same = files.get(`${stat.dev}:${stat.ino}`);
    if (same !== undefined) {
      fail(w.sameFile(named[same], named[i]));
    }
    files.set(`${stat.dev}:${stat.ino}`, i);
  }
  return { options, program, named, students };
}
