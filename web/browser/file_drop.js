// @ts-check
// Files dropped on an element of the page: the page takes them (the browser would otherwise open
// the file in place of the page) and hands them to `dropped(files)`. Anything else dragged there is
// left to the browser. The listeners are added to `listeners` (listeners.js), which gives them back.
/** @param {HTMLElement} element @param {(files: FileList) => void} dropped @param {import('./listeners.js').Listeners} listeners */
export function onFilesDropped(element, dropped, listeners) {
  listeners.on(element, 'dragover', (event) => {
    if (event.dataTransfer?.types?.includes('Files')) {
      event.preventDefault();
    }
  });
  listeners.on(element, 'drop', (event) => {
    if (event.dataTransfer?.files?.length) {
      event.preventDefault();
      dropped(event.dataTransfer.files);
    }
  });
}
