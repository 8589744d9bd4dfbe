// @ts-check
// What a part of the page listens to, given back at once by dispose(), as xterm.js's addons give
// back theirs: a listener added here (to an element, the window, or xterm.js's events, which
// hand back a disposable) is removed when its owner is disposed, so that a view can be made again
// without the old one still answering.
export class Listeners {
  constructor() {
    /** @type {(() => void)[]} what undoes each listener, in the order they were added */
    this.undo = [];
  }

  /**
   * `handler` for `type` on `target`, until dispose().
   * @param {EventTarget} target @param {string} type @param {(event: any) => void} handler
   * @param {AddEventListenerOptions} [options]
   */
  on(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    this.undo.push(() => target.removeEventListener(type, handler, options));
  }

  /** A disposable (xterm.js's `onData`, a part of the page's own), disposed with these. @param {{ dispose(): void }} disposable */
  add(disposable) {
    this.undo.push(() => disposable.dispose());
    return disposable;
  }

  // Every listener removed, the last added first.
  dispose() {
    for (const undo of this.undo.splice(0).reverse()) {
      undo();
    }
  }
}
