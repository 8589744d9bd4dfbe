// @ts-check
// The comparison off the page's thread (see off_thread.js), so that a long output never holds the
// page still. Says { ready } once started. A message is { ours } (this program's output, kept for
// the messages after it) or { id, theirs, kind, input } (an output and its case, compared with the
// output kept), answered { id, result } (compareOutputs's) or { id, error } (what went wrong).
import { compareOutputs } from './compare.js';

const scope = /** @type {any} */ (globalThis);
let ours = new Uint8Array(0);
scope.addEventListener('message', ({ data }) => {
  if (data.ours) {
    ours = data.ours;
    return;
  }
  try {
    scope.postMessage({ id: data.id, result: compareOutputs(ours, data.theirs, data.kind, data.input) });
  } catch (error) {
    scope.postMessage({ id: data.id, error: String(error?.message ?? error) });
  }
});
scope.postMessage({ ready: true });
