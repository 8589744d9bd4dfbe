// @ts-check
// A link that replays a session: the program and its input, in the address's fragment (after #),
// which a browser never sends to a server. The input is carried byte for byte: letters, digits and
// - . _ ~ as they are, every other byte as %XX, so that any byte survives, CR LF and byte 26
// included, and a short session reads plainly in the address bar.
import { programs } from './programs.js';
import { mostDrawn } from '../tree/layout.js';

export const longestLinkInput = 32 * 1024; // bytes; a longer input is not put in a link

const plain = /[A-Za-z0-9\-._~]/;

// The fragment (without '#') for `program` run on `input` (a Uint8Array), or null when the input is
// longer than a link should carry.
export function linkFragment(program, input) {
  if (input.length > longestLinkInput) {
    return null;
  }
  let encoded = '';
  for (const byte of input) {
    const c = String.fromCharCode(byte);
    encoded += plain.test(c) ? c : `%${byte.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return `program=${program}&input=${encoded}`;
}

// The program and input a fragment names, or null when it names no session of these programs.
export function sessionOfFragment(fragment) {
  const m = /^#?program=([a-z-]+)&input=((?:[A-Za-z0-9\-._~]|%[0-9A-Fa-f]{2})*)$/.exec(fragment);
  if (!m || !Object.hasOwn(programs, m[1])) {
    return null;
  }
  const text = m[2];
  const input = [];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '%') {
      input.push(parseInt(text.slice(i + 1, i + 3), 16));
      i += 2;
    } else {
      input.push(text.charCodeAt(i));
    }
  }
  return { program: m[1], input: Uint8Array.from(input) };
}

// An exercise a teacher hands out: `program=avl-count&practise=50,30,70&remove=30` (keys separated
// by commas, any 32-bit integer, repeats allowed; removals for avl-insert-remove alone), or
// `program=balanced-tree&practise=abc` (the values, one character each, as percent-encoded UTF-8),
// and `&unaided=1` for an exercise without help. Gives { program, keys, removals, unaided } (the
// keys as the programs write them), or null (linkOf says why).
export function practiceOfFragment(fragment) {
  return linkOf(fragment)?.exercise ?? null;
}

// The values a program would not read as they are typed: a line end ends a value, and byte 26 ends
// the input where a console takes it for the end of the file.
const unreadable = new Set(['\n', '\r', '\x1a']);

// The most nodes an exercise's tree may have: the drawing offers every place up to that size.
export const mostExerciseNodes = mostDrawn;

// What a fragment (after '#') asks: { session } (sessionOfFragment), { exercise } (see
// practiceOfFragment), or { problem } for a link of these programs with a mistake in it: the
// `part` at fault and `why` ('unknown', 'twice', 'missing', 'program', 'both', 'input', 'empty',
// 'percent', 'not a key', 'range', 'no removals', 'unaided', 'unreadable', 'too many'), with the
// `value` at fault where there is one; or null for an empty fragment. Nothing is started from a
// link with a mistake: its problem is said instead.
export function linkOf(fragment) {
  const text = fragment.replace(/^#/, '');
  if (text === '') {
    return null;
  }
  const session = sessionOfFragment(text);
  if (session) {
    return { session };
  }
  const problem = (part, why, more = {}) => ({ problem: { part, why, ...more } });
  const parts = new Map();
  for (const pair of text.split('&')) {
    const eq = pair.indexOf('=');
    const name = eq < 0 ? pair : pair.slice(0, eq);
    if (!['program', 'input', 'practise', 'remove', 'unaided'].includes(name)) {
      return problem(name, 'unknown');
    }
    if (parts.has(name)) {
      return problem(name, 'twice');
    }
    parts.set(name, eq < 0 ? '' : pair.slice(eq + 1));
  }
  const program = parts.get('program');
  if (program === undefined || program === '') {
    return problem('program', 'missing');
  }
  if (!Object.hasOwn(programs, program)) {
    return problem('program', 'program', { value: program });
  }
  if (parts.has('input')) {
    const other = [...parts.keys()].find((name) => name !== 'program' && name !== 'input');
    return other ? problem(other, 'both') : problem('input', 'input');
  }
  const given = parts.get('practise');
  if (given === undefined) {
    return problem('practise', 'missing');
  }
  const removing = parts.get('remove');
  if (removing !== undefined && program !== 'avl-insert-remove') {
    return problem('remove', 'no removals', { value: program });
  }
  const unaided = parts.get('unaided');
  if (unaided !== undefined && unaided !== '1') {
    return problem('unaided', 'unaided', { value: unaided });
  }
  let keys;
  let removals = [];
  if (programs[program] === 'balanced') {
    try {
      keys = Array.from(decodeURIComponent(given));
    } catch {
      return problem('practise', 'percent');
    }
    const bad = keys.find((v) => unreadable.has(v));
    if (bad !== undefined) {
      return problem('practise', 'unreadable', { value: bad });
    }
  } else {
    const read = readKeys(given);
    if (read.problem) {
      return problem('practise', read.problem, { value: read.value });
    }
    keys = read.keys;
    const readRemovals = readKeys(removing ?? '');
    if (readRemovals.problem) {
      return problem('remove', readRemovals.problem, { value: readRemovals.value });
    }
    removals = readRemovals.keys;
  }
  if (keys.length === 0) {
    return problem('practise', 'empty');
  }
  const nodes = programs[program] === 'balanced' ? keys.length : new Set(keys).size;
  if (nodes > mostExerciseNodes) {
    return problem('practise', 'too many', { value: mostExerciseNodes });
  }
  return { exercise: { program, keys, removals, unaided: unaided === '1' } };
}

// The keys in `text`, separated by commas (blanks around them allowed), each as the programs write
// it: { keys }, or { problem, value } for the first that is not a key ('percent', a % that is not
// one; 'not a key'; 'range', beyond 32 bits).
export function readKeys(text) {
  const keys = [];
  for (const part of text.split(',')) {
    let word;
    try {
      word = decodeURIComponent(part).trim();
    } catch {
      return { problem: 'percent', value: part };
    }
    if (word === '' && text.trim() === '') {
      continue;
    }
    if (!/^[+-]?\d+$/.test(word)) {
      return { problem: 'not a key', value: word };
    }
    const value = BigInt(word);
    if (value < -2147483648n || value > 2147483647n) {
      return { problem: 'range', value: word };
    }
    keys.push(value.toString());
  }
  return { keys };
}

// The keys in `text` (readKeys), or null when one is not a key.
export function keysOf(text) {
  return readKeys(text).keys ?? null;
}

// The fragment of an exercise (see practiceOfFragment).
export function practiceFragment(program, keys, removals, unaided = false) {
  const given = programs[program] === 'balanced' ? encodeURIComponent(keys.join('')) : keys.join(',');
  const removing = removals.length > 0 ? `&remove=${removals.join(',')}` : '';
  return `program=${program}&practise=${given}${removing}${unaided ? '&unaided=1' : ''}`;
}
