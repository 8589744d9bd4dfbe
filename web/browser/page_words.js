// @ts-check
// The page's own words put in its place, in the reader's language (words.js): each element marked
// with the name of its text, its label or its title; the legend; and, on a device with neither
// keys nor a mouse (a phone, a tablet), the intro that names what it has.
/** @param {Document} document */
export function showPageWords(document, words) {
  document.documentElement.lang = words.lang;
  for (const element of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('[data-w]'))) {
    element.textContent = words.static[element.dataset.w];
  }
  for (const element of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('[data-w-label]'))) {
    element.setAttribute('aria-label', words.static[element.dataset.wLabel]);
  }
  for (const element of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('[data-w-title]'))) {
    element.title = words.static[element.dataset.wTitle];
  }
  document.getElementById('legend').textContent = words.legend;
  if (window.matchMedia?.('(hover: none) and (pointer: coarse)').matches) {
    document.querySelector('[data-w="intro"]').textContent = words.static.introTouch;
  }
}
