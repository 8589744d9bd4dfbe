// @ts-check
// A key line read as the programs read one (scanf's rule, kept to 32 bits): blanks skipped (tab,
// line feed, vertical tab, form feed, carriage return, space), one sign, the digits up to the first
// that is not one, each wrapping in 32-bit arithmetic; no digits is 0. Gives the key as the
// listings write it.
export function keyOf(/** @type {string} */ line) {
  const [, sign, digits] = /** @type {RegExpExecArray} */ (/^[\t\n\v\f\r ]*([+-]?)(\d*)/.exec(line));
  let value = 0;
  for (const digit of digits) {
    value = (Math.imul(value, 10) + Number(digit)) | 0;
  }
  return String(sign === '-' ? -value | 0 : value);
}
