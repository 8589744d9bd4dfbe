// @ts-check
// Where the reader stands among a session's steps (1 for the first tree), whether the view follows
// the dialogue (shows each new tree as it comes), and which step is being fetched: state alone, so
// that the rules of Previous, Next and Newest are known apart from the page.
export class StepNavigator {
  constructor() {
    this.at = 0;
    this.following = true;
    this.fetch = 0; // counts every step begun: a fetch is still wanted while it is the last begun
  }

  // A new session: nothing shown, following, and every fetch begun before it unwanted.
  reset() {
    this.at = 0;
    this.following = true;
    this.fetch++;
  }

  // The step `by` steps from here among `count`, or null when that is where the reader stands.
  // Stepping to the newest follows the dialogue again; stepping elsewhere stops following it.
  move(by, count) {
    const to = Math.min(Math.max(this.at + by, 1), count);
    if (to === this.at) {
      return null;
    }
    this.following = to === count;
    return to;
  }

  // The newest of `count` steps, followed from now on, or null when there is none.
  newest(count) {
    if (count === 0) {
      return null;
    }
    this.following = true;
    return count;
  }

  // Step `i` is to be shown: gives the fetch's number, for `wanted`.
  begin(i) {
    this.at = i;
    return ++this.fetch;
  }

  wanted(fetch) {
    return fetch === this.fetch;
  }

  // Which controls lead anywhere, among `count` steps.
  controls(count) {
    return {
      previous: this.at > 1,
      next: this.at < count,
      newest: this.at < count || (!this.following && count > 0),
    };
  }
}
