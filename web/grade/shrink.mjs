// @ts-check
// A failing case made as small as it goes while it still fails, as property-based
// testing tools shrink one: keys, then removals, taken out a block at a time (halves first, then
// quarters, down to one), over and over until no single key or removal can be taken out. A case
// keeps one key at least: with none, the dialogue is another.

// `c` ({ keys, removals, ... }) shrunk while `stillFails(candidate)` (a promise) holds. At most
// `tries` candidates are run; the smallest found by then is given.
export async function shrink(c, stillFails, { tries = 4000 } = {}) {
  let best = c;
  let left = tries;
  const attempt = async (candidate) => {
    if (left <= 0) {
      return false;
    }
    left--;
    return stillFails(candidate);
  };
  for (let changed = true; changed && left > 0;) {
    changed = false;
    for (const field of ['keys', 'removals']) {
      const least = field === 'keys' ? 1 : 0;
      for (
        let size = Math.ceil(best[field].length / 2);
        size >= 1 && left > 0;
        size = size === 1 ? 0 : Math.ceil(size / 2)
      ) {
        for (let at = 0; at < best[field].length && best[field].length - size >= least && left > 0;) {
          const list = best[field];
          const candidate = { ...best, [field]: [...list.slice(0, at), ...list.slice(at + size)] };
          if (await attempt(candidate)) {
            best = candidate;
            changed = true;
          } else {
            at += size;
          }
        }
      }
    }
  }
  return best;
}
