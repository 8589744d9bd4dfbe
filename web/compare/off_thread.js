// @ts-check
// compareOutputs (compare.js) run in a worker, so that an output of many megabytes never holds the
// page still; in the page itself where no worker starts.
import { compareOutputs } from './compare.js';

// The one-file page holds the worker's script, bundled as a classic script, in an element (a page
// opened as a file may start a worker only from a blob, and chromium only a classic one); the
// folder has it as a module beside this one.
function startWorker() {
  const inline = document.getElementById('compare-worker');
  return inline
    ? new Worker(URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' })))
    : new Worker(new URL('./compare_worker.js', import.meta.url), { type: 'module' });
}

export class Comparer {
  constructor() {
    this.started = null; // a promise of the worker once it said it is ready, or of null
    this.waiting = new Map(); // by id: { resolve, reject }
    this.serial = 0;
    this.given = null; // the output of ours the worker holds
  }

  start() {
    this.started ??= new Promise((resolve) => {
      let worker;
      try {
        worker = startWorker();
      } catch {
        resolve(null);
        return;
      }
      let ready = false;
      // A worker that never says it started is given up: the comparison is made here.
      const late = setTimeout(() => {
        worker.terminate();
        resolve(null);
      }, 10000);
      worker.addEventListener('message', ({ data }) => {
        if (data.ready) {
          ready = true;
          clearTimeout(late);
          resolve(worker);
          return;
        }
        const { resolve: settle, reject } = this.waiting.get(data.id);
        this.waiting.delete(data.id);
        return data.error === undefined ? settle(data.result) : reject(new Error(data.error));
      });
      // Before it is ready, a worker's script that fails to load; after, an error it did not catch.
      worker.addEventListener('error', (event) => {
        event.preventDefault();
        if (!ready) {
          clearTimeout(late);
          worker.terminate();
          resolve(null);
          return;
        }
        for (const { reject } of this.waiting.values()) {
          reject(new Error(event.message || 'the comparison stopped'));
        }
        this.waiting.clear();
      });
    });
    return this.started;
  }

  // compareOutputs(ours, theirs, kind, input). `theirs` is handed over to the worker: it is not
  // to be read here after.
  async compare(ours, theirs, kind, input) {
    const worker = await this.start();
    if (!worker) {
      return compareOutputs(ours, theirs, kind, input);
    }
    if (this.given !== ours) {
      worker.postMessage({ ours });
      this.given = ours;
    }
    const id = ++this.serial;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      worker.postMessage({ id, theirs, kind, input }, [theirs.buffer]);
    });
  }
}
