// @ts-check
// One session at the page's console: the program chosen, run with what is typed (or a file's
// bytes) as its input and the console as its output; its listings read as they come; its status
// said in words, and its failures too. Nothing here touches the page: `view` shows what happens.
import { caret } from '../console/console_text.js';
import { BytesRead } from './bytes_read.js';
import { GivenInput } from './given_input.js';
import { TypedInput } from './typed_input.js';
import { ListingReader } from '../dialogue/listing.js';
import { programs } from '../dialogue/programs.js';
import { runProgram } from './run_loop.js';
import { runStreams } from './run_streams.js';

const withNote = (run, text) => (run.note ? `${run.note} ${text}` : text);

export const interruptedStatus = 130; // what a shell reports for a program ended by Ctrl-C
const sliceMs = 20; // the longest stretch a program runs before the page has its turn

export class Session {
  // `view` has `screen`, the console (console_screen.js), listing(nodes, details) for each listing (see ListingReader),
  // status(text), started(run) for each run that begins, and restart(name), which starts a
  // program again as the page starts it. `modules`, the programs' (program_modules.js); `words`,
  // the page's words in the reader's language.
  constructor(view, modules, words) {
    this.view = view;
    this.modules = modules;
    this.words = words;
    this.run = null;
    this.keepOutput = false; // whether a run keeps all it writes (for the page's tests)
  }

  // What the program (or the page on its behalf) writes on the console. The echo of the keys is
  // shown by the typed input.
  written(run, text) {
    this.view.screen.write(text);
  }

  // Starts `name` afresh, reading what is typed, or `given` (bytes) when given; whatever ran
  // before is dropped. `note`, where the input came from, stands before what the status says of
  // the run, to its end.
  async start(name, given = null, note = '') {
    this.run?.program?.stop();
    const run = {
      name,
      kind: programs[name],
      // What the run writes is shown and let go: only its length and its end are kept, and the whole
      // of it when asked for, so that a long session's memory grows with its tree alone.
      outputLength: 0,
      outputTail: '',
      output: this.keepOutput ? '' : null,
      errors: this.keepOutput ? '' : null,
      exitStatus: undefined,
      ended: false,
      program: null,
      bytesRead: new BytesRead(),
      note,
    };
    run.input =
      given !== null ? new GivenInput(given, (text) => this.written(run, text)) : new TypedInput(this.view.screen);
    this.run = run;
    this.view.started?.(run);
    run.listingReader = new ListingReader(run.kind, (nodes, details) => this.view.listing(nodes, details));
    const words = this.words;
    const sayWhileCurrent = (text) => {
      if (this.run === run) {
        this.view.status(withNote(run, text));
      }
    };
    sayWhileCurrent(words.starting(name));
    let module;
    try {
      module = await this.modules.compiled(name);
    } catch (error) {
      this.end(run, words.notLoaded(name, error.message));
      return;
    }
    if (this.run !== run || run.ended) {
      return; // another run began, or this one was interrupted, while the program loaded
    }
    run.program = runProgram(module, {
      name,
      descriptors: runStreams(run, given !== null, {
        current: () => this.run === run,
        written: (text) => this.written(run, text),
      }),
      sliceMs,
    });
    sayWhileCurrent(words.running(name));
    let exitStatus;
    try {
      exitStatus = await run.program.finished;
    } catch (error) {
      this.end(run, words.trapped(name, error.message));
      return;
    }
    if (exitStatus !== null) {
      run.listingReader.end();
      run.exitStatus = exitStatus;
      this.end(run, words.ended(name, exitStatus));
    }
  }

  // The run is over: no more input is taken, and how it ended is said in the status and on the
  // console.
  end(run, words) {
    if (this.run !== run) {
      return;
    }
    run.ended = true;
    run.input.close();
    this.view.screen.writeOnFreshRow(`\x1b[2m[${words}]\x1b[0m\r\n`);
    this.view.status(withNote(run, words));
  }

  // Keys typed or pasted at the console. Ctrl-C interrupts the program, as at a terminal: the keys
  // before it are dropped with the line being typed. After the end, Enter runs the program again.
  keys(data) {
    const run = this.run;
    if (!run) {
      return;
    }
    if (run.ended) {
      if (/[\r\n]/.test(data)) {
        this.view.restart(run.name);
      }
      return;
    }
    if (data.includes('\x03')) {
      this.interrupt();
      return;
    }
    run.input.keys(data);
  }

  endInput() {
    if (this.run && !this.run.ended) {
      this.run.input.endInput();
    }
  }

  interrupt() {
    const run = this.run;
    if (!run || run.ended) {
      return;
    }
    run.program?.stop();
    run.exitStatus = interruptedStatus;
    this.written(run, caret('\x03'));
    this.end(run, this.words.interrupted(run.name, interruptedStatus));
  }
}
