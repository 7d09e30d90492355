// The page around the program: an 80x25 xterm.js terminal that shows the renderer's bytes, the
// keyboard, the tones, the print dialog and the program's end. The program calls Module.page
// (web/page.cpp); the tests read window.parchmentwardenry.
(function () {
  'use strict';

  const columns = 80;
  const rows = 25;
  // Cells are twice as high as wide, at least 6 x 12 pixels.
  const smallestCellWidth = 6;
  const cellHeightPerWidth = 2;
  // Room below the screen for the cause of a printer fault and the program's end.
  const roomBelow = 48;
  // DejaVu Sans Mono's advance and line height, in ems.
  const fontAdvance = 1233 / 2048;
  const fontLineHeight = (1901 + 483) / 2048;
  const toneHertz = 800;
  const toneSeconds = 0.25;
  const toneVolume = 0.1;
  const fontFamily = '"Pward Mono", monospace';
  const heldBack = 'The browser held the print dialog back; try again in a few seconds.';

  const element = (id) => document.getElementById(id);
  const screen = element('screen');
  const notice = element('notice');
  const cause = element('cause');
  const ended = element('ended');
  const sheet = element('sheet');
  const sheetLines = element('sheet-lines');
  const needs = element('needs');
  const theme = JSON.parse(element('theme').textContent);

  if (typeof WebAssembly !== 'object') {
    needs.hidden = false;
    return;
  }

  // The cell at which the screen fits the window: the largest whole-pixel width, and whether even
  // the smallest cell is too big, with the window's size counted in smallest cells.
  function windowFit() {
    // The room below the screen, for a cause and the program's end, is not the screen's.
    const height = window.innerHeight - roomBelow;
    const fitColumns = Math.floor(window.innerWidth / smallestCellWidth);
    const fitRows = Math.floor(height / (smallestCellWidth * cellHeightPerWidth));
    return {
      small: fitColumns < columns || fitRows < rows,
      fitColumns: fitColumns,
      fitRows: fitRows,
      width: Math.max(smallestCellWidth, Math.min(Math.floor(window.innerWidth / columns),
          Math.floor(height / (rows * cellHeightPerWidth)))),
    };
  }

  // The font size at which the browser draws the glyphs a cell wide, and the line height that
  // makes the rows a cell high, measured as the terminal measures them. The browser rounds glyph
  // widths: the size is corrected to the width it draws.
  let measuring = null;
  function fontFor(width) {
    measuring = measuring || (typeof OffscreenCanvas === 'function' ?
      new OffscreenCanvas(1, 1) : document.createElement('canvas')).getContext('2d');
    let fontSize = width / fontAdvance;
    let metrics;
    for (let tries = 0; ; ++tries) {
      measuring.font = `${fontSize}px ${fontFamily}`;
      metrics = measuring.measureText('W');
      if (tries === 2 || !metrics.width || Math.abs(metrics.width - width) * columns < 0.5) break;
      fontSize *= width / metrics.width;
    }
    const glyphHeight = Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) ||
        Math.ceil(fontSize * fontLineHeight);
    return {fontSize: fontSize, lineHeight: (width * cellHeightPerWidth + 0.5) / glyphHeight};
  }

  const term = new Terminal({
    cols: columns,
    rows: rows,
    theme: theme,
    fontFamily: fontFamily,
    cursorBlink: true,
    cursorStyle: 'underline',
    screenReaderMode: true,
    scrollback: 0,
    drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1,
  });

  // The keys typed and not taken yet, and the program's wait for them.
  let typed = '';
  let wakeProgram = null;
  let breakPressed = false;
  let tooSmall = false;
  let audio = null;
  // What the tests and the benchmarks read: the first paint and each key's echo, in ms after
  // navigation started.
  const state = {term: term, tonesPlayed: 0, writes: 0, waiting: false, runs: 0, printed: [],
    firstPaint: null, echoes: [], scriptStart: performance.now(), moduleReady: null};
  let keyDown = null;
  // The key each write answers (null for none), until the terminal has drawn it.
  let drawn = [];
  term.onRender(() => {
    const now = performance.now();
    if (drawn.length === 0) return;
    if (state.firstPaint === null) state.firstPaint = now;
    for (const typedAt of drawn) {
      if (typedAt !== null) state.echoes.push(now - typedAt);
    }
    drawn = [];
  });
  screen.addEventListener('keydown', () => {
    keyDown = performance.now();
  }, true);

  function wake() {
    if (wakeProgram) {
      const resolve = wakeProgram;
      wakeProgram = null;
      resolve();
    }
  }

  // Browsers allow sound once the user has typed.
  function allowSound() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    audio.resume();
  }

  // Ctrl+C is the break key; the rest goes to the program as its keys, pastes as typing.
  // While the window is too small for the screen, typed keys are dropped, as on the terminal; the
  // break key still counts.
  term.onData((data) => {
    // After the keys' echo: making the sound's context takes a while.
    setTimeout(allowSound);
    // A NUL (Ctrl+Space) would end the text the program is handed; the keyboard decoder drops
    // it anyway.
    const pieces = data.replace(/\0/g, '').split('\x03');
    if (pieces.length > 1) breakPressed = true;
    if (!tooSmall) typed += pieces.join('');
    if (typed) wake();
  });

  // The blinking text: a cover in the cell's background over each blinking run, shown half the
  // time, so that the terminal's buffer keeps the text as the program wrote it.
  const covers = document.createElement('div');
  covers.className = 'blink-covers';

  function colorOf(cell) {
    if (cell.isBgPalette()) return themeColor(cell.getBgColor());
    return theme.background;
  }
  const themeNames = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
    'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta',
    'brightCyan', 'brightWhite'];
  function themeColor(number) {
    return theme[themeNames[number]] || theme.background;
  }

  // Each run of blinking characters on the screen, with its cells' background.
  function blinkingRuns() {
    const runs = [];
    const buffer = term.buffer.active;
    let cell;
    for (let y = 0; y < rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      if (!line) continue;
      let start = -1;
      let background = null;
      for (let x = 0; x <= columns; ++x) {
        cell = x < columns ? line.getCell(x, cell) : null;
        const blinking = cell && cell.isBlink() && cell.getChars().trim() !== '';
        const color = blinking ? colorOf(cell) : null;
        if (start >= 0 && color !== background) {
          runs.push({row: y, column: start, columns: x - start, background: background});
          start = -1;
        }
        if (blinking && start < 0) {
          start = x;
          background = color;
        }
      }
    }
    return runs;
  }

  // The screen's layout is read only where something blinks or was covered: reading it makes the
  // browser lay the page out at once.
  function coverBlinking() {
    const runs = blinkingRuns();
    if (runs.length === 0 && !covers.firstChild) return;
    const area = screen.querySelector('.xterm-screen');
    if (!area) return;
    const width = area.clientWidth / columns;
    const height = area.clientHeight / rows;
    covers.style.left = area.offsetLeft + 'px';
    covers.style.top = area.offsetTop + 'px';
    covers.replaceChildren(...runs.map((run) => {
      const cover = document.createElement('div');
      cover.className = 'blink-cover';
      cover.style.left = run.column * width + 'px';
      cover.style.top = run.row * height + 'px';
      cover.style.width = run.columns * width + 'px';
      cover.style.height = height + 'px';
      cover.style.background = run.background;
      return cover;
    }));
  }

  // The largest whole-pixel cell at which the screen fits the window, centred; the terminal
  // program's notice where the smallest does not fit. The font is set again only for a new cell
  // size: each change has the terminal measure and draw it anew.
  let fittedWidth = null;
  function fit() {
    const fitting = windowFit();
    // Out of sight, the terminal keeps the keyboard's focus, so that typing works again at once
    // when the window grows back.
    screen.classList.toggle('out-of-sight', fitting.small);
    if (fitting.small) typed = '';
    tooSmall = fitting.small;
    notice.hidden = !fitting.small;
    if (fitting.small) {
      notice.textContent = state.module.UTF8ToString(
          state.module._smallWindowNotice(fitting.fitColumns, fitting.fitRows))
          .replace(/\r\n/g, '\n');
      return;
    }
    if (fitting.width !== fittedWidth) {
      Object.assign(term.options, fontFor(fitting.width));
      state.cell = {width: fitting.width, height: fitting.width * cellHeightPerWidth};
      fittedWidth = fitting.width;
    }
    requestAnimationFrame(coverBlinking);
  }

  function playTone(delay) {
    if (!audio || audio.state !== 'running') return;
    const start = audio.currentTime + Math.max(delay, 0) / 1000;
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = toneHertz;
    volume.gain.value = toneVolume;
    tone.connect(volume).connect(audio.destination);
    tone.start(start);
    tone.stop(start + toneSeconds);
    ++state.tonesPlayed;
  }

  // The print style sheet sizes the type from the page box and the sheet's longest line and
  // number of lines (web/page.css).
  function sizeSheet(lines) {
    sheet.style.setProperty('--columns', Math.max(1, ...lines.map((line) => line.length)));
    sheet.style.setProperty('--lines', lines.length);
  }

  // Opens the print dialog on the sheet: '' when it opened (printed or cancelled, which a page
  // cannot tell apart), else the cause. Chromium holds print() back for some seconds after a
  // cancelled print, opening nothing: that is seen as no 'beforeprint'.
  function print(jobName, text) {
    cause.textContent = '';
    const lines = text.replace(/\n$/, '').split('\n');
    sheetLines.textContent = lines.join('\n');
    sizeSheet(lines);
    const title = document.title;
    document.title = 'Parchmentwardenry: ' + jobName;
    let opened = false;
    const seen = () => {
      opened = true;
    };
    window.addEventListener('beforeprint', seen);
    try {
      window.print();
    } catch (refusal) {
      return 'The browser refused to print: ' + (refusal && refusal.message || refusal);
    } finally {
      window.removeEventListener('beforeprint', seen);
      document.title = title;
    }
    if (!opened) return heldBack;
    state.printed.push(jobName);
    return '';
  }

  const page = {
    write(bytes) {
      ++state.writes;
      term.write(bytes, () => {
        --state.writes;
        coverBlinking();
        // Timed when the terminal has drawn it, which the browser paints at once.
        drawn.push(keyDown);
        keyDown = null;
      });
    },
    takeInput() {
      const taken = typed;
      typed = '';
      return taken;
    },
    waitForInput(timeout) {
      if (typed) return Promise.resolve();
      return new Promise((resolve) => {
        // Waiting with a time-out, the program has keys to settle yet (a lone Esc's).
        state.waiting = timeout === null;
        const done = () => {
          state.waiting = false;
          resolve();
        };
        wakeProgram = done;
        if (timeout !== null) {
          setTimeout(() => {
            if (wakeProgram === done) wake();
          }, timeout);
        }
      });
    },
    discardInput() {
      typed = '';
    },
    takeBreak() {
      const pressed = breakPressed;
      breakPressed = false;
      return pressed;
    },
    playTone: playTone,
    print: print,
    showCause(text) {
      cause.textContent = text;
    },
  };

  // Runs the program; at its end the last screen stays, with the offer to start it again.
  async function run() {
    ended.hidden = true;
    cause.textContent = '';
    typed = '';
    breakPressed = false;
    term.reset();
    ++state.runs;
    await state.module.ccall('runProgram', null, [], [], {async: true});
    ended.hidden = false;
    state.ended = true;
  }
  element('again').addEventListener('click', () => {
    state.ended = false;
    term.focus();
    run();
  });
  document.addEventListener('click', (event) => {
    if (event.target.tagName !== 'BUTTON') term.focus();
  });

  window.parchmentwardenry = state;
  Object.assign(window.parchmentwardenryPage, page);
  // The terminal measures its font as it opens: it opens once the font is in, at the size that
  // fits the window, and so measures and draws it once.
  Promise.all([window.parchmentwardenryModule, window.parchmentwardenryFont]).then(([module]) => {
    state.moduleReady = performance.now();
    state.module = module;
    fit();
    term.open(screen);
    // The covers lie over the terminal.
    screen.appendChild(covers);
    window.addEventListener('resize', fit);
    term.focus();
    run();
  }, (failure) => {
    // The program's runtime wraps the cause in words for its developers.
    const cause = String(failure && failure.message || failure)
        .replace(/^Aborted\((.*)\)\.?( Build with .*)?$/, '$1');
    const failed = element('failed');
    failed.textContent = `This page runs Parchmentwardenry, and this browser could not start it ` +
        `(${cause}): open the page in another browser.`;
    failed.hidden = false;
  });
})();
