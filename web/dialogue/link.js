// @ts-check
// A link that replays a session: the program and its input, in the address's fragment (after #),
// which a browser never sends to a server. The input is carried byte for byte: letters, digits and
// - . _ ~ as they are, every other byte as %XX, so that any byte survives, CR LF and byte 26
// included, and a short session reads plainly in the address bar.
import { programs } from './programs.js';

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
// `program=balanced-tree&practise=abc` (the values, one character each, as percent-encoded UTF-8).
// Gives { program, keys, removals } (the keys as the programs write them), or null.
export function practiceOfFragment(fragment) {
  const m = /^#?program=([a-z-]+)&practise=([^&]*)(?:&remove=([^&]*))?$/.exec(fragment);
  if (!m || !Object.hasOwn(programs, m[1])) {
    return null;
  }
  const [, program, given, removing = ''] = m;
  if (programs[program] === 'balanced') {
    let values;
    try {
      values = Array.from(decodeURIComponent(given));
    } catch {
      return null;
    }
    return values.length > 0 && removing === '' ? { program, keys: values, removals: [] } : null;
  }
  const keys = keysOf(given);
  const removals = removing === '' ? [] : keysOf(removing);
  if (!keys || keys.length === 0 || !removals || (removals.length > 0 && program !== 'avl-insert-remove')) {
    return null;
  }
  return { program, keys, removals };
}

// The keys in `text`, separated by commas (blanks around them allowed), each as the programs write
// it; null when one is not a 32-bit integer.
export function keysOf(text) {
  const keys = [];
  for (const part of text.split(',')) {
    let word;
    try {
      word = decodeURIComponent(part).trim();
    } catch {
      return null;
    }
    if (word === '' && text.trim() === '') {
      continue;
    }
    if (!/^[+-]?\d+$/.test(word)) {
      return null;
    }
    const value = BigInt(word);
    if (value < -2147483648n || value > 2147483647n) {
      return null;
    }
    keys.push(value.toString());
  }
  return keys;
}

// The fragment of an exercise (see practiceOfFragment).
export function practiceFragment(program, keys, removals) {
  const given = programs[program] === 'balanced' ? encodeURIComponent(keys.join('')) : keys.join(',');
  return `program=${program}&practise=${given}${removals.length > 0 ? `&remove=${removals.join(',')}` : ''}`;
}
