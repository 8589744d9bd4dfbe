// What the page's own tests and benchmark read and do, on `window`: the run's state, a step taken
// as the reader takes it, and the console's selection.
export function exposeForTests({ session, view, consoleView, status, runs }) {
  const { terminal } = consoleView;
  // The console's text is left out when `withScreen` is false, as it costs a walk of every row.
  window.pageState = (withScreen = true) => ({
    program: session.run?.name,
    output: session.run?.output ?? '',
    errors: session.run?.errors ?? '',
    exitStatus: session.run?.exitStatus,
    ended: (session.run?.ended ?? false) && view.state().settled && consoleView.writesPending === 0,
    status: status.textContent,
    listings: view.listings,
    step: view.state(),
    runs: runs(),
    screen: withScreen ? consoleView.text() : undefined,
  });
  window.pageSteps = { goTo: (i) => view.goTo(i, { byReader: true }) };
  window.pageConsole = {
    selectAll: () => terminal.selectAll(),
    clearSelection: () => terminal.clearSelection(),
    selection: () => terminal.getSelection(),
  };
}
