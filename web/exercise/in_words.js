// @ts-check
// The exercise in words (words.js): a node's and a place's names, what a step asks, the right answer
// to the question asked, the verdict on the last answer, and the finished exercise's report. Pure:
// the same exercise, the same words.
import { labelOf } from '../tree/labels.js';
import { rotationReason } from './answers.js';

// A node's name in the answers: its key, or for the perfectly balanced tree its value and its
// number in pre-order (values may repeat).
export function nameOf(x, id) {
  if (x.kind !== 'balanced') {
    return id;
  }
  const node = x.answers.sofar.find((n) => n.id === id);
  return `${labelOf(node, 'balanced')} (${id})`;
}

// An empty place in words: the root, or a side of a node.
export function placeName(x, place, words) {
  return place.parent === null ? words.practice.root : words.practice.slot(place.side, nameOf(x, place.parent));
}

// What step `step` asks, in words: "inserir 20".
export function stepWhat(step, words) {
  const w = words.practice;
  return step.what === 'insert'
    ? w.insert(step.key)
    : step.what === 'remove'
      ? w.remove(step.key)
      : w.fill(step.key, step.number);
}

// The right answer to the question asked, in words.
export function rightAnswer(x, words) {
  const w = words.practice;
  const a = x.answers;
  const step = x.steps[x.at];
  switch (x.question.type) {
    case 'place':
      return a.raised ? w.itself(step.key) : placeName(x, a.place, words);
    case 'fill':
      return placeName(x, a.place, words);
    case 'takes':
      return a.absent ? w.absent(step.key) : a.takes === null ? w.nothing : w.takesPlace(a.takes);
    default: {
      const r = a.rotations[x.question.index];
      return r ? words.rotation(r.kind, r.at) : x.question.index === 0 ? w.noRotation : w.noMoreRotation;
    }
  }
}

// What explains an answer (a `why` of answers.js) to the question asked, in words: the way the key
// goes (a repeated key's count rising), the rule of a removal or of the perfectly balanced tree,
// or the rotation's reason on the tree as it stands.
export function reasonText(x, why, words) {
  const w = words.practice;
  const step = x.steps[x.at];
  if (why.path) {
    const raisedTo = step.what === 'insert' && x.answers.raised ? x.answers.count + 1 : null;
    return w.whyPath(why.path.steps, step.key, raisedTo, step.what === 'remove');
  }
  if (why.rule) {
    return {
      predecessor: w.whyPredecessor,
      leaf: w.whyLeaf,
      'one child': w.whyOneChild,
      'not in shape': w.whyNotInShape(x.answers.count),
      preorder: w.whyPreorder,
    }[why.rule];
  }
  return w.whyRotation(rotationReason(x.answers, why.rotation));
}

// The exercise `x` as it stood when `asked` (exercise.js's Asked): its step, question and answers.
const when = (x, asked) => ({ ...x, at: asked.at, question: asked.question, answers: asked.answers });

// An answer (exercise.js's Try) in words: its label (the right answer's, for one shown), the
// reason for a wrong one or one shown, and the right answer.
export function tryInWords(x, t, words) {
  const then = when(x, t.asked);
  return {
    label: t.label ?? rightAnswer(then, words),
    reason: t.why ? reasonText(then, t.why, words) : null,
    expected: t.right ? null : rightAnswer(then, words),
  };
}

// The verdict on the last answer, in words: right; shown, with its reason; or wrong and (with
// help) why; without help, only that it was recorded.
export function verdictText(x, words) {
  const w = words.practice;
  const v = x.verdict;
  if (!v) {
    return '';
  }
  const said = tryInWords(x, v, words);
  if (v.recorded) {
    return w.recorded(said.label);
  }
  if (v.right) {
    return v.shown ? w.answerWhy(said.label, said.reason) : w.right(said.label);
  }
  return w.wrongWhy(said.reason);
}

// The finished exercise's report: its title, its link (`link`), the steps right at the first try
// and the time, then each step's answers.
export function reportOf(x, words, link) {
  const w = words.practice;
  const time = w.time(x.finished.elapsed);
  const lines = [
    w.reportTitle(x.program),
    w.reportLink(link),
    w.done(x.finished.first, x.steps.length, time),
    ...(x.unaided ? [w.withoutHelp] : []),
    '',
    ...x.steps.map((s, i) =>
      w.reportStep(
        i + 1,
        stepWhat(s, words),
        s.tries.map((t) => {
          const said = tryInWords(x, t, words);
          return t.shown
            ? w.shown(said.label)
            : t.right
              ? w.tried(said.label, true)
              : w.triedWrong(said.label, said.reason, said.expected);
        }),
        s.firstTry,
      ),
    ),
  ];
  return `${lines.join('\n')}\n`;
}

// What is said of the exercise's link `url`, copied or not: a page opened from the disk makes a
// link to that file on that computer, and what a teacher hands out is the part after #, put after
// the page's address on the course's site.
export function linkSaid(url, copied, words) {
  const w = words.practice;
  if (url.startsWith('file:')) {
    return w.linkFromDisk(copied, url.slice(url.indexOf('#')));
  }
  return copied ? w.linkCopied(url) : w.linkNotCopied(url);
}
