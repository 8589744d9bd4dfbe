// @ts-check
// Moodle's Virtual Programming Lab, as its default evaluator runs a case file: the program on a
// pseudo-terminal, its input typed a line about every 5 ms, each case given the activity's
// maximum time shared among the cases, an output cut at 256 KiB, every carriage return dropped
// before the output is held against the text in double quotes (a last line end forgiven). The
// cases exported here fit those limits, and one of them runs the program through vpl_visible.sh,
// so that what VPL's comparison cannot see (CR LF, a line end after the last prompt) is seen.
// And the evaluation `--vpl` prints for one submission: comments, then the grade.
import { inputOf } from './cases.mjs';

export const vplDefaultTime = 240; // s, VPL's default maximum execution time
const typing = 0.005; // s a line, as VPL's evaluator types the input
const outputLimit = 256 * 1024;
const slowest = 2; // the jail may run this many times slower than the typing alone
const leastShare = 1.5; // s: VPL fails every case given a second or less

// What each of `count` cases may take, in lines typed and bytes written, when the activity's
// maximum time is `seconds`; null when the cases are too many for it.
export function vplBudget(seconds, count) {
  const share = seconds / count;
  if (share < leastShare) {
    return null;
  }
  return { share, lines: Math.floor((share - 0.5) / typing / slowest), bytes: Math.floor(outputLimit * 0.75) };
}

// The statements of a case file: a line that begins so starts another, wherever it stands.
const statement =
  /^\s*(case|input|output|grade reduction|program to run|program arguments|expected exit code|fail message|variation)\s*=/i;

// The script that a case runs in place of the student's program (vpl_test, as the evaluator
// names it): its output through a pipe, as a file takes it, each carriage return shown as \r and
// the end marked.
export const visibleScript = `#!/bin/sh
# One case of vpl_evaluate.cases runs the program through this script: its output through a pipe,
# as a file takes it, each carriage return written as \\r and the end of the output marked, so that
# VPL's comparison, which drops every CR and a last line end, sees them. Keep it when running.
./vpl_test | sed 's/\\r/\\\\r/g'
printf '%s' '[fim]'
`;
const shownByScript = (text) => `${text.replaceAll('\r', '\\r')}[fim]`;

// The case file for `program`: `cases` (cases.mjs) fitted to `budget` (vplBudget), each block its
// title, input and this program's output as exact text. `outputOf(input)` gives this program's
// output (text) on an input. The first case runs through vpl_visible.sh.
export async function vplCaseFile(program, cases, budget, outputOf, title) {
  const blocks = [];
  for (const [i, given] of cases.entries()) {
    let c = given;
    let input = inputOf(program, c);
    let output = await outputOf(input);
    // Too long to type in its share, or to write within the limit: removals and keys cut, the
    // last first, until it fits.
    while (input.split('\n').length - 1 > budget.lines || output.length > budget.bytes) {
      const field = c.removals.length > 0 ? 'removals' : 'keys';
      c = { ...c, [field]: c[field].slice(0, Math.floor(c[field].length / 2)) };
      input = inputOf(program, c);
      output = await outputOf(input);
    }
    const lines = [...input.slice(0, -1).split('\n'), ...output.split('\n')];
    if ((input + output).includes('"') || lines.some((line) => statement.test(line))) {
      continue; // a line VPL would read as a statement of its own: not a case it can be given
    }
    const visible = i === 0;
    blocks.push(
      [
        `case = ${title(i + 1, c, visible)}`,
        ...(visible ? ['program to run = /bin/sh', 'program arguments = vpl_visible.sh'] : []),
        // The first line right after the =, so that no blank is taken for the input's.
        `input =${input}output = "${visible ? shownByScript(output) : output}"`,
        '',
      ].join('\n'),
    );
  }
  return blocks.join('\n');
}

// The evaluation of one submission as VPL reads it: a "Comment :=>>" line each, then the grade
// between `min` and `max` for `passed` of `count` cases.
export function vplEvaluation(comments, passed, count, bounds) {
  return [...comments.map((line) => `Comment :=>> ${line}`), `Grade :=>> ${gradeOf(passed, count, bounds)}`].join('\n');
}

// The grade of `passed` cases of `count`, between `min` and `max` as the cases passed, to a hundredth.
export function gradeOf(passed, count, { min, max }) {
  return Math.round((min + ((max - min) * passed) / count) * 100) / 100;
}
