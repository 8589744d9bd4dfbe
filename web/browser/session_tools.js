// @ts-check
// The session's tools under the console: its text copied or saved, the drawing saved as SVG or
// PNG with its caption and legend, the input the program has read saved, a file opened as its
// input (picked, or dropped on the console), and a link that replays the session. `page` holds
// what they act on: `byId`, `on` (listeners.js's, which gives the listeners back) and
// `listeners`, the page's `words` and `say(text)`, `programName()`, `bytesRead()`,
// `screenText()`, `consoleElement`, `view` (tree_view.js), `pageAddress()` and
// `openInput(bytes, fileName)`.
import { linkFragment, longestLinkInput } from '../dialogue/link.js';
import { onFilesDropped } from './file_drop.js';
import { copyText, saveFile, savePng, saveSvg } from './save_and_copy.js';

/** @param {any} page */
export function wireSessionTools(page) {
  const { byId, on, words, say, programName, bytesRead, view } = page;
  on(byId('copy-session'), 'click', async () => {
    say((await copyText(page.screenText())) ? words.copied : words.copyFailed);
  });
  on(byId('save-session'), 'click', () => {
    saveFile(
      `${programName()}-session.txt`,
      new Blob([page.screenText() + '\n'], { type: 'text/plain;charset=utf-8' }),
    );
  });
  // A saved drawing says what it shows, and how to read it, under it: it may stand alone on a slide.
  const drawingWords = () => [
    `${programName()} \u2014 ${view.captionShown()}`,
    words.savedLegend(/** @type {HTMLSelectElement} */ (byId('on-each-node')).value),
  ];
  on(byId('save-svg'), 'click', () => {
    const drawing = view.drawingShown();
    if (drawing) {
      saveSvg(`${programName()}-tree.svg`, drawing, '#tree', drawingWords());
    }
  });
  on(byId('save-png'), 'click', async () => {
    const drawing = view.drawingShown();
    if (drawing && !(await savePng(`${programName()}-tree.png`, drawing, '#tree', drawingWords()).catch(() => false))) {
      say(words.pngTooLarge);
    }
  });
  on(byId('save-input'), 'click', () => {
    saveFile(`${programName()}-input.txt`, new Blob([bytesRead()], { type: 'text/plain' }));
  });

  // A file from the picker, or dropped on the console, is the program's input.
  const openInput = async (/** @type {File} */ file) =>
    page.openInput(new Uint8Array(await file.arrayBuffer()), file.name);
  const picker = /** @type {HTMLInputElement} */ (byId('input-file'));
  on(byId('open-file'), 'click', () => picker.click());
  on(picker, 'change', () => {
    if (picker.files?.[0]) {
      openInput(picker.files[0]);
    }
    picker.value = '';
  });
  onFilesDropped(page.consoleElement, (files) => openInput(files[0]), page.listeners);

  // A link that replays the session: the program and what it has read, in the fragment.
  on(byId('copy-link'), 'click', async () => {
    const read = bytesRead();
    const fragment = linkFragment(programName(), read);
    if (fragment === null) {
      say(words.tooLong(read.length, longestLinkInput));
      return;
    }
    const url = `${page.pageAddress()}#${fragment}`;
    history.replaceState(null, '', url);
    const copied = await copyText(url);
    // A page opened from the disk has an address on this computer alone.
    say(location.protocol === 'file:' ? words.linkOnlyHere(copied) : copied ? words.linkCopied : words.linkInAddress);
  });
}
