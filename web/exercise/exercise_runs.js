// @ts-check
// The program run for an exercise, unseen, as the steps run it: for the trees before and after
// each step (each run once for the exercise: a tree after k keys is also the next step's tree
// before), and for the keys a seed draws. One for each exercise, and one for each draw, so that
// nothing one run gives reaches another's.
import { programs } from '../dialogue/programs.js';
import { replay, treeAfterKeys } from '../run/replay.js';
import { filledUpTo, preorderOf } from '../tree/changes.js';
import { drawKeys } from './draw.js';

const encoder = new TextEncoder();

export class ExerciseRuns {
  // `modules` (program_modules.js).
  constructor(modules) {
    this.modules = modules;
    this.byKeys = new Map(); // by the count of keys: the program's tree after them (a promise)
    this.removals = null; // the listings after the keys and each removal (a promise)
    this.whole = null; // the perfectly balanced tree of every value (a promise)
  }

  async listings(program, input) {
    return replay(await this.modules.compiled(program), program, encoder.encode(input));
  }

  // The program's tree after the first `k` of `keys`, each run once for the exercise.
  treeAfter(program, keys, k) {
    const given = encoder.encode(`${keys.length}\n${keys.join('\n')}\n`);
    return this.modules.compiled(program).then((module) => treeAfterKeys(module, program, given, k));
  }

  // The program's trees before and after step `i` of `x`.
  async treesAt(x, i) {
    const runs = this;
    if (x.kind === 'balanced') {
      runs.whole ??= this.listings(x.program, `${x.keys.length}\n${x.keys.join('\n')}\n`);
      const [tree] = await runs.whole;
      const numbers = preorderOf(tree);
      return { before: filledUpTo(tree, i, numbers), after: filledUpTo(tree, i + 1, numbers), whole: tree };
    }
    if (i < x.keys.length) {
      // Each tree is the next step's tree before it: the program runs once a key.
      const after = (k) => {
        if (!runs.byKeys.has(k)) {
          runs.byKeys.set(k, this.treeAfter(x.program, x.keys, k));
        }
        return runs.byKeys.get(k);
      };
      const [before, next] = await Promise.all([after(i), after(i + 1)]);
      return { before, after: next };
    }
    runs.removals ??= this.listings(x.program, `${x.keys.length}\n${[...x.keys, ...x.removals].join('\n')}\n\n`);
    const listings = await runs.removals;
    const r = i - x.keys.length;
    return { before: listings[r], after: listings[r + 1] };
  }

  // The keys of `draw` (exercise.js): its program, run for them as the draw needs.
  drawn(draw) {
    return drawKeys(draw.seed, draw.program, programs[draw.program], (keys, k) =>
      this.treeAfter(draw.program, keys, k),
    );
  }
}
