// @ts-check
// Each student named by the shortest end of their program's path that tells them from the rest:
// the folders and name that every path ends in alike (`avl-count` in `alunos/*/avl-count`) say
// nothing and go; of what is left, as few folders from the end as make the name one of its kind.
// `alunos/ana/avl-count` and `alunos/bia/avl-count` are `ana` and `bia`; a class of one is its
// program's name.

// The names for `paths` (whole, resolved paths, each a different file), in their order.
export function namesFor(paths) {
  const parts = paths.map((path) => path.split('/').filter(Boolean));
  let common = 0;
  if (parts.length > 1) {
    const shortest = Math.min(...parts.map((p) => p.length));
    // Each keeps one part at least.
    while (
      common < shortest - 1 &&
      parts.every((p) => p[p.length - 1 - common] === parts[0][parts[0].length - 1 - common])
    ) {
      common++;
    }
  }
  const kept = parts.map((p) => p.slice(0, p.length - common));
  const end = (p, n) => p.slice(Math.max(0, p.length - n)).join('/');
  return kept.map((p, i) => {
    for (let n = 1; n < p.length; n++) {
      const name = end(p, n);
      if (kept.every((q, j) => j === i || end(q, n) !== name)) {
        return name;
      }
    }
    return p.join('/');
  });
}
