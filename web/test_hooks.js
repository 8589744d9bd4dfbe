// @ts-check
import { browserStorage } from './browser/storage.js';

// What the page's own tests and benchmark read and do, on `window`: the run's state (and all it
// writes, when asked), a step taken as the reader takes it, the practice's steps, and the console's
// selection.
export function exposeForTests({ session, view, consoleView, status, runs, practiceView, listeners }) {
  const { terminal } = consoleView;
  const hooks = /** @type {any} */ (window);
  // Every listener of the page and its parts given back, as a page made anew would need.
  hooks.pageDispose = () => listeners.dispose();
  // A run keeps all it writes only when a test asks, for the runs that start from then on in this
  // tab, a link's run on a page loaded later included.
  const keepKey = 'balanced-trees: keep output';
  session.keepOutput = browserStorage('sessionStorage')?.getItem(keepKey) === 'yes';
  hooks.pageKeepOutput = () => {
    session.keepOutput = true;
    browserStorage('sessionStorage')?.setItem(keepKey, 'yes');
  };
  // The console's text is left out when `withScreen` is false, as it costs a walk of every row.
  hooks.pageState = (withScreen = true) => ({
    program: session.run?.name,
    output: session.run?.output ?? null,
    errors: session.run?.errors ?? null,
    outputLength: session.run?.outputLength ?? 0,
    outputTail: session.run?.outputTail ?? '',
    exitStatus: session.run?.exitStatus,
    ended: (session.run?.ended ?? false) && view.state().settled && consoleView.screen.caughtUp,
    status: status.textContent,
    listings: view.listings,
    step: view.state(),
    runs: runs(),
    screen: withScreen ? consoleView.screen.text() : undefined,
  });
  hooks.pageSteps = {
    goTo: (i) => view.goTo(i, { byReader: true }),
    // Step i worked out as a step to it works it out, and not drawn.
    work: async (i) => {
      await view.steps.step(i);
    },
    sizes: () => ({
      count: view.steps?.count ?? 0,
      held: view.steps?.held ?? 0,
      tree: view.steps?.newest.length ?? 0,
      memory: session.run?.program?.memoryBytes() ?? 0,
    }),
  };
  // The practice: a step begun as Continue begins it, and the time from an answer to its verdict
  // (and the next question drawn).
  hooks.pagePractice = {
    begin: (i) => practiceView.beginStep(i),
    choices: () => practiceView.choices.map((c) => c.getAttribute('aria-label')),
    rightAnswer: () => practiceView.rightAnswer(practiceView.question),
    drawsRunning: () => practiceView.drawsRunning,
    // Milliseconds from the click to the frame that shows the verdict, and to the frame that shows
    // what comes next (the next question, or the step's tree).
    answerTime: (label) =>
      new Promise((resolve) => {
        const start = performance.now();
        const before = practiceView.question;
        practiceView.choices.find((c) => c.getAttribute('aria-label') === label).click();
        requestAnimationFrame(() => {
          const verdict = performance.now() - start;
          if (practiceView.question === before) {
            resolve({ verdict, next: verdict }); // a wrong answer: nothing comes next
            return;
          }
          const drawn = () => {
            if (practiceView.question.type === 'pending') {
              setTimeout(drawn, 0);
              return;
            }
            requestAnimationFrame(() => resolve({ verdict, next: performance.now() - start }));
          };
          drawn();
        });
      }),
  };
  hooks.pageConsole = {
    selectAll: () => terminal.selectAll(),
    clearSelection: () => terminal.clearSelection(),
    selection: () => terminal.getSelection(),
  };
}
