// The test build's probe, which the page hands its units (web/page.js): what the tests and the
// benchmarks read as window.parchmentwardenry. It runs in the page's own scripts, so that every
// engine's driver finds it, also one that runs nothing before them. Times are in ms after
// navigation started: the first paint and each key's echo, from the key going down to the
// terminal's drawing what answers it, and to the screen reader's rows holding it.
class PageProbe {
  constructor(units) {
    const {terminal, program, fit, tones, sheetPrint, reader} = units;
    const state = {
      term: terminal,
      tonesPlayed: 0,
      runs: 0,
      printed: [],
      // Each print as the browser was about to print it: the document's title, and the longest
      // line and number of lines the print style sizes the type for.
      prints: [],
      firstPaint: null,
      echoes: [],
      // Each key's change in the screen reader's rows, from the key going down.
      readings: [],
      scriptStart: performance.now(),
      moduleReady: null,
    };
    Object.defineProperties(state, {
      module: {get: () => program.module},
      writes: {get: () => program.writes},
      waiting: {get: () => program.waiting},
      ended: {get: () => state.runs > 0 && !program.running},
      cell: {get: () => fit.cell},
    });
    window.parchmentwardenryModule.then(() => {
      state.moduleReady = performance.now();
    }, () => {});
    tones.onTone.event(() => ++state.tonesPlayed);
    program.onRun.event(() => ++state.runs);
    sheetPrint.onPrinted.event((title) => state.printed.push(title));
    window.addEventListener('beforeprint', () => {
      const sheet = document.getElementById('sheet').style;
      state.prints.push({title: document.title, columns: +sheet.getPropertyValue('--columns'),
        lines: +sheet.getPropertyValue('--lines')});
    });

    let keyDown = null;
    // The key each write answers (null for none), until the terminal has drawn it.
    let drawn = [];
    let readKey = null;
    document.addEventListener('keydown', () => {
      keyDown = performance.now();
      readKey = keyDown;
    }, true);
    reader.onRead.event(() => {
      if (readKey !== null) state.readings.push(performance.now() - readKey);
      readKey = null;
    });
    program.onWritten.event(() => {
      drawn.push(keyDown);
      keyDown = null;
    });
    terminal.onRender(() => {
      const now = performance.now();
      if (drawn.length === 0) return;
      if (state.firstPaint === null) state.firstPaint = now;
      for (const typedAt of drawn) {
        if (typedAt !== null) state.echoes.push(now - typedAt);
      }
      drawn = [];
    });
    window.parchmentwardenry = state;
  }
}
