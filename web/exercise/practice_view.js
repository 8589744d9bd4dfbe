// @ts-check
// The exercise on the page: draws each state of the exercise (exercise.js) and turns clicks and
// keys into its events. It also runs the program, unseen, for the trees of each step and for a
// draw of keys; each run carries the identity of what asked for it, and exercise.js drops what
// comes back for an exercise or a draw no longer current.
import { practiceFragment } from '../dialogue/link.js';
import { programs } from '../dialogue/programs.js';
import { initialState, keysOfForm, update } from './exercise.js';
import { ExerciseRuns } from './exercise_runs.js';
import { linkSaid, reportOf, rightAnswer, stepWhat, verdictText } from './in_words.js';
import { PracticeDrawing } from './practice_drawing.js';
import { answerButtons, moveAmongAnswers, questionOf, stepDoneMarkup } from './question.js';
import { Listeners } from '../browser/listeners.js';

const pending = { type: 'pending' };

export class PracticeView {
  // `elements`: the section's parts by name (see index.html); `modules` (program_modules.js);
  // `measure(text)`, a label's width; `pageAddress()`, the page's address without its fragment;
  // `copyText(text)` (whether it copied) and `saveFile(name, blob)` (save_and_copy.js); `say(text)`,
  // in the page's status.
  constructor(elements, { modules, measure, words, pageAddress, copyText, say, saveFile }) {
    this.e = elements;
    this.modules = modules;
    this.measure = measure;
    this.words = words;
    this.pageAddress = pageAddress;
    this.copyText = copyText;
    this.state = initialState(null); // the page sets the program before anything
    this.runs = null; // the current exercise's runs (exercise_runs.js)
    this.question = pending; // the question drawn, or 'pending' until it is (the page's tests)
    this.choices = [];
    this.drawsRunning = 0; // the draws of keys still running, those no longer wanted included
    // The question's drawing, where a pointer or the keys answer as the buttons do.
    const { drawing, walk, zoomIn, zoomOut, zoomFit, zoomNote } = elements;
    this.drawing = new PracticeDrawing({ drawing, walk, zoomIn, zoomOut, zoomFit, zoomNote }, words, (i) =>
      this.choices[i]?.click(),
    );
    this.listeners = new Listeners();
    this.listeners.add(this.drawing);
    const on = (name, type, handler) => this.listeners.on(this.e[name], type, handler);
    on('setup', 'submit', (/** @type {Event} */ event) => {
      event.preventDefault();
      this.startFromForm();
    });
    on('seed', 'input', () => this.dispatch({ type: 'seedTyped' }));
    on('copyLink', 'click', () => this.copyLink());
    on('draw', 'click', () =>
      this.dispatch({
        type: 'drawAsked',
        typedSeed: /** @type {HTMLInputElement} */ (this.e.seed).value,
        randomSeed: Math.floor(Math.random() * 1e6),
      }),
    );
    on('show', 'click', () => this.dispatch({ type: 'show', id: this.x?.id, serial: this.x?.question.serial }));
    on('continue', 'click', () => this.dispatch({ type: 'continue', id: this.x?.id, now: performance.now() }));
    on('copy', 'click', async () =>
      say((await copyText(this.e.report.textContent)) ? words.practice.resultCopied : words.practice.resultNotCopied),
    );
    on('save', 'click', () =>
      saveFile(
        `${this.x.program}-practice.txt`,
        new Blob([this.e.report.textContent], { type: 'text/plain;charset=utf-8' }),
      ),
    );
    // The arrows move between the answers, as Tab does.
    on('choices', 'keydown', (/** @type {KeyboardEvent} */ event) => moveAmongAnswers(this.choices, event));
  }

  get x() {
    return this.state.exercise;
  }

  // Every listener of the view given back: the page may make another on the same elements.
  dispose() {
    this.listeners.dispose();
  }

  // The program practised with: the one chosen on the page. Another ends the exercise before.
  setProgram(name) {
    this.dispatch({ type: 'program', program: name });
  }

  // The exercise of a link: its program's keys, with help or without, begun at once.
  startLinked({ keys, removals, unaided }) {
    const balanced = programs[this.state.program] === 'balanced';
    /** @type {HTMLInputElement} */ (this.e.keys).value = balanced ? keys.join('') : keys.join(', ');
    /** @type {HTMLInputElement} */ (this.e.removals).value = removals.join(', ');
    /** @type {HTMLInputElement} */ (this.e.unaided).checked = unaided;
    this.e.problem.textContent = '';
    this.begin(keys, removals);
  }

  // What is wrong with a link, said in the form (and nothing started).
  sayProblem(text) {
    /** @type {HTMLDetailsElement} */ (this.e.setupBox).open = true;
    this.e.problem.textContent = text;
  }

  // The link of the exercise in the form, as a teacher hands it out: copied, and shown.
  async copyLink() {
    const value = (name) => /** @type {HTMLInputElement} */ (this.e[name]).value;
    const read = keysOfForm(this.state.program, value('keys'), value('removals'), this.words);
    this.e.problem.textContent = read.problem ?? '';
    this.e.link.textContent = '';
    if (read.problem) {
      return;
    }
    const unaided = /** @type {HTMLInputElement} */ (this.e.unaided).checked;
    const url = `${this.pageAddress()}#${practiceFragment(this.state.program, read.keys, read.removals, unaided)}`;
    this.e.link.textContent = linkSaid(url, await this.copyText(url), this.words);
  }

  begin(keys, removals) {
    const unaided = /** @type {HTMLInputElement} */ (this.e.unaided).checked;
    this.dispatch({ type: 'start', keys, removals, unaided, now: performance.now() });
  }

  startFromForm() {
    const value = (name) => /** @type {HTMLInputElement} */ (this.e[name]).value;
    const read = keysOfForm(this.state.program, value('keys'), value('removals'), this.words);
    this.e.problem.textContent = read.problem ?? '';
    if (!read.problem) {
      this.begin(read.keys, read.removals);
    }
  }

  // A step begun as Continue begins it (the page's tests and benchmark).
  beginStep(i) {
    this.dispatch({ type: 'skipTo', id: this.x?.id, at: i });
  }

  rightAnswer() {
    return rightAnswer(this.x, this.words);
  }

  /** @param {import('./exercise.js').Event} event */
  dispatch(event) {
    const before = this.state;
    this.state = update(before, event);
    if (this.state !== before) {
      this.render(before, this.state);
    }
  }

  // The page made to show `now`, the state before being `was`; and the runs `now` waits for.
  render(was, now) {
    const e = this.e;
    if (now.program !== was.program) {
      e.removalsLabel.hidden = now.program !== 'avl-insert-remove';
    }
    if (now.form !== was.form && now.form) {
      /** @type {HTMLInputElement} */ (e.seed).value = now.form.seed;
      if (now.form.keys !== null) {
        /** @type {HTMLInputElement} */ (e.keys).value = now.form.keys;
        /** @type {HTMLInputElement} */ (e.removals).value = now.form.removals;
      }
    }
    if (now.drawFailed !== was.drawFailed && now.drawFailed) {
      e.problem.textContent = this.words.replayFailed(now.drawFailed);
    }
    if (now.draw && now.draw !== was.draw) {
      const { id } = now.draw;
      this.drawsRunning++;
      new ExerciseRuns(this.modules)
        .drawn(now.draw)
        .then(
          ({ keys, removals }) => this.dispatch({ type: 'drawn', id, keys, removals }),
          (error) => this.dispatch({ type: 'drawFailed', id, message: error.message }),
        )
        .finally(() => this.drawsRunning--);
    }
    const x = now.exercise;
    const before = was.exercise;
    if (!x) {
      if (before) {
        e.exercise.hidden = true;
        e.result.hidden = true;
        /** @type {HTMLDetailsElement} */ (e.setupBox).open = true;
      }
      return;
    }
    if (x.id !== before?.id) {
      this.runs = new ExerciseRuns(this.modules);
      e.exercise.hidden = false;
      e.result.hidden = true;
      // The exercise takes the room; its keys stay a click away.
      /** @type {HTMLDetailsElement} */ (e.setupBox).open = false;
    }
    if (x.finished) {
      if (!before?.finished) {
        this.finish(x);
      }
      return;
    }
    if (x.id !== before?.id || (x.question.type === 'pending' && x.question.serial !== before.question.serial)) {
      this.stepBegun(x);
    }
    if (x.failed && !before?.failed) {
      e.question.textContent = this.words.replayFailed(x.failed);
    }
    if (x.verdict !== before?.verdict) {
      e.verdict.textContent = verdictText(x, this.words);
      this.verdictInView();
    }
    if (x.question.serial !== before?.question.serial && x.question.type !== 'pending') {
      this.question = pending;
      // The verdict is shown at once; what comes next, drawn once it has been.
      const serial = x.question.serial;
      const id = x.id;
      const draw = () => {
        if (this.x?.id === id && this.x.question.serial === serial) {
          this.drawQuestion(this.x);
        }
      };
      if (x.verdict) {
        requestAnimationFrame(() => setTimeout(draw, 0));
      } else {
        draw();
      }
    }
  }

  // A step begun: its words, and the program's trees asked for.
  stepBegun(x) {
    const e = this.e;
    const step = x.steps[x.at];
    e.step.textContent = this.words.practice.step(x.at + 1, x.steps.length, stepWhat(step, this.words));
    e.question.textContent = this.words.practice.working;
    e.verdict.textContent = '';
    e.continue.hidden = true;
    e.show.hidden = x.unaided;
    e.choices.replaceChildren();
    this.choices = [];
    this.question = pending;
    this.drawing.idle();
    const { id, at } = x;
    this.runs.treesAt(x, at).then(
      (trees) => this.dispatch({ type: 'trees', id, at, trees }),
      (error) => this.dispatch({ type: 'treesFailed', id, at, message: error.message }),
    );
  }

  drawQuestion(x) {
    if (x.question.type === 'done') {
      this.stepDone(x);
      return;
    }
    const q = questionOf(x, this.words, this.measure);
    this.question = x.question;
    this.e.question.textContent = q.text;
    this.drawing.ask(x, q, x.question.type === 'place');
    this.makeButtons(q.options);
    this.verdictInView();
  }

  // After an answer the verdict, and what may follow it (Show the answer, Continue), in the window.
  verdictInView() {
    this.e.verdict.scrollIntoView({ block: 'nearest' });
    this.e.show.parentElement.scrollIntoView({ block: 'nearest' });
  }

  makeButtons(options) {
    const { id } = this.x;
    const { serial } = this.x.question;
    this.choices = answerButtons(this.e.choices, options, this.words, (option) =>
      this.dispatch({ type: 'answer', id, serial, given: option.given, label: option.label }),
    );
    this.choices[0]?.focus();
  }

  // The step as the steps show it: the program's tree after it, what changed marked and named.
  stepDone(x) {
    const { caption, markup, layout, marks } = stepDoneMarkup(x, this.words, this.measure, 'practice');
    this.drawing.showStep(markup, layout, [...marks.keys()]);
    this.e.question.textContent = caption;
    this.e.choices.replaceChildren();
    this.choices = [];
    this.question = x.question;
    this.e.show.hidden = true;
    this.e.continue.hidden = false;
    this.e.continue.focus();
  }

  // The result: steps right at the first try, each step's answers, the time, and the exercise's link.
  finish(x) {
    const w = this.words.practice;
    const link = `${this.pageAddress()}#${practiceFragment(x.program, x.keys, x.removals, x.unaided)}`;
    this.e.report.textContent = reportOf(x, this.words, link);
    this.e.exercise.hidden = true;
    this.e.result.hidden = false;
    /** @type {HTMLDetailsElement} */ (this.e.setupBox).open = true;
    this.e.verdict.textContent = '';
    const done = w.done(x.finished.first, x.steps.length, w.time(x.finished.elapsed));
    this.e.problem.textContent = x.unaided ? `${done} ${w.withoutHelp}` : done;
    this.e.copy.focus();
  }
}
