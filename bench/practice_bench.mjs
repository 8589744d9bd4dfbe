// Measures, in headless Debian chromium (after `cmake --workflow --preset web` and `npm ci` in
// tests/web), the time from a student's answer to its verdict in the practice, the next question
// drawn: at the last step of an exercise of KEYS keys (default 1,000) into avl-count, opened from
// its link: a place wrong (its reason said), the place right (then the balance asked, the tree with
// the key as a leaf drawn), and the balance right (then the program's tree after the step drawn,
// what changed marked): the time to the frame that shows the verdict, and to the frame that shows
// what comes next. Prints the median of RUNS (default 5) runs of each.
//
//   node bench/practice_bench.mjs
import { keys, openBrowser } from './page_driver.mjs';

const count = Number(process.env.KEYS ?? 1000);
const runs = Number(process.env.RUNS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const opened = await openBrowser();
const chosen = keys(count).trim().split('\n').slice(1);
const times = { wrong: [], place: [], placeNext: [], balance: [], balanceNext: [] };
for (let run = 0; run < runs; run++) {
  const page = await opened.browser.newPage();
  await page.goto(`${opened.url}#program=avl-count&practise=${chosen.join(',')}`);
  await page.waitForFunction(() => window.pagePractice?.choices().length > 0, null, { timeout: 60000 });
  // The last step, begun as Continue begins it: the program run on the keys before it and on all.
  await page.evaluate((i) => window.pagePractice.begin(i), count - 1);
  await page.waitForFunction(
    ({ key, count }) =>
      document.getElementById('practice-question').textContent.includes(key) &&
      window.pagePractice.choices().length > count,
    { key: chosen[count - 1], count },
    { timeout: 60000 },
  );
  const answer = (label) => page.evaluate((l) => window.pagePractice.answerTime(l), label);
  const right = await page.evaluate(() => window.pagePractice.rightAnswer());
  const choices = await page.evaluate(() => window.pagePractice.choices());
  // A wrong answer changes nothing but the verdict.
  times.wrong.push((await answer(choices.find((c) => c !== right))).verdict);
  const place = await answer(right);
  times.place.push(place.verdict);
  times.placeNext.push(place.next);
  const balance = await answer(await page.evaluate(() => window.pagePractice.rightAnswer()));
  times.balance.push(balance.verdict);
  times.balanceNext.push(balance.next);
  await page.close();
}
await opened.close();
console.log(`practice, step ${count} of ${count} keys into avl-count (${runs} runs, median ms):`);
console.log(`  a wrong place: its verdict, with its reason, shown in ${median(times.wrong).toFixed(1)}`);
console.log(
  `  the right place: its verdict shown in ${median(times.place).toFixed(1)}, the balance asked in ${median(times.placeNext).toFixed(1)}`,
);
console.log(
  `  the right balance: its verdict shown in ${median(times.balance).toFixed(1)}, the step's tree drawn in ${median(times.balanceNext).toFixed(1)}`,
);
