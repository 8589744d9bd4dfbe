// @ts-check
// What the page's own tests and benchmark read and do, on `window`: the run's state (and all it
// writes, when asked), a step taken as the reader takes it, and the console's selection.
export function exposeForTests({ session, view, consoleView, status, runs }) {
  const { terminal } = consoleView;
  const hooks = /** @type {any} */ (window);
  // A run keeps all it writes only when a test asks, for the runs that start from then on in this
  // tab, a link's run on a page loaded later included.
  const keepKey = 'balanced-trees: keep output';
  const storage = () => {
    try {
      return window.sessionStorage;
    } catch {
      return null; // storage the browser does not give a page from the disk
    }
  };
  session.keepOutput = storage()?.getItem(keepKey) === 'yes';
  hooks.pageKeepOutput = () => {
    session.keepOutput = true;
    storage()?.setItem(keepKey, 'yes');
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
  hooks.pageConsole = {
    selectAll: () => terminal.selectAll(),
    clearSelection: () => terminal.clearSelection(),
    selection: () => terminal.getSelection(),
  };
}
