// @ts-check
// Files dropped on an element of the page: the page takes them (the browser would otherwise open
// the file in place of the page) and hands them to `dropped(files)`. Anything else dragged there is
// left to the browser.
/** @param {HTMLElement} element @param {(files: FileList) => void} dropped */
export function onFilesDropped(element, dropped) {
  element.addEventListener('dragover', (event) => {
    if (event.dataTransfer?.types?.includes('Files')) {
      event.preventDefault();
    }
  });
  element.addEventListener('drop', (event) => {
    if (event.dataTransfer?.files?.length) {
      event.preventDefault();
      dropped(event.dataTransfer.files);
    }
  });
}
