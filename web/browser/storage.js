// @ts-check
// The browser's storage of `kind` ('localStorage' or 'sessionStorage'), or null where the browser
// does not give it (a page from the disk in some browsers, storage turned off): what the page
// remembers is then forgotten, never an error.
/** @param {'localStorage' | 'sessionStorage'} kind @returns {Storage | null} */
export function browserStorage(kind) {
  try {
    return window[kind];
  } catch {
    return null;
  }
}
