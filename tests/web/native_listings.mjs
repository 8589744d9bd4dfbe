// The trees the native programs list, read as the page reads them: what the page's own parts are
// held against. Run after the web and test builds (NATIVE_PROGRAMS, PAGE_DIR as the tests say).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = process.env.PAGE_DIR ?? join(root, 'build', 'web');
const native = process.env.NATIVE_PROGRAMS ?? join(root, 'build', 'test', 'bin');
const { ListingReader } = await import(pathToFileURL(join(page, 'dialogue/listing.js')).href);

// Every listing the native avl-insert-remove writes for `keys` inserted, then `removals` removed;
// with `details`, each listing's details too (as ListingReader gives them).
export function nativeListings(keys, removals = [], { details = null } = {}) {
  const input = [keys.length, ...keys, ...removals, ''].join('\n') + '\n';
  const run = spawnSync(join(native, 'avl-insert-remove'), { input, detached: true, maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, `avl-insert-remove on ${JSON.stringify(input)}`);
  const listings = [];
  const reader = new ListingReader('avl', (nodes, about) => {
    listings.push(nodes);
    details?.push(about);
  });
  reader.add(run.stdout.toString('latin1'));
  reader.end();
  assert.equal(listings.length, 1 + removals.length);
  return listings;
}

// The tree before and after the last key of `keys`, or before and after removing `removal`.
export function step(keys, removal) {
  if (removal === undefined) {
    return [keys.length > 1 ? nativeListings(keys.slice(0, -1))[0] : [], nativeListings(keys)[0]];
  }
  return nativeListings(keys, [removal]);
}

// The perfectly balanced tree balanced-tree lists for `values` (one character each).
export function nativeBalanced(values) {
  const input = [values.length, ...values].join('\n') + '\n';
  const run = spawnSync(join(native, 'balanced-tree'), { input, detached: true });
  assert.equal(run.status, 0, `balanced-tree on ${JSON.stringify(input)}`);
  const listings = [];
  const reader = new ListingReader('balanced', (nodes) => listings.push(nodes));
  reader.add(run.stdout.toString('utf8'));
  reader.end();
  return listings[0];
}
