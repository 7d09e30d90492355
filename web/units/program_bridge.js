// The bridge to the program (web/page.cpp calls Module.page): the terminal shows the bytes it
// writes; the keys typed and not taken yet wait for it, Ctrl+C apart, which is the break key; it
// runs until its end, after which the last screen stays, with the offer to start it again.
class ProgramBridge {
  constructor(ended, again, cause) {
    this.ended = ended;
    this.again = again;
    this.cause = cause;
    this.module = null;
    this.typed = '';
    this.wakeProgram = null;
    this.breakPressed = false;
    // Whether typed keys are dropped, as while the window is too small for the screen.
    this.dropping = false;
    this.writes = 0;
    this.waiting = false;
    this.running = false;
    this.onWritten = new Emitter();
    this.onRun = new Emitter();
  }

  activate(terminal) {
    this.terminal = terminal;
    // Pastes arrive as typing does.
    this.typing = terminal.onData((data) => this.take(data));
    this.again.addEventListener('click', () => {
      terminal.focus();
      // The program starts again on a terminal as it was new; the first run has a new one.
      terminal.reset();
      this.run();
    });
  }

  dispose() {
    this.typing.dispose();
  }

  take(data) {
    // A NUL (Ctrl+Space) would end the text the program is handed; the keyboard decoder drops
    // it anyway.
    const pieces = data.replace(/\0/g, '').split('\x03');
    if (pieces.length > 1) this.breakPressed = true;
    if (!this.dropping) this.typed += pieces.join('');
    if (this.typed) this.wake();
  }

  // While dropping, keys typed are dropped; the break key still counts.
  drop(dropping) {
    this.dropping = dropping;
    if (dropping) this.typed = '';
  }

  wake() {
    if (this.wakeProgram) {
      const resolve = this.wakeProgram;
      this.wakeProgram = null;
      resolve();
    }
  }

  // What the program calls, with the page's other units' parts.
  side(tones, sheetPrint) {
    return {
      write: (bytes) => {
        ++this.writes;
        this.terminal.write(bytes, () => {
          --this.writes;
          this.onWritten.fire();
        });
      },
      takeInput: () => {
        const taken = this.typed;
        this.typed = '';
        // The cause of a printer fault is the recovery screen's, whose answer is the first line
        // the program takes after it: the type-ahead is discarded before that screen shows.
        if (taken.includes('\r')) this.cause.textContent = '';
        return taken;
      },
      waitForInput: (timeout) => this.waitForInput(timeout),
      discardInput: () => {
        this.typed = '';
      },
      takeBreak: () => {
        const pressed = this.breakPressed;
        this.breakPressed = false;
        return pressed;
      },
      playTone: (delay) => tones.play(delay),
      print: (title, text) => sheetPrint.print(title, text),
      showCause: (text) => {
        this.cause.textContent = text;
      },
    };
  }

  waitForInput(timeout) {
    if (this.typed) return Promise.resolve();
    return new Promise((resolve) => {
      // Waiting with a time-out, the program has keys to settle yet (a lone Esc's).
      this.waiting = timeout === null;
      const done = () => {
        this.waiting = false;
        resolve();
      };
      this.wakeProgram = done;
      if (timeout !== null) {
        setTimeout(() => {
          if (this.wakeProgram === done) this.wake();
        }, timeout);
      }
    });
  }

  // Runs the program from its menu to its end.
  async run() {
    this.ended.hidden = true;
    this.cause.textContent = '';
    this.typed = '';
    this.breakPressed = false;
    this.running = true;
    this.onRun.fire();
    await this.module.ccall('runProgram', null, [], [], {async: true});
    this.running = false;
    this.ended.hidden = false;
  }

  // The terminal program's notice for a window of `columns` x `rows` cells.
}
