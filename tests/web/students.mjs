// Students' programs, written here to the same dialogue as the programs, each with a fault students
// make: an AVL tree with the faults switched on by name, texts a byte off, and programs that
// misbehave (hang, write for ever, crash, leave before reading). `studentOutput` gives what such a
// program writes on an input; `studentProgram` writes it as an executable that a grader runs as a
// student's own. Run after the web and test builds.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const native = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'test', 'bin');
const { partsOf } = await import(pathToFileURL(join(page, 'dialogue/listing.js')).href);

const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => new TextDecoder().decode(bytes);

export function nativeOutput(program, input) {
  const run = spawnSync(join(native, program), { input, detached: true, maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, `${program} on ${JSON.stringify(input)}`);
  return new Uint8Array(run.stdout);
}

// A student's AVL tree, heights kept in the nodes, with a fault switched on by name: the successor
// taken for a node with two children, no rebalancing at all or after a removal only, a single
// rotation where a double one is due, a double one where a removal leaves the child even (a
// single one is due), heights not brought up to date after a rotation, a repeat stored as a node of
// its own, a count that does not rise, a removal that lowers a count rather than take the node.
export function studentTree(fault) {
  const h = (n) => (n ? n.h : 0);
  const fix = (n) => {
    n.h = 1 + Math.max(h(n.l), h(n.r));
    return n;
  };
  const stale = fault === 'heights not updated';
  const right = (n) => {
    const l = n.l;
    n.l = l.r;
    l.r = stale ? n : fix(n);
    return stale ? l : fix(l);
  };
  const left = (n) => {
    const r = n.r;
    n.r = r.l;
    r.l = stale ? n : fix(n);
    return stale ? r : fix(r);
  };
  const balance = (n, removing) => {
    fix(n);
    if (fault === 'never rotates' || (removing && fault === 'no rebalancing after removal')) {
      return n;
    }
    const b = h(n.r) - h(n.l);
    const double = fault !== 'single for double';
    const tie = removing && fault === 'double on a tie' ? 0 : 1;
    if (b < -1) {
      if (double && h(n.l.r) - h(n.l.l) >= tie) {
        n.l = left(n.l);
      }
      return right(n);
    }
    if (b > 1) {
      if (double && h(n.r.l) - h(n.r.r) >= tie) {
        n.r = right(n.r);
      }
      return left(n);
    }
    return n;
  };
  const insert = (n, k) => {
    if (!n) {
      return { k, c: 1, h: 1, l: null, r: null };
    }
    if (k < n.k || (k === n.k && fault === 'repeat as a node')) {
      n.l = insert(n.l, k);
    } else if (k > n.k) {
      n.r = insert(n.r, k);
    } else {
      n.c += fault === 'count stays' ? 0 : 1;
      return n;
    }
    return balance(n, false);
  };
  const remove = (n, k) => {
    if (!n) {
      return null;
    }
    if (k < n.k) {
      n.l = remove(n.l, k);
    } else if (k > n.k) {
      n.r = remove(n.r, k);
    } else if (fault === 'removal lowers count' && n.c > 1) {
      n.c--;
      return n;
    } else if (!n.r) {
      return n.l;
    } else if (!n.l) {
      return n.r;
    } else if (fault === 'successor') {
      let s = n.r;
      while (s.l) {
        s = s.l;
      }
      [n.k, n.c] = [s.k, s.c];
      n.r = remove(n.r, s.k);
    } else {
      let p = n.l;
      while (p.r) {
        p = p.r;
      }
      [n.k, n.c] = [p.k, p.c];
      n.l = remove(n.l, p.k);
    }
    return balance(n, true);
  };
  const listing = (n, depth = 0) =>
    n
      ? `${listing(n.l, depth + 1)}${' '.repeat(depth)}${n.k} com ${n.c} ocorrencia(s)\n${listing(n.r, depth + 1)}`
      : '';
  return { insert, remove, listing };
}

// The perfectly balanced tree of `values` read in pre-order, listed; the larger half on the left,
// as the program puts it, or with `swapped` on the right.
function balancedListing(values, swapped) {
  let next = 0;
  const build = (n, depth) => {
    if (n === 0) {
      return '';
    }
    const value = values[next++];
    const leftSize = swapped ? Math.floor((n - 1) / 2) : Math.ceil((n - 1) / 2);
    const left = build(leftSize, depth + 1);
    const right = build(n - 1 - leftSize, depth + 1);
    return `${left}${' '.repeat(depth)}${value}\n${right}`;
  };
  return build(values.length, 0);
}

// A key line read as C reads one with a care for every bit: blanks skipped, a sign, digits, the
// low 32 bits kept.
export function keyOf(line) {
  const m = /^[\t\n\v\f\r ]*([+-]?)(\d*)/.exec(line);
  const value = BigInt.asIntN(32, BigInt(m[2] || '0'));
  return Number(BigInt.asIntN(32, m[1] === '-' ? -value : value));
}

// What the student's program writes on `input` (a string): the program's own dialogue, each
// listing the student's tree at that point; or a text a byte off.
export function studentOutput(program, input, fault) {
  const ours = decode(nativeOutput(program, input));
  if (fault === 'crlf') {
    return encode(ours.replaceAll('\n', '\r\n'));
  }
  if (fault === 'prompt misspelt') {
    return encode(ours.replace('Forneca o no 2', 'Forneça o no 2'));
  }
  const lines = input.split('\n');
  // As many keys or values as the program asked for: the count read as it reads one.
  const count = partsOf(ours, program === 'balanced-tree' ? 'balanced' : 'avl').filter(
    (p) => p.kind === 'key' || p.kind === 'value',
  ).length;
  if (program === 'balanced-tree') {
    const listing = partsOf(ours, 'balanced').find((p) => p.kind === 'listing');
    if (!listing) {
      return encode(ours);
    }
    const values = lines.slice(1, 1 + count).map((l) => [...l][0] ?? ' ');
    const text = balancedListing(values, fault === 'halves swapped');
    return encode(ours.slice(0, listing.from) + text + ours.slice(listing.to));
  }
  const { insert, remove, listing } = studentTree(fault);
  let tree = null;
  for (const key of lines.slice(1, 1 + count)) {
    tree = insert(tree, keyOf(key));
  }
  let done = 0; // the removals made in the student's tree
  const removeNext = () => {
    tree = remove(tree, keyOf(lines[1 + count + done]));
    done++;
  };
  let text = '';
  let at = 0;
  for (const part of partsOf(ours, 'avl')) {
    if (part.kind === 'listing') {
      if (part.after > done) {
        removeNext();
      }
      text += ours.slice(at, part.from) + listing(tree);
      at = part.to;
    } else if (part.kind === 'removal' && part.number - 1 > done) {
      // This program listed nothing after the removal before (its tree empty): theirs, its own.
      removeNext();
      text += ours.slice(at, part.from) + listing(tree);
      at = part.from;
    }
  }
  return encode(text + ours.slice(at));
}

// Runs as the student's program of `program` with `fault`: its standard input read whole, its
// output written. The misbehaving ones: 'hangs' (never ends), 'endless' (writes for ever),
// 'crashes' (a segmentation fault), 'leaves early' (ends before reading, status 0), 'fails' (status 3).
export async function runStudent(program, fault) {
  if (fault === 'hangs') {
    setInterval(() => {}, 1000);
    return;
  }
  if (fault === 'leaves early') {
    return;
  }
  if (fault === 'crashes') {
    process.kill(process.pid, 'SIGSEGV');
    return;
  }
  if (fault === 'endless') {
    const line = Buffer.from('Forneca o no 1: '.repeat(64));
    const write = () => {
      while (process.stdout.write(line)) {
        // until the pipe is full
      }
      process.stdout.once('drain', write);
    };
    write();
    return;
  }
  const chunks = [];
  for await (const chunk of process.stdin) {
    chunks.push(chunk);
  }
  const input = Buffer.concat(chunks).toString('utf8');
  process.stdout.write(studentOutput(program, input, fault === 'fails' ? 'none' : fault));
  if (fault === 'fails') {
    process.exitCode = 3;
  }
}

// An executable in `folder`, named `name`, that runs as the student's program of `program` with
// `fault` ('none' for a correct one). Gives its path.
export function studentProgram(folder, name, program, fault) {
  const file = join(folder, name);
  writeFileSync(
    file,
    `#!${process.execPath}\nimport(${JSON.stringify(import.meta.url)}).then((m) => m.runStudent(${JSON.stringify(program)}, ${JSON.stringify(fault)}));\n`,
  );
  chmodSync(file, 0o755);
  return file;
}

// A key read with every bit as the programs read it (atoi leaves a key past 64 bits at -1).
const carefulKey = `static int chave(const char *s)
{
    unsigned v = 0;
    int negative = 0;
    while (*s == ' ' || (*s >= 9 && *s <= 13)) s++;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    while (*s >= '0' && *s <= '9') v = v * 10u + (unsigned)(*s++ - '0');
    return (int)(negative ? 0u - v : v);
}

int main(void)`;

// The classic C program of bench/classic (`source`) as a student wrote it, its source written as
// OUTPUT.c and built as `output`, with `fault` (a text of its source and what it becomes) if
// given. A careful student reads keys with every bit; with `careful` false, with atoi, as the
// classic program does.
export function classicStudent(output, { source = 'classic_avl.c', fault = null, defines = [], careful = true } = {}) {
  let text = readFileSync(join(root, 'bench', 'classic', source), 'utf8');
  if (careful) {
    text = text.replace('int main(void)', carefulKey).replaceAll('atoi(linha)', 'chave(linha)');
  }
  if (fault) {
    assert.ok(text.includes(fault[0]), `${output}: ${fault[0]}`);
    text = text.replaceAll(fault[0], fault[1]);
  }
  writeFileSync(`${output}.c`, text);
  const built = spawnSync('cc', ['-O2', ...defines, '-o', output, `${output}.c`], { encoding: 'utf8' });
  assert.equal(built.status, 0, built.stderr);
  return output;
}

// The processes still running whose command line names `text`.
export const running = (text) =>
  readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(text);
      } catch {
        return false; // ended meanwhile
      }
    });
