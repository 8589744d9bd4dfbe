// A student's output held against the program's: the outputs of small faulty programs (students.mjs:
// an AVL tree with the faults students make, and texts a byte off), each with the verdict expected;
// then the command line's statuses and its table. Run after the web and test builds.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { mock, test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { nativeOutput, studentOutput } from './students.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const load = (file) => import(pathToFileURL(join(page, file)).href);
const { compareOutputs, csvRow, sayComparison } = await load('compare/compare.js');
const { wordsFor } = await load('words.js');

const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => new TextDecoder().decode(bytes);

test("faulty programs' outputs: each fault told apart, the correct one identical", () => {
  const words = wordsFor('en');
  const cases = [
    // [program, input, fault, where it differs, what the tree says]
    ['avl-insert-remove', '5\n40\n20\n60\n10\n30\n40\n\n', null, null, null],
    ['avl-count', '7\n1\n2\n3\n4\n5\n6\n7\n', 'never rotates', 'the listing of the keys', 'never rotates'],
    ['avl-count', '3\n3\n1\n2\n', 'single for double', 'the listing of the keys', 'single for double'],
    [
      'avl-count',
      '7\n50\n20\n80\n10\n30\n25\n27\n',
      'single for double',
      'the listing of the keys',
      'single for double',
    ],
    ['avl-count', '3\n5\n3\n3\n', 'count stays', 'the listing of the keys', 'count'],
    ['avl-insert-remove', '5\n40\n20\n60\n10\n30\n40\n\n', 'successor', 'the listing after removing 40', 'successor'],
    [
      'avl-insert-remove',
      '4\n2\n1\n3\n4\n1\n\n',
      'no rebalancing after removal',
      'the listing after removing 1',
      'no rebalancing after removal',
    ],
    [
      'avl-insert-remove',
      '5\n2\n1\n4\n3\n5\n1\n\n',
      'double on a tie',
      'the listing after removing 1',
      'another balanced tree',
    ],
    // A fault this input does not reach: the same output.
    ['avl-insert-remove', '3\n2\n1\n3\n3\n\n', 'no rebalancing after removal', null, null],
    // Keys and a count written another way, read as the programs read them: the count past 32 bits,
    // a key past 64 bits, text after the number, a sign.
    [
      'avl-count',
      '4294967299\n55340232221128654849x\n+2\n 3\n',
      'never rotates',
      'the listing of the keys',
      'never rotates',
    ],
    [
      'avl-insert-remove',
      '3 nos\n+2\n1x\n4294967299\n2x\n\n',
      'successor',
      'the listing after removing 2x',
      'successor',
    ],
    // 300 sorted keys in a chain: its deepest lines some 300 characters, read whole.
    [
      'avl-count',
      `300\n${Array.from({ length: 300 }, (_, i) => i + 1).join('\n')}\n`,
      'never rotates',
      'the listing of the keys',
      'never rotates',
    ],
  ];
  for (const [program, input, fault, where, verdict] of cases) {
    const ours = nativeOutput(program, input);
    const result = compareOutputs(ours, studentOutput(program, input, fault), 'avl', encode(input));
    const what = `${program}, ${fault}`;
    if (where === null) {
      assert.equal(result.identical, true, `${what}: identical`);
      continue;
    }
    assert.equal(result.identical, false, what);
    const said = sayComparison(result, words);
    assert.ok(said.short.startsWith(where), `${what}: ${said.short}`);
    assert.equal(result.trees?.verdict, verdict, `${what}: ${said.long}`);
    assert.ok(result.trees.placed.length + result.trees.counts.length > 0, `${what}: the nodes that differ, to mark`);
    if (verdict === 'another balanced tree') {
      assert.match(said.long, /this program made, at that step: single left rotation at 2/, said.long);
    }
  }
});

// `text` as bytes, its one byte 1 made 0xC3, which a blank after it leaves alone.
function loneByte(text) {
  const bytes = encode(text);
  bytes[bytes.indexOf(1)] = 0xc3;
  return bytes;
}

test('a byte off: a blank, CR LF, an accent in a prompt, no final line end; empty, binary, UTF-16, huge', () => {
  const input = encode('3\n2\n1\n3\n');
  const ours = nativeOutput('avl-count', input);
  const text = decode(ours);
  const cases = [
    // [what, their bytes, the part, what theirs shows]
    [
      'a blank at a line end',
      encode(text.replace(' 1 com 1 ocorrencia(s)\n', ' 1 com 1 ocorrencia(s) \n')),
      'listing',
      '\u00b7\\n',
    ],
    ['CR LF', encode(text.replaceAll('\n', '\r\n')), 'listing', '\\r\\n'],
    ['an accent in a prompt', encode(text.replace('Forneca o no 2', 'Forneça o no 2')), 'key', '\u00e7\u2009(U+00E7)'],
    ['no final line end', ours.subarray(0, ours.length - 1), 'listing', 'ocorrencia(s)"'],
    ['empty', new Uint8Array(0), 'count', '""'],
    // A byte that begins no UTF-8 sequence: shown as that byte, not as a letter that stands for any.
    ['a lone byte', loneByte(text.replace('Forneca o no 2', 'Fornec\u0001 o no 2')), 'key', 'Fornec\\xc3 o no 2'],
  ];
  const words = wordsFor('pt-BR');
  for (const [what, theirs, part, shown] of cases) {
    const result = compareOutputs(ours, theirs, 'avl', input);
    assert.equal(result.identical, false, what);
    assert.equal(result.part?.kind, part, what);
    const said = sayComparison(result, words);
    assert.ok(said.long.includes(shown), `${what}: ${said.long}`);
  }
  assert.equal(
    compareOutputs(ours, encode(text.slice(0, 10) + '\0\0\0' + text.slice(10)), 'avl', input).encoding,
    'binary',
  );
  const utf16 = new Uint8Array([0xff, 0xfe, ...Array.from(text).flatMap((c) => [c.charCodeAt(0), 0])]);
  assert.equal(compareOutputs(ours, utf16, 'avl', input).encoding, 'utf-16');
  // 100 MB: told at once where it differs.
  const huge = new Uint8Array(100 * 1024 * 1024).fill(0x41);
  huge.set(ours.subarray(0, 40));
  const result = compareOutputs(ours, huge, 'avl', input);
  assert.equal(result.line, 1);
  assert.ok(result.theirs.length < 80, 'a line cut to what shows the difference');
});

test('what a tree says, and where a difference is: keys missing or as numbers, past our end, after letters of several bytes', () => {
  const words = wordsFor('en');
  const input = encode('3\n2\n1\n3\n');
  const ours = nativeOutput('avl-count', input);
  const text = decode(ours);
  const line = (depth, key) => `${' '.repeat(depth)}${key} com 1 ocorrencia(s)\n`;
  const listing = line(1, 1) + line(0, 2) + line(1, 3);
  const withListing = (other) => encode(text.replace(listing, other));
  // A key missing: said so, and which.
  let result = compareOutputs(ours, withListing(line(1, 1) + line(0, 2)), 'avl', input);
  assert.equal(result.trees.verdict, 'keys');
  assert.deepEqual([result.trees.missing, result.trees.extra], [['3'], []]);
  // 9 and 10: a search tree as numbers, whatever their text's order.
  const nines = encode('2\n9\n10\n');
  const nine = nativeOutput('avl-count', nines);
  const tens = decode(nine).replace(`${line(0, 9)}${line(1, 10)}`, `${line(1, 9)}${line(0, 10)}`);
  result = compareOutputs(nine, encode(tens), 'avl', nines);
  assert.equal(result.trees.verdict, 'another balanced tree', sayComparison(result, words).long);
  // A count wrong after a removal: the removal's rule named, not the insertion's.
  const removal = encode('4\n2\n1\n1\n3\n2\n\n');
  const removed = nativeOutput('avl-insert-remove', removal);
  const after = decode(removed);
  const last = after.lastIndexOf('1 com 2 ocorrencia(s)');
  const copied = encode(`${after.slice(0, last)}1 com 1${after.slice(last + '1 com 2'.length)}`);
  result = compareOutputs(removed, copied, 'avl', removal);
  assert.deepEqual([result.trees.verdict, result.trees.detail.afterRemoval], ['count', true]);
  assert.match(
    sayComparison(result, words).long,
    /the predecessor that takes the removed key's place brings its own count/,
  );
  // A count lowered after removing another key, a leaf: the removal changes no other count.
  const leaf = encode('4\n2\n1\n3\n3\n1\n\n');
  const leafOurs = decode(nativeOutput('avl-insert-remove', leaf));
  const three = leafOurs.lastIndexOf('3 com 2');
  const lowered = encode(`${leafOurs.slice(0, three)}3 com 1${leafOurs.slice(three + '3 com 2'.length)}`);
  result = compareOutputs(encode(leafOurs), lowered, 'avl', leaf);
  assert.equal(result.trees.verdict, 'count');
  assert.match(
    sayComparison(result, words).long,
    /a removal takes the key's node out whole, and changes no other key's count/,
  );
  // A line more past our end: not identical, and said to be past our end.
  result = compareOutputs(ours, encode(`${text}\n`), 'avl', input);
  assert.equal(result.identical, false);
  assert.equal(result.part, null);
  assert.equal(result.oursEnded, true);
  // The column counts characters, and a letter that differs in its second byte is shown whole.
  const cases = [
    // [ours, theirs, line, column, what ours shows]
    ['\u00e9\u00e9a\n', '\u00e9\u00e9b\n', 1, 3, 'a'],
    ['x\na\u00e9\n', 'x\na\u00e8\n', 2, 2, '\u00e9'],
    ['\u4e2d\u6587 x\n', '\u4e2d\u6587 y\n', 1, 4, 'x'],
  ];
  for (const [a, b, at, column, shown] of cases) {
    result = compareOutputs(encode(a), encode(b), 'balanced', encode('1\na\n'));
    assert.deepEqual([result.line, result.column], [at, column], JSON.stringify(a));
    assert.ok(result.ours.includes(shown), `${JSON.stringify(a)}: ${result.ours}`);
  }
});

test("the drawing of a tree out of balance: each node's factor beside it, signed as right less left", async () => {
  const { factorsBeside } = await load('compare/compare_view.js');
  // 1, 2, 3 as a chain to the right; 3, 2, 1 to the left; a balanced tree says nothing.
  const chain = (depths) => depths.map((depth, i) => ({ depth, key: String(i + 1), count: 1 }));
  assert.deepEqual(factorsBeside('never rotates', chain([0, 1, 2])), ['+2', '+1', '0']);
  assert.deepEqual(factorsBeside('not balanced', chain([2, 1, 0])), ['0', '\u22121', '\u22122']);
  assert.equal(factorsBeside('another balanced tree', chain([1, 0, 1])), null);
});

test('bytes shown as they are: a letter of several bytes whole, a byte of no UTF-8 sequence as itself', async () => {
  const { textKeepingBytes, visible } = await load('compare/bytes.js');
  const cases = [
    // [bytes, as shown]
    [[0x61, 0xe2, 0x82, 0xac], 'a\u20ac\u2009(U+20AC)'],
    [[0xf0, 0x9f, 0x98, 0x80], '\u{1f600}\u2009(U+1F600)'],
    [[0xc3, 0x20], '\\xc3\u00b7'], // a lead byte alone, then a blank at the end
    [[0xc0, 0xaf], '\\xc0\\xaf'], // "/" written long
    [[0xed, 0xa0, 0x80], '\\xed\\xa0\\x80'], // a surrogate
    [[0xf4, 0x90, 0x80, 0x80], '\\xf4\\x90\\x80\\x80'], // past U+10FFFF
    [[0xe2, 0x82], '\\xe2\\x82'], // cut short
  ];
  for (const [bytes, shown] of cases) {
    assert.equal(visible(textKeepingBytes(new Uint8Array(bytes))), shown, JSON.stringify(bytes));
  }
});

test('layout named as layout and set aside: the tree still compared, and what it says said too', () => {
  const words = wordsFor('en');
  const line = (depth, key) => `${' '.repeat(depth)}${key} com 1 ocorrencia(s)`;
  const cases = [
    // [what, input, their listing's lines, what their tree says, the layout named]
    ['indented 2 a level', '3\n2\n1\n3\n', [line(2, 1), line(0, 2), line(2, 3)], 'layout', [{ indent: 2 }]],
    ['the right subtree first', '3\n2\n1\n3\n', [line(1, 3), line(0, 2), line(1, 1)], 'layout', ['right first']],
    [
      "a blank at a line's end",
      '3\n2\n1\n3\n',
      [line(1, 1), `${line(0, 2)} `, line(1, 3)],
      'layout',
      ['trailing blank'],
    ],
    // 3, 1, 2 with a single rotation where a double is due, its lines ended by CR LF: both said.
    [
      'CR LF, and a rotation wrong',
      '3\n3\n1\n2\n',
      [line(0, 1), line(2, 2), line(1, 3)].map((l) => `${l}\r`),
      'single for double',
      ['crlf'],
    ],
  ];
  for (const [what, input, lines, verdict, layout] of cases) {
    const ours = nativeOutput('avl-count', input);
    const text = decode(ours);
    const listing = text.slice(text.lastIndexOf(': ') + 2);
    const theirs = encode(text.replace(listing, lines.map((l) => `${l}\n`).join('')));
    const result = compareOutputs(ours, theirs, 'avl', encode(input));
    assert.equal(result.trees?.verdict, verdict, what);
    assert.deepEqual(result.trees.layout, layout, what);
    const said = sayComparison(result, words).long;
    assert.match(
      said,
      verdict === 'layout' ? /the tree itself is the one this program makes/ : /and the tree: not balanced/,
      `${what}: ${said}`,
    );
  }
  // No line end after the last line: the same tree.
  const ours = nativeOutput('avl-count', encode('3\n2\n1\n3\n'));
  const result = compareOutputs(ours, ours.subarray(0, ours.length - 1), 'avl', encode('3\n2\n1\n3\n'));
  assert.deepEqual([result.trees.verdict, result.trees.layout], ['layout', ['no final line end']]);
  // balanced-tree, CR LF and a blank value: the value is the blank, not the \r.
  const values = encode('3\na\n \nb\n');
  const balanced = nativeOutput('balanced-tree', values);
  const crlf = compareOutputs(balanced, encode(decode(balanced).replaceAll('\n', '\r\n')), 'balanced', values);
  assert.deepEqual([crlf.trees.verdict, crlf.trees.layout], ['layout', ['crlf']]);
});

test("balanced-tree's rules: perfectly balanced, the larger half on this program's side, the values in pre-order", () => {
  const words = wordsFor('en');
  const input = encode('5\na\nb\nc\nd\ne\n');
  const ours = nativeOutput('balanced-tree', input);
  const text = decode(ours);
  const listing = text.slice(text.lastIndexOf(': ') + 2);
  const tree = (lines) =>
    encode(text.replace(listing, lines.map(([depth, value]) => `${' '.repeat(depth)}${value}\n`).join('')));
  const cases = [
    // [what, their tree as (depth, value) in the listing's order, the verdict, what is said]
    [
      'a chain',
      [
        [0, 'a'],
        [1, 'b'],
        [2, 'c'],
        [3, 'd'],
        [4, 'e'],
      ],
      'not perfectly balanced',
      /a has 0 nodes on its left and 4 on its right/,
    ],
    [
      'the halves swapped',
      [
        [1, 'b'],
        [2, 'c'],
        [0, 'a'],
        [1, 'd'],
        [2, 'e'],
      ],
      'halves swapped',
      /this program puts it on the left/,
    ],
    [
      'another order',
      [
        [2, 'a'],
        [1, 'b'],
        [0, 'c'],
        [2, 'd'],
        [1, 'e'],
      ],
      'preorder',
      /node 1 in pre-order holds c, not a, value 1 of those read/,
    ],
    [
      'a value missing',
      [
        [1, 'b'],
        [0, 'a'],
        [1, 'd'],
      ],
      'keys',
      /missing/,
    ],
  ];
  for (const [what, lines, verdict, said] of cases) {
    const result = compareOutputs(ours, tree(lines), 'balanced', input);
    assert.equal(result.trees?.verdict, verdict, what);
    assert.match(sayComparison(result, words).long, said, what);
  } // Values repeat: the nodes that differ are named by their places, not by their values.
  const three = encode('3\na\na\nb\n');
  const aab = nativeOutput('balanced-tree', three);
  const swapped = decode(aab).replace(/ a\na\n b\n$/, ' b\na\n a\n');
  const result = compareOutputs(aab, encode(swapped), 'balanced', three);
  assert.deepEqual([result.trees.verdict, result.trees.placed], ['preorder', ['L', 'R']]);
});

test('a row of the table: a field with a comma, a quote or a line end quoted, its quotes doubled', () => {
  assert.equal(csvRow(['plain', 'a,b', 'say "x"', 'two\nlines']), 'plain,"a,b","say ""x""","two\nlines"\r\n');
});

test('the command line: a line a file, the table, and its statuses', () => {
  const folder = mkdtempSync(join(tmpdir(), 'compare-'));
  const input = '5\n40\n20\n60\n10\n30\n40\n\n';
  const file = (name, bytes) => {
    writeFileSync(join(folder, name), bytes);
    return join(folder, name);
  };
  const caseFile = file('caso.txt', input);
  const good = file('good.txt', nativeOutput('avl-insert-remove', input));
  const successor = file('successor.txt', studentOutput('avl-insert-remove', input, 'successor'));
  const compare = (...args) =>
    spawnSync(process.execPath, [join(page, 'compare.mjs'), ...args], {
      encoding: 'utf8',
      env: { ...process.env, LANG: 'C.UTF-8' },
    });
  let run = compare('avl-insert-remove', caseFile, good);
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stdout, `${good}: idêntica\n`);
  run = compare('avl-insert-remove', caseFile, good, successor, '--csv');
  assert.equal(run.status, 1, run.stderr);
  const rows = run.stdout.split('\r\n');
  assert.equal(rows[0], 'arquivo,veredito,onde');
  assert.equal(rows[1], `${good},idêntica,`);
  assert.match(
    rows[2],
    new RegExp(
      `^${successor.replaceAll('.', '\\.')},difere,"a listagem após remover 40, linha 6, coluna \\d+: 60, o sucessor`,
    ),
  );
  // 1 when any output differs, however many, and wherever among them.
  assert.equal(compare('avl-insert-remove', caseFile, successor, successor).status, 1, 'two differ');
  assert.equal(compare('avl-insert-remove', caseFile, successor, good).status, 1, 'one differs, then one identical');
  run = compare('avl-insert-remove', caseFile, successor);
  assert.match(run.stdout, /Primeira diferença: a listagem após remover 40, linha 6, .*60, o sucessor/);
  assert.equal(compare('quicksort', caseFile, good).status, 2, 'a program unknown');
  assert.equal(compare('avl-insert-remove', join(folder, 'none.txt'), good).status, 2, 'an input missing');
  assert.equal(compare('avl-insert-remove', caseFile, join(folder, 'none.txt')).status, 2, 'an output missing');
  assert.equal(compare('avl-insert-remove', caseFile).status, 2, 'no output');
  // A directory for the input: said, as reading it fails.
  run = compare('avl-insert-remove', folder, good);
  assert.equal(run.status, 2);
  assert.match(run.stderr, /não pode ser lido \(EISDIR\)/); // A directory for an output: said, as reading it fails, after the outputs before it.
  run = compare('avl-insert-remove', caseFile, good, folder);
  assert.equal(run.status, 2);
  assert.equal(run.stdout, `${good}: idêntica\n`);
  assert.match(run.stderr, /não pode ser lido \(EISDIR\)/);
});

test('the command line as a shell expects: the locale, a closed pipe, a full disk, a name a spreadsheet would run', () => {
  const folder = mkdtempSync(join(tmpdir(), 'compare-'));
  const input = '3\n2\n1\n3\n';
  writeFileSync(join(folder, 'caso.txt'), input);
  writeFileSync(join(folder, '=1+1.txt'), nativeOutput('avl-count', input));
  const shell = (command, env = {}) =>
    spawnSync('sh', ['-c', command], {
      cwd: folder,
      encoding: 'utf8',
      env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: '', LC_MESSAGES: '', ...env, COMPARE: join(page, 'compare.mjs') },
    });
  const locales = [
    [{ LANG: 'en_US.UTF-8' }, 'identical'],
    [{ LANG: 'pt_BR.UTF-8', LC_MESSAGES: 'en_GB.UTF-8' }, 'identical'],
    [{ LANG: 'en_US.UTF-8', LC_ALL: 'pt_BR.UTF-8' }, 'idêntica'],
    [{ LANG: 'C.UTF-8' }, 'idêntica'],
  ];
  for (const [env, said] of locales) {
    assert.equal(
      shell('node "$COMPARE" avl-count caso.txt =1+1.txt', env).stdout,
      `=1+1.txt: ${said}\n`,
      JSON.stringify(env),
    );
  }
  assert.equal(
    shell('node "$COMPARE" avl-count caso.txt =1+1.txt --csv').stdout.split('\r\n')[1],
    "'=1+1.txt,idêntica,",
  );
  // 8,000 outputs, more than a pipe holds, read by a reader that stops after one line: no more said, no trace.
  const many = Array.from({ length: 8000 }, () => '=1+1.txt').join(' ');
  const piped = shell(`node "$COMPARE" avl-count caso.txt ${many} | head -n 1; echo "status $?"`);
  assert.equal(piped.stdout, '=1+1.txt: idêntica\nstatus 0\n');
  assert.equal(piped.stderr, '');
  const full = shell('node "$COMPARE" avl-count caso.txt =1+1.txt > /dev/full; echo "status $?"');
  assert.equal(full.stdout, 'status 2\n');
  assert.match(full.stderr, /os resultados não podem ser escritos \(ENOSPC\)/);
});

test('a cell a spreadsheet would run as a formula, begun with = + - or @, kept as text', () => {
  assert.equal(csvRow(['=1+1', '+1', '-1', '@SUM(A1)', 'a-b']), "'=1+1,'+1,'-1,'@SUM(A1),a-b\r\n");
});

test('the comparison made in the page where its worker cannot start, or starts and fails to load', async () => {
  const { Comparer } = await load('compare/off_thread.js');
  const input = encode('2\n1\n2\n');
  const ours = nativeOutput('avl-count', input);
  const expected = compareOutputs(ours, encode('x'), 'avl', input);
  const saved = { document: globalThis.document, Worker: globalThis.Worker };
  globalThis.document = { getElementById: () => null };
  try {
    globalThis.Worker = class {
      constructor() {
        throw new Error('no workers here');
      }
    };
    assert.deepEqual(
      await new Comparer().compare(ours, encode('x'), 'avl', input),
      expected,
      'a constructor that throws',
    );
    // A worker whose script does not load: its error comes before it says it is ready, and the
    // comparison is made at once, not when the wait for a worker that never starts runs out
    // (the clock stopped here, so that only the error can end the wait).
    mock.timers.enable({ apis: ['setTimeout'] });
    globalThis.Worker = class {
      constructor() {
        this.listeners = {};
        setImmediate(() => this.listeners.error?.({ preventDefault() {}, message: 'not found' }));
      }
      addEventListener(type, listener) {
        this.listeners[type] = listener;
      }
      terminate() {}
      postMessage() {
        throw new Error('a worker that did not load was used');
      }
    };
    const soon = new Promise((resolve) =>
      setImmediate(() => setImmediate(() => setImmediate(() => resolve('waiting')))),
    );
    const compared = new Comparer().compare(ours, encode('x'), 'avl', input);
    assert.deepEqual(await Promise.race([compared, soon]), expected, 'a script that fails to load');
  } finally {
    mock.timers.reset();
    Object.assign(globalThis, saved);
  }
});
