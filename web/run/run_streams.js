// @ts-check
// A run's standard input, output and error, as the WASI descriptors the program reads and writes:
// the input it was given (a file's, when `fromFile`) or what is typed, each byte read kept; its
// output read for listings and shown, with its errors, on the console (`written`) while it is the
// session's run (`current()`), each prompt followed by the line the program reads for it, where the
// input shows it. What the run writes is let go but for its length and its end, and the whole of it
// when the run was asked to keep it (`run.output` not null).
import { indexWithEscapes } from '../console/console_text.js';
import { Utf8Stream } from './text_codecs.js';
import { Descriptor, WAIT } from './wasi_calls.js';
import { filetype } from './wasi_defs.js';

const outputTailLength = 64;

export function runStreams(run, fromFile, { current, written }) {
  return [
    new RunInput(run, fromFile),
    new RunWrites(run, 1, current, written),
    new RunWrites(run, 2, current, written),
  ];
}

class RunInput extends Descriptor {
  constructor(run, fromFile) {
    super(fromFile ? filetype.regularFile : filetype.characterDevice);
    this.run = run;
  }

  read(size) {
    const bytes = this.run.input.take(size);
    if (bytes !== WAIT) {
      this.run.bytesRead.append(bytes);
    }
    return bytes;
  }

  arrival() {
    return this.run.input.arrival();
  }
}

// Standard output (1) or error (2): shown on the console while the run is the session's; the
// output also read for listings and prompts.
class RunWrites extends Descriptor {
  constructor(run, fd, current, written) {
    super(filetype.characterDevice);
    this.run = run;
    this.fd = fd;
    this.current = current;
    this.written = written;
    this.decoder = new Utf8Stream();
  }

  write(bytes) {
    if (!this.current()) {
      return 0;
    }
    const { run, written } = this;
    const text = this.decoder.decode(bytes);
    if (this.fd === 2) {
      written(text);
      if (run.errors !== null) {
        run.errors += text;
      }
      return 0;
    }
    run.outputLength += text.length;
    run.outputTail = (run.outputTail + text).slice(-outputTailLength);
    if (run.output !== null) {
      run.output += text;
    }
    // Each prompt is followed by the line the program reads for it, where the input shows it.
    let from = 0;
    for (const end of run.listingReader.add(text)) {
      const at = indexWithEscapes(text, end);
      written(text.slice(from, at));
      run.input.prompted();
      from = at;
    }
    written(text.slice(from));
    return 0;
  }
}
