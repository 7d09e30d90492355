// The web page's end-to-end tests, in one browser engine: Chromium or Firefox ESR through
// puppeteer-core, WebKitGTK through WebDriver and its print host. The page is opened from file://
// with the network off, keys are typed as a user types them, the screens compared cell by cell
// with the terminal's expected screens, every sheet printed by the page's own print call on A4 and
// Letter and its PDF read back against tests/golden, a refused print, the blinking and the
// window's size.
//
//   node browser_test.cjs --engine chromium|firefox|webkit --page HTML --screens JSON --golden DIR
//                         --chromium PATH --firefox PATH --modules DIR --output DIR --group GROUP
//                         [--pictures DIR]
//
// A group the engine cannot run says why and ends with the code 77, which CTest counts as skipped.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const {commandLine, Skip, runGroup} = require('./groups.cjs');
const {screenWait, settled, shotPixels} = require('./page_driving.cjs');

const options = commandLine();
const puppeteer = require(path.join(options.modules, 'puppeteer-core'));
const {launchChromium} = require('./chromium.cjs');
const {launchFirefox, printedPdf} = require('./firefox.cjs');
const {launchPrintHost} = require('./webkit.cjs');
const expected = JSON.parse(fs.readFileSync(options.screens, 'utf8'));
const pageUrl = 'file://' + path.resolve(options.page);
fs.mkdirSync(options.output, {recursive: true});

const columns = 80;
const rows = 25;
// The PC's colours by their numbers, as #RRGGBB, and the terminal's number of each.
const palette = expected.palette;
const papers = ['A4', 'Letter'];

// --- The browser and the page ---

async function openPage(browser, viewport = {width: 1024, height: 700}, before = null) {
  const page = await browser.newPage();
  const outside = [];
  const errors = [];
  // WebKit's pages keep their own records of both (webkit.cjs).
  if (page.setRequestInterception) {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const url = request.url();
      if (url.startsWith('file:') || url.startsWith('data:')) {
        request.continue();
      } else {
        outside.push(url);
        request.abort();
      }
    });
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setOfflineMode(true);
  }
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(pageUrl);
  page.outsideRequests = () => page.outside ? page.outside() : outside;
  page.errors = () => page.pageErrors ? page.pageErrors() : errors;
  await settled(page);
  return page;
}

async function type(page, keys) {
  for (const key of keys) {
    if (key.length > 1 || key === '\n') {
      await page.keyboard.press(key === '\n' ? 'Enter' : key);
    } else {
      await page.keyboard.type(key);
    }
  }
  await settled(page);
}

// What the terminal's buffer shows: each cell's character, PC colour, blink and PC background.
async function shownCells(page) {
  const cells = await page.evaluate((columnCount, rowCount) => {
    const buffer = window.parchmentwardenry.term.buffer.active;
    const shown = [];
    for (let y = 0; y < rowCount; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      const row = [];
      for (let x = 0; x < columnCount; ++x) {
        const cell = line.getCell(x);
        row.push([cell.getChars() || ' ', cell.isFgPalette() ? cell.getFgColor() : -1,
          cell.isBlink() ? 1 : 0, cell.isBgPalette() ? cell.getBgColor() : -1]);
      }
      shown.push(row);
    }
    return shown;
  }, columns, rows);
  const pcColor = (terminal) => terminal < 0 ? terminal : palette.terminal.indexOf(terminal);
  return cells.map((row) => row.map(([character, color, blink, background]) =>
    [character, pcColor(color), blink, pcColor(background)]));
}

function mismatches(want, found) {
  const differences = [];
  for (let y = 0; y < rows; ++y) {
    for (let x = 0; x < columns; ++x) {
      const [character, color, blink] = want[y][x];
      const [shownCharacter, shownColor, shownBlink, background] = found[y][x];
      const at = `${y + 1},${x + 1}`;
      if (shownCharacter !== character) {
        differences.push(`${at}: expected '${character}', found '${shownCharacter}'`);
      } else if (character !== ' ' && (shownColor !== color || shownBlink !== blink)) {
        differences.push(`${at} '${character}': expected colour ${color}${blink ? ' blinking' : ''}` +
          `, found ${shownColor}${shownBlink ? ' blinking' : ''}`);
      }
      if (background !== 0) differences.push(`${at}: background ${background} instead of black`);
    }
  }
  return differences;
}

function dump(found) {
  return found.map((row, y) => String(y + 1).padStart(2) + '|' +
    row.map((cell) => cell[0]).join('') + '|').join('\n');
}

async function expectScreen(page, name) {
  const want = expected.screens[name];
  assert.ok(want, 'no expected screen ' + name);
  const differences = mismatches(want, await shownCells(page));
  if (differences.length > 0) {
    assert.fail(`screen ${name}: ${differences.length} cells differ:\n  ` +
      differences.slice(0, 12).join('\n  ') + '\nfound\n' + dump(await shownCells(page)));
  }
}

function jobOf(name) {
  return expected.jobs.find((job) => job.name === name);
}

// From the menu to the sheet's print: its letter, "n" to its question and its answers.
async function printSheet(page, job) {
  await type(page, [job.letter, '\n']);
  await expectScreen(page, job.confirmation);
  await type(page, ['n', '\n']);
  for (const answer of job.answers) await type(page, [...answer, '\n']);
}

// Each run of blinking characters on a screen, in whole cells.
function blinkingRuns(screen) {
  const runs = [];
  screen.forEach((row, y) => row.forEach(([character, , blink], x) => {
    const last = runs[runs.length - 1];
    if (!blink || character === ' ') return;
    if (last && last.row === y + 1 && last.column + last.columns === x + 1) {
      ++last.columns;
    } else {
      runs.push({row: y + 1, column: x + 1, columns: 1, rows: 1});
    }
  }));
  return runs;
}

async function state(page, what) {
  return page.evaluate((key) => window.parchmentwardenry[key], what);
}

// What the page is made with (web/page_facts.cpp, web/assemble_page.py).
async function facts(page, what) {
  return page.evaluate((key) => JSON.parse(document.getElementById('facts').textContent)[key], what);
}

async function text(page, selector) {
  return page.evaluate((wanted) => {
    const element = document.querySelector(wanted);
    return element.hidden ? null : element.textContent;
  }, selector);
}

// --- The printed page, read back from the PDF's text ---

// pdftotext's words with their boxes, page by page.
function pdfWords(pdf) {
  const html = childProcess.execFileSync('pdftotext', ['-bbox', pdf, '-'], {encoding: 'utf8'});
  const pages = html.split('<page ').slice(1);
  return pages.map((page) => [...page.matchAll(
      /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    .map((m) => ({x: +m[1], y: +m[2], right: +m[3], bottom: +m[4], text: decode(m[5])})));
}

function decode(html) {
  return html.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&#39;|&apos;/g, '\'').replace(/&amp;/g, '&');
}

// The page's rows as text: each word at the column its left edge stands at, in the one advance
// of the monospaced font; each row at its line, blank lines kept.
function pageRows(words) {
  const advances = words.map((word) => (word.right - word.x) / word.text.length)
    .sort((a, b) => a - b);
  let advance = advances[Math.floor(advances.length / 2)];
  const left = Math.min(...words.map((word) => word.x));
  // An engine may set the characters a little closer or wider than the font's advance, which the
  // words' widths give: the step between columns is taken from where the words start, first near
  // the left edge, where a width's error cannot add up to half a column, then across the page.
  for (const reach of [30, Infinity]) {
    const placed = words.map((word) => word.x - left)
      .filter((offset) => offset / advance >= 0.5 && offset / advance < reach);
    const columns = placed.reduce((sum, offset) => sum + Math.round(offset / advance), 0);
    if (columns > 0) advance = placed.reduce((sum, offset) => sum + offset, 0) / columns;
  }
  // The words of one row stand within a point of each other; rows are a line's pitch apart.
  const tops = [];
  for (const top of words.map((word) => word.y).sort((a, b) => a - b)) {
    if (!tops.length || top - tops[tops.length - 1] > 1) tops.push(top);
  }
  // The rows snap to whole device pixels: the pitch is the mean gap between neighbouring rows.
  const gaps = tops.slice(1).map((top, i) => top - tops[i]);
  const neighbours = gaps.filter((gap) => gap < 1.5 * Math.min(...gaps));
  const pitch = neighbours.reduce((sum, gap) => sum + gap, 0) / neighbours.length;
  const lines = [];
  for (const word of words) {
    const line = Math.round((word.y - tops[0]) / pitch);
    const column = Math.round((word.x - left) / advance);
    const row = (lines[line] || '').padEnd(column, ' ');
    lines[line] = row.slice(0, column) + word.text + row.slice(column + word.text.length);
  }
  return {rows: Array.from(lines, (line) => line || ''), advance: advance, left: left,
    right: Math.max(...words.map((word) => word.right)), top: tops[0],
    bottom: tops[tops.length - 1] + pitch};
}

// The lines of a sheet made of the golden printouts `names`, each line's end taken off.
function goldenLines(names) {
  return names.map((name) => fs.readFileSync(path.join(options.golden, name + '.txt'), 'utf8'))
    .join('').replace(/\n$/, '').split('\n');
}

// The golden lines of a sheet made of `names` as a PDF's text gives them back: blanks unseen
// after the last word of a line and lines without words unseen before the first and after the
// last, the common indent at the left; and how many blank lines it starts with.
function goldenSheet(names) {
  const lines = goldenLines(names).map((line) => line.replace(/\s+$/, ''));
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  let leading = 0;
  for (; lines.length && lines[0] === ''; ++leading) lines.shift();
  const indent = Math.min(...lines.filter((line) => line).map((line) => line.search(/\S/)));
  return {rows: lines.map((line) => line.slice(indent)), leading: leading};
}

// --- The groups ---

const groups = {};

// Every screen, cell by cell, on the way through the menu, each sheet's question and the exit.
groups.screens = async function (browser) {
  const page = await openPage(browser);
  await expectScreen(page, 'menu');
  // The terminal's 16 colours are the PC's: the terminal's red (1) is the PC's red (4), its
  // yellow the PC's brown, and so on; the screen is the PC's black, its text and cursor grey. The
  // page's facts name them as the terminal emulator's theme does, in the terminal's order.
  const terminalColorNames = await facts(page, 'colorNames');
  const theme = {background: palette.rgb[0], foreground: palette.rgb[7], cursor: palette.rgb[7]};
  palette.rgb.forEach((rgb, color) => {
    theme[terminalColorNames[palette.terminal[color]]] = rgb;
  });
  assert.deepEqual(await page.evaluate(() => window.parchmentwardenry.term.options.theme), theme);
  for (const job of expected.jobs) {
    await type(page, [job.letter, '\n']);
    await expectScreen(page, 'confirmation' + job.name);
    await type(page, ['y', '\n']);
    await expectScreen(page, 'menu');
  }
  // The screen's rows are text to a screen reader (page_access_test.cjs reads them whole).
  await page.waitForFunction(() => /Enter Letter of your choice \?/.test(
    document.getElementById('screen-text').textContent), {timeout: screenWait});
  await type(page, ['x']);
  await expectScreen(page, 'menuWithX');
  await type(page, ['\n']);
  await expectScreen(page, 'exitQuestion');
  assert.deepEqual(await page.outsideRequests(), [], 'the page reached outside');
  assert.deepEqual(await page.errors(), []);
};

// The keys as a user types them: Backspace, Left Arrow, Esc, a paste, and Ctrl+C's end.
groups.keys = async function (browser) {
  const page = await openPage(browser);
  await type(page, ['q', 'Backspace']);
  await expectScreen(page, 'menu');
  await type(page, ['z', 'ArrowLeft']);
  await expectScreen(page, 'menu');
  await type(page, ['k', 'Escape']);
  await expectScreen(page, 'menu');
  // A paste arrives as typing does.
  await page.evaluate(() => window.parchmentwardenry.term.paste('x'));
  await settled(page);
  await expectScreen(page, 'menuWithX');
  await type(page, ['Backspace']);
  // A long paste is typing too: the menu reads its line and refuses it as any wrong answer.
  await page.evaluate(() => window.parchmentwardenry.term.paste('q'.repeat(5000) + '\r'));
  await settled(page);
  await expectScreen(page, 'menu');
  await type(page, ['Backspace']);
  // The break key ends the program at the answer's end; the last screen stays.
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await type(page, ['\n']);
  await page.waitForFunction(() => window.parchmentwardenry.ended, {timeout: screenWait});
  assert.match(await text(page, '#ended'), /The program has ended/);
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'TEXTAREA',
    'the terminal kept the focus');
  assert.deepEqual(await page.errors(), []);
};

// The papers' sizes, in points, and 3 mm.
const paperSizes = {A4: [595.3, 841.9], Letter: [612, 792]};
const centring = 3 * 72 / 25.4;

// A sheet's PDF read back: one page, every row as golden, every line whole within the margins
// the engine printed with ([top, right, bottom, left] in points), centred between them within
// 3 mm, its `lines` counted with the blank ones at its top and bottom, and as large as fits: the
// text fills most of the page's width or height. A word's box is its characters' advances
// across, and the font's whole height down, more than a row's: down, a word stands within the
// margins by its middle.
function expectSheet(job, pdf, paper, margins, lines, what) {
  const pages = pdfWords(pdf);
  assert.equal(pages.length, 1, `${what}: ${pages.length} pages`);
  const shown = pageRows(pages[0]);
  const golden = goldenSheet(job.golden);
  assert.deepEqual(shown.rows.map((row) => row.replace(/\s+$/, '')), golden.rows, what);
  const [width, height] = paperSizes[paper];
  const [top, right, bottom, left] = margins;
  const outside = pages[0].filter((word) => word.x < left - 0.5 ||
    word.right > width - right + 0.5 || (word.y + word.bottom) / 2 < top ||
    (word.y + word.bottom) / 2 > height - bottom);
  assert.deepEqual(outside.map((word) => `${word.text} at ${word.x.toFixed(1)}-` +
    `${word.right.toFixed(1)}, ${word.y.toFixed(1)}-${word.bottom.toFixed(1)}`), [],
  `${what}: words beyond the margins ${margins.map((margin) => margin.toFixed(1))}`);
  const pitch = (shown.bottom - shown.top) / shown.rows.length;
  const blankAbove = golden.leading;
  // Preformatted text shows no line after its last line's end.
  const shownLines = lines.length - (lines[lines.length - 1] === '' ? 1 : 0);
  const blankBelow = shownLines - golden.rows.length - blankAbove;
  const across = (shown.left - left) - (width - right - shown.right);
  const down = (shown.top - blankAbove * pitch - top) -
    (height - bottom - (shown.bottom + blankBelow * pitch));
  assert.ok(Math.abs(across) / 2 <= centring && Math.abs(down) / 2 <= centring,
    `${what} is not centred: ${(across / 2).toFixed(1)} pt across, ` +
    `${(down / 2).toFixed(1)} pt down`);
  const margin = 36;
  const filled = Math.max((shown.right - shown.left) / (width - 2 * margin),
    (shown.bottom - shown.top) / (height - 2 * margin));
  assert.ok(filled > 0.85, `${what} fills only ${filled.toFixed(2)}`);
}

// The margins the page asks for in print (its @page rule), which Chromium and Firefox print with,
// in points, [top, right, bottom, left].
async function pageMargins(page) {
  return page.evaluate(() => {
    const rules = (list) => [...list]
      .flatMap((rule) => [rule, ...(rule.cssRules ? rules(rule.cssRules) : [])]);
    const pageRule = [...document.styleSheets].flatMap((sheet) => rules(sheet.cssRules))
      .find((rule) => rule instanceof CSSPageRule);
    const probe = document.createElement('div');
    document.body.appendChild(probe);
    const points = (side) => {
      probe.style.width = pageRule ? pageRule.style.getPropertyValue('margin-' + side) || '0' : '0';
      return probe.getBoundingClientRect().width * 0.75;
    };
    const margins = ['top', 'right', 'bottom', 'left'].map(points);
    probe.remove();
    return margins;
  });
}

// Each print the page makes is seen at its 'beforeprint', in a copy of the print-only element as
// it holds the sheet. Chromium's PDFs of the page, which the tests make, are prints too: they
// are not the page's.
async function watchPrints(page) {
  await page.evaluate(() => {
    window.printsSeen = [];
    window.addEventListener('beforeprint', () => {
      if (window.printsSeen.testPrinting) return;
      window.printsSeen.push({sheet: document.getElementById('sheet').cloneNode(true)});
    });
  });
}

// Chromium's PDFs of the last print seen, each {paper, pdf}: its copy of the print-only element
// put in the element's place meanwhile.
async function printLastSeen(page, sheets) {
  const swap = () => page.evaluate(() => {
    const seen = window.printsSeen[window.printsSeen.length - 1];
    const shown = document.getElementById('sheet');
    shown.replaceWith(seen.sheet);
    seen.sheet = shown;
    window.printsSeen.testPrinting = !window.printsSeen.testPrinting;
  });
  await swap();
  try {
    for (const sheet of sheets) {
      await page.pdf({path: sheet.pdf, format: sheet.paper, preferCSSPageSize: false});
    }
  } finally {
    // The page's own element back in its place.
    await swap();
  }
}

// How each engine prints the sheets: runs of prints, each opening the page and giving back the
// PDFs of each print as {paper, pdf, margins, what}.
const printRuns = {
  // Headless Chromium prints nothing itself: each sheet is printed as its print call held it,
  // the copy taken at 'beforeprint' put back in the print-only element's place.
  chromium: () => [{
    async open() {
      this.chromium = await launchChromium(puppeteer, options.chromium);
      const page = await openPage(this.chromium.browser);
      await watchPrints(page);
      return page;
    },
    async printed(page, job) {
      const margins = await pageMargins(page);
      const sheets = papers.map((paper) => ({paper: paper, margins: margins,
        pdf: path.join(options.output, `chromium-${job.name}-${paper}.pdf`),
        what: `${job.name} on ${paper}`}));
      await printLastSeen(page, sheets);
      return sheets;
    },
    close() {
      return this.chromium && this.chromium.close();
    },
  }],
  // Firefox prints silently to a file: one launch for each paper.
  firefox: () => papers.map((paper) => ({
    file: path.join(options.output, `firefox-print-${paper}.pdf`),
    async open() {
      fs.rmSync(this.file, {force: true});
      this.firefox = await launchFirefox(puppeteer, {executablePath: options.firefox,
        print: {paper: paper, file: this.file}});
      return openPage(this.firefox.browser);
    },
    async printed(page, job) {
      const pdf = path.join(options.output, `firefox-${job.name}-${paper}.pdf`);
      fs.renameSync(await printedPdf(this.file), pdf);
      return [{paper: paper, pdf: pdf, margins: await pageMargins(page),
        what: `${job.name} on ${paper}`}];
    },
    close() {
      return this.firefox && this.firefox.close();
    },
  })),
  // WebKitGTK prints with its print settings' margins: the print host's default ones, and none.
  webkit: () => papers.flatMap((paper) => ['default', 'none'].map((margins) => ({
    async open() {
      this.host = await launchPrintHost(pageUrl, paper, margins, options.output);
      this.host.errors = () => this.host.evaluate(() => window.pageErrors);
      await settled(this.host);
      return this.host;
    },
    async printed(page, job) {
      const print = await page.nextPrint();
      assert.ok(print.printed, `${job.name} on ${paper}: ${print.error}`);
      const pdf = path.join(options.output, `webkit-${job.name}-${paper}-${margins}-margins.pdf`);
      fs.renameSync(print.printed, pdf);
      return [{paper: paper, pdf: pdf, margins: print.margins,
        what: `${job.name} on ${paper} with ${margins} margins`}];
    },
    close() {
      return this.host && this.host.close();
    },
  }))),
};

// Every sheet printed by the page's own print call, on A4 and on Letter, and read back.
groups.sheets = async function () {
  for (const run of printRuns[options.engine]()) {
    try {
      const page = await run.open();
      const pageTitle = await page.evaluate(() => document.title);
      for (const job of expected.printJobs) {
        await printSheet(page, job);
        await expectScreen(page, 'menu');
        // Titled after the sheet while it printed, the page has its own title back.
        const prints = await state(page, 'prints');
        const print = prints[prints.length - 1];
        assert.equal(print.title, job.title);
        assert.equal(await page.evaluate(() => document.title), pageTitle,
          `the title after ${job.name}'s print`);
        // The type is sized for the sheet's own lines, as many as the golden printout has.
        const golden = goldenLines(job.golden);
        assert.deepEqual([print.lines, print.columns],
          [golden.length, Math.max(...golden.map((line) => line.length))],
          `${job.name}'s print style`);
        for (const sheet of await run.printed(page, job)) {
          expectSheet(job, sheet.pdf, sheet.paper, sheet.margins, golden, sheet.what);
        }
      }
      assert.deepEqual(await state(page, 'printed'), expected.printJobs.map((job) => job.title));
      assert.deepEqual(await page.errors(), []);
    } finally {
      await run.close();
    }
  }
};
groups.sheets.launches = true;

// A refused print is a printer fault: the recovery screen, its cause below the screen; "y"
// tries again, "n" leads to the display check and the end.
groups.faults = async function (browser) {
  const refusing = () => {
    window.print = () => {
      throw new Error('printing is not allowed here');
    };
  };
  const page = await openPage(browser, undefined, refusing);
  await printSheet(page, jobOf('SpellBook'));
  await expectScreen(page, 'recovery');
  assert.equal(await text(page, '#cause'), 'The browser refused to print: printing is not allowed here');
  await type(page, ['y', '\n']);
  await expectScreen(page, 'menu');
  // A print the browser ignores, as Chromium does for a while after a cancelled print.
  await page.evaluate(() => {
    window.print = () => {};
  });
  await printSheet(page, jobOf('Room'));
  await expectScreen(page, 'recovery');
  assert.equal(await text(page, '#cause'),
    'The browser held the print dialog back; try again in a few seconds.');
  await type(page, ['n', '\n']);
  await expectScreen(page, 'displayCheckBelowRecovery');
  await type(page, ['n', '\n']);
  await page.waitForFunction(() => window.parchmentwardenry.ended, {timeout: screenWait});
  await expectScreen(page, 'noticeAfterScrolling');
  assert.deepEqual(await state(page, 'printed'), []);
  assert.deepEqual(await page.errors(), []);
};

// The recovery screen's four tones, the sound allowed since the first key: where the engine has
// a sound device to play them on.
groups.tones = async function (browser) {
  const page = await openPage(browser, undefined, () => {
    window.print = () => {
      throw new Error('printing is not allowed here');
    };
  });
  await type(page, ['q', 'Backspace']);
  const sound = await page.evaluate(async () => {
    const audio = new AudioContext();
    await Promise.race([audio.resume(), new Promise((resolve) => setTimeout(resolve, 2000))]);
    const state = audio.state;
    audio.close();
    return state;
  });
  if (sound !== 'running') {
    throw new Skip(`the engine plays no sound here: its AudioContext stays ${sound} after a key`);
  }
  await printSheet(page, jobOf('SpellBook'));
  await expectScreen(page, 'recovery');
  await page.waitForFunction(() => window.parchmentwardenry.tonesPlayed === 4,
    {timeout: screenWait});
  assert.deepEqual(await page.errors(), []);
};

// The display check's box blinks: covered in one phase, shown in the other, the buffer the same.
groups.blinking = async function (browser) {
  const page = await openPage(browser, undefined, () => {
    window.print = () => {};
  });
  await printSheet(page, jobOf('Assets'));
  await type(page, ['n', '\n']);
  await expectScreen(page, 'displayCheckBelowRecovery');
  // Left to itself, the page lays a cover over each blinking run and runs its blink on it.
  const covers = await page.evaluate(() => {
    const area = document.querySelector('.xterm-screen').getBoundingClientRect();
    const cell = window.parchmentwardenry.cell;
    return [...document.querySelectorAll('.blink-cover')].map((cover) => {
      const box = cover.getBoundingClientRect();
      return {row: (box.top - area.top) / cell.height + 1,
        column: (box.left - area.left) / cell.width + 1, columns: box.width / cell.width,
        rows: box.height / cell.height,
        animation: getComputedStyle(cover).animationName,
        running: cover.getAnimations().map((animation) => animation.playState)};
    });
  });
  const wholeCells = (cover) => Object.fromEntries(['row', 'column', 'columns', 'rows']
    .map((key) => {
      const cells = Math.round(cover[key]);
      assert.ok(Math.abs(cover[key] - cells) < 0.05, `a cover's ${key} is ${cover[key]}`);
      return [key, cells];
    }));
  assert.deepEqual(covers.map(wholeCells),
    blinkingRuns(expected.screens.displayCheckBelowRecovery));
  const blink = await page.evaluate(() => {
    const keyframes = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
      .find((rule) => rule instanceof CSSKeyframesRule && rule.name === 'blink');
    return keyframes &&
      [...keyframes.cssRules].map((frame) => [frame.keyText, frame.style.opacity]);
  });
  // Each second the text shows for its first half; the cover hides it for the second.
  assert.deepEqual(blink, [['0%', '0'], ['50%', '1']]);
  for (const cover of covers) {
    assert.equal(cover.animation, 'blink');
    assert.deepEqual(cover.running, ['running']);
  }
  const box = await page.evaluate(() => {
    const area = document.querySelector('.xterm-screen').getBoundingClientRect();
    const cell = window.parchmentwardenry.cell;
    // Row 21, columns 1-3: the box.
    return {x: area.left, y: area.top + 20 * cell.height, width: 3 * cell.width,
      height: cell.height};
  });
  const redIn = async (phase) => {
    await page.evaluate((shown) => {
      document.body.dataset.blink = shown;
    }, phase);
    const pixels = await shotPixels(page, box);
    let red = 0;
    for (let y = 0; y < pixels.height; ++y) {
      for (let x = 0; x < pixels.width; ++x) {
        const [r, g, b] = pixels.at(x, y);
        if (r > 0x80 && g < 0x40 && b < 0x40) ++red;
      }
    }
    return red / (pixels.width * pixels.height);
  };
  const shown = await redIn('shown');
  const covered = await redIn('covered');
  assert.ok(shown > 0.5, `the box shows ${shown} red`);
  assert.equal(covered, 0, 'the covered box still shows red');
  await expectScreen(page, 'displayCheckBelowRecovery');
  assert.equal(await page.evaluate(() => window.parchmentwardenry.term.options.cursorBlink), true);
  assert.deepEqual(await page.errors(), []);
};

// Windows too small for the screen, and the terminal program's notice in them, counted in 6 x 12
// cells with the two rows below the screen left out: each engine's windows too low or too narrow
// (480 / 6 = 80 columns, 323 / 12 = 26 rows, 24 for the screen), and the one it ends at, with the
// notice's whole text (300 / 6 = 50 columns, 200 / 12 = 16 rows, 14 for the screen). WebKit's
// MiniBrowser is never narrower than its toolbar, 447 pixels: 460 / 6 = 76 columns.
const tooSmallWindows = {
  chromium: [[480, 323, '80x24'], [300, 1000, '50x81']],
  firefox: [[480, 323, '80x24'], [300, 1000, '50x81']],
  webkit: [[480, 323, '80x24'], [460, 1000, '76x81']],
};
const smallWindows = {
  chromium: [300, 200, smallNotice('50x14')],
  firefox: [300, 200, smallNotice('50x14')],
  webkit: [460, 200, smallNotice('76x14')],
};
// The notice speaks to someone holding the page: what to do.
function smallNotice(room) {
  return `The screen needs room for 80x25, and this window has room for ${room}: make the window ` +
    'larger, or turn the device sideways.';
}

// The screen takes the largest whole-pixel cell that fits and follows resizes, however small the
// window got on the way; a window too small shows the terminal program's notice.
groups.size = async function (browser) {
  const page = await openPage(browser, {width: 1000, height: 700});
  const screenSize = () => page.evaluate(() => {
    const area = document.querySelector('.xterm-screen');
    return document.getElementById('screen').classList.contains('out-of-sight') ? null :
      [area.clientWidth, area.clientHeight];
  });
  // The screen at `cells` for the window `width` x `height`, once the page has followed it.
  const resized = async (width, height, cells) => {
    await page.setViewport({width: width, height: height});
    await page.waitForFunction((want) => {
      const area = document.querySelector('.xterm-screen');
      return !document.getElementById('screen').classList.contains('out-of-sight') &&
        area.clientWidth === want[0] && area.clientHeight === want[1];
    }, {timeout: 3000}, cells).catch(() => {});
    assert.deepEqual(await screenSize(), cells, `the screen in ${width}x${height}`);
  };
  // 1000 / 80 = 12 whole pixels; 700 / 54 (25 rows and the 2 below, of twice the width) = 12:
  // 12 x 24 cells.
  assert.deepEqual(await screenSize(), [960, 600], 'the screen in 1000x700');
  // Too low for 25 rows of 12 pixels, and too narrow for 80 columns of 6: the notice, at once.
  for (const [width, height, notice] of tooSmallWindows[options.engine]) {
    await page.setViewport({width: width, height: height});
    await page.waitForFunction((size) => {
      const shown = document.getElementById('notice');
      return !shown.hidden && shown.textContent.includes(`this window has room for ${size}:`);
    }, {timeout: screenWait}, notice);
    assert.equal(await screenSize(), null, `${width}x${height}`);
  }
  // 640 / 80 = 8, 400 / 54 = 7; 1600 / 80 = 20, 1000 / 54 = 18.
  await resized(640, 400, [560, 350]);
  await resized(1600, 1000, [1440, 900]);
  // A resize storm, then a window too small.
  const [smallWidth, smallHeight, smallNotice] = smallWindows[options.engine];
  for (let i = 0; i < 40; ++i) await page.setViewport({width: 500 + i * 20, height: 400 + i * 10});
  await page.setViewport({width: smallWidth, height: smallHeight});
  await page.waitForFunction(() => !document.getElementById('notice').hidden);
  assert.equal(await text(page, '#notice'), smallNotice);
  assert.equal(await screenSize(), null);
  // 80 x 25 cells of 6 x 12 and the two rows below them fit in 480 x 324, and not in one pixel
  // less; 8 x 16 cells in 640 x 448.
  await page.setViewport({width: 480, height: 323});
  await page.waitForFunction(() => !document.getElementById('notice').hidden);
  await page.setViewport({width: 480, height: 324});
  await page.waitForFunction(() => document.getElementById('notice').hidden);
  assert.deepEqual(await screenSize(), [480, 300], 'the screen in 480x324');
  // From the smallest cells the screen grows back to the size the window allows.
  await resized(1000, 700, [960, 600]);
  await resized(640, 448, [640, 400]);
  await resized(1000, 700, [960, 600]);
  await page.setViewport({width: smallWidth, height: smallHeight});
  await page.waitForFunction(() => !document.getElementById('notice').hidden);
  // Keys typed meanwhile are dropped, as on the terminal, and the screen stands as it was.
  await type(page, ['x', '\n']);
  await resized(1000, 700, [960, 600]);
  await page.waitForFunction(() => document.getElementById('notice').hidden);
  await expectScreen(page, 'menu');
  // At two device pixels to a pixel, and three, the cells are as many device pixels as fit:
  // 1400 / 80 = 17 (1000 / 54 = 18) and 2100 / 80 = 26 (1500 / 54 = 27), in 700 x 500.
  for (const [devicePixels, cell] of [[2, 17], [3, 26]]) {
    const viewport = {width: 1000, height: 700, deviceScaleFactor: devicePixels};
    const dense = await openPage(browser, viewport);
    await dense.setViewport({...viewport, width: 700, height: 500});
    await dense.waitForFunction((want) =>
      window.parchmentwardenry.cell.width * window.devicePixelRatio === want, {}, cell);
    const area = await dense.$eval('.xterm-screen', (shown) => {
      const box = shown.getBoundingClientRect();
      return [box.width, box.height].map((size) => Math.round(size * window.devicePixelRatio));
    });
    assert.deepEqual(area, [80 * cell, 50 * cell], `${devicePixels} device pixels to a pixel`);
    await dense.close();
  }
  assert.deepEqual(await page.errors(), []);
};

// Phones, zooms and pixel densities: the window's CSS size, its device pixel ratio and, for
// each, the cell's width in device pixels that fits, worked out by hand: the largest whole
// number with 80 cells across, and 25 rows of twice it with the two rows kept below the screen,
// 27 rows, down the window, whether or not it is whole times the ratio (13 at 2.75, 19 at 1.5 in
// 1024 x 700: 1050 / 54). A zoom is its viewport and ratio together: 200 % of 1366 x 768 is
// 683 x 384 at 2, and at every zoom the screen is as large as at 100 %, 768 / 54 = 14.
const devices = [
  ['iPhone 13', 14], ['iPhone 13 landscape', 21], ['Galaxy S9+', 18],
  ['Galaxy S9+ landscape', 26], ['Pixel 5', 14], ['Pixel 5 landscape', 21],
  // Held sideways, with its 56-pixel address bar counted.
  [{width: 851, height: 337, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, 18],
  [{width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true}, 13],
  [{width: 1366, height: 768, deviceScaleFactor: 1}, 14],
  [{width: 1093, height: 614, deviceScaleFactor: 1.25}, 14],
  [{width: 911, height: 512, deviceScaleFactor: 1.5}, 14],
  [{width: 683, height: 384, deviceScaleFactor: 2}, 14],
  [{width: 546, height: 307, deviceScaleFactor: 2.5}, 14],
  [{width: 455, height: 256, deviceScaleFactor: 3}, 14],
  [{width: 1024, height: 700, deviceScaleFactor: 1}, 12],
  [{width: 1024, height: 700, deviceScaleFactor: 1.25}, 16],
  [{width: 1024, height: 700, deviceScaleFactor: 1.5}, 19],
  [{width: 1024, height: 700, deviceScaleFactor: 2}, 25],
  [{width: 1024, height: 700, deviceScaleFactor: 3}, 38],
];

// For each, the screen shows, not the notice, 80 x 25 cells of that width and twice it in
// device pixels, and each row starts on a whole device pixel. Phones are emulated with touch in
// Chromium; Firefox takes their sizes and ratios alone.
groups.devices = async function (browser) {
  const failures = [];
  for (const [device, cell] of devices) {
    const known = typeof device === 'string';
    const viewport = known ? puppeteer.KnownDevices[device].viewport : device;
    const name = known ? device : `${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}`;
    const page = await openPage(browser, viewport);
    const seen = await page.evaluate(() => {
      const ratio = window.devicePixelRatio;
      const device = (at) => Math.round(at * ratio * 1000) / 1000;
      const area = document.querySelector('.xterm-screen').getBoundingClientRect();
      const rows = [...document.querySelectorAll('.xterm-rows > div')];
      return {
        notice: !document.getElementById('notice').hidden,
        size: [device(area.width), device(area.height)],
        rows: rows.map((row) => device(row.getBoundingClientRect().top)),
      };
    });
    const want = [columns * cell, rows * 2 * cell];
    // Whole to the engine's layout, in 60ths or 64ths of a CSS pixel.
    const whole = (at) => Math.abs(at - Math.round(at)) < 0.05;
    const size = seen.size.map((at) => whole(at) ? Math.round(at) : at);
    const uneven = seen.rows.filter((top, i) => !whole(top) || !whole(top - seen.rows[0]) ||
      Math.round(top - seen.rows[0]) !== i * 2 * cell);
    if (seen.notice || String(size) !== String(want) || uneven.length > 0) {
      failures.push(`${name}: notice ${seen.notice}, the screen ${seen.size.join('x')} device ` +
        `pixels, not ${want.join('x')}, rows at ${uneven.slice(0, 4).join(', ')}`);
    }
    await page.close();
  }
  assert.deepEqual(failures, []);
};
groups.devices.engines = ['chromium', 'firefox'];

// The exit question's "y" ends the program: the last screen stays, and it starts again.
groups.end = async function (browser) {
  const page = await openPage(browser);
  await type(page, ['x', '\n', 'y', '\n']);
  await page.waitForFunction(() => window.parchmentwardenry.ended, {timeout: screenWait});
  assert.match(await text(page, '#ended'), /The program has ended/);
  const last = await shownCells(page);
  assert.equal(last[11].map((cell) => cell[0]).join('').trim(), 'Exit to DOS Are you Sure? y');
  await page.click('#again');
  await page.waitForFunction(() => !window.parchmentwardenry.ended && window.parchmentwardenry.waiting);
  await settled(page);
  await expectScreen(page, 'menu');
  assert.equal(await text(page, '#ended'), null);
  // A browser that cannot decode base64 into bytes by itself still gets the program, every byte
  // of the wasm that the page holds.
  const decoding = await openPage(browser, undefined, () => {
    delete Uint8Array.fromBase64;
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = function (bytes, imports) {
      window.handedWasm = new Uint8Array(ArrayBuffer.isView(bytes) ? bytes.buffer : bytes,
        bytes.byteOffset || 0, bytes.byteLength);
      return instantiate.call(this, bytes, imports);
    };
  });
  await expectScreen(decoding, 'menu');
  const handed = await decoding.evaluate(async () => [window.handedWasm.length,
    [...new Uint8Array(await crypto.subtle.digest('SHA-256', window.handedWasm))]
      .map((byte) => byte.toString(16).padStart(2, '0')).join('')]);
  const held = Buffer.from(fs.readFileSync(options.page, 'utf8')
    .match(/<script type="application\/wasm" id="wasm">([^<]*)<\/script>/)[1], 'base64');
  assert.deepEqual(handed, [held.length,
    require('node:crypto').createHash('sha256').update(held).digest('hex')]);
  assert.deepEqual(await decoding.errors(), []);
  // A browser that cannot start the program says so, and why.
  const unstarted = await openBare(browser, () => {
    WebAssembly.instantiate = () => Promise.reject(new Error('no room for it'));
  });
  await unstarted.waitForSelector('#failed:not([hidden])');
  assert.equal(await text(unstarted, '#failed'), 'This page runs Parchmentwardenry, and this ' +
    'browser could not start it (Error: no room for it): open the page in another browser.');
  // A page without WebAssembly says what it needs.
  const bare = await openBare(browser, () => {
    delete window.WebAssembly;
  });
  assert.match(await text(bare, '#needs'), /needs WebAssembly/);
  // One without scripts, too.
  await withoutScripts(browser, async (scriptless) => {
    await scriptless.goto(pageUrl);
    assert.match(await scriptless.evaluate(() => document.body.innerText),
      /needs JavaScript and WebAssembly: turn JavaScript on/);
  });
  assert.deepEqual(await page.errors(), []);
};

// `use` given a page that runs no scripts of its own. Firefox turns scripts off only for the
// whole browser.
async function withoutScripts(browser, use) {
  if (options.engine !== 'firefox') {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    return use(page);
  }
  const firefox = await launchFirefox(puppeteer, {executablePath: options.firefox,
    preferences: {'javascript.enabled': false}});
  try {
    return await use(await firefox.browser.newPage());
  } finally {
    await firefox.close();
  }
}

// The page, not waited for: with `before` it cannot start the program.
async function openBare(browser, before) {
  const page = await browser.newPage();
  if (page.setOfflineMode) await page.setOfflineMode(true);
  await page.evaluateOnNewDocument(before);
  await page.goto(pageUrl);
  return page;
}

// A screenshot: the README's in doc/, the rest beside the tests' other output.
async function shoot(page, name, directory = options.output) {
  const file = path.join(directory, name + '.png');
  await page.screenshot({path: file});
  return file;
}

// The README's pictures, the menu and a printed sheet as its PDF's page shows it, and to look at
// beside them a question and the recovery screen with its cause.
groups.pictures = async function (browser) {
  const page = await openPage(browser, {width: 800, height: 450});
  await shoot(page, 'menu', options.pictures);
  await watchPrints(page);
  await type(page, ['s', '\n']);
  await shoot(page, 'question');
  await type(page, ['n', '\n']);
  await expectScreen(page, 'menu');
  const pdf = path.join(options.output, 'printed-sheet.pdf');
  await printLastSeen(page, [{paper: 'A4', pdf: pdf}]);
  childProcess.execFileSync('pdftoppm', ['-png', '-singlefile', '-r', '64', pdf,
    path.join(options.pictures, 'printed-sheet')]);
  await page.evaluate(() => {
    window.print = () => {};
  });
  await printSheet(page, jobOf('Room'));
  await expectScreen(page, 'recovery');
  await shoot(page, 'recovery');
};

runGroup(groups, options, puppeteer);
