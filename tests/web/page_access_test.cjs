// The web page for the people and devices beyond a desktop's keyboard and screen, in one browser
// engine: the screen as a screen reader reads it, text that comes without key events, a tap on a
// touch screen, the frame's lines at every device pixel ratio, a user's minimum font size, and the
// screen above a phone's keyboard.
//
//   node page_access_test.cjs --engine chromium|firefox|webkit --page HTML --screens JSON
//                             --chromium PATH --firefox PATH --modules DIR --output DIR
//                             --group GROUP
//
// A group the engine cannot run says why and ends with the code 77, which CTest counts as skipped.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {commandLine, runGroup, minimumFontSize, minimumPreferences} = require('./groups.cjs');
const {cellBox} = require('./page_driving.cjs');

const options = commandLine();
const puppeteer = require(path.join(options.modules, 'puppeteer-core'));
const expected = JSON.parse(fs.readFileSync(options.screens, 'utf8'));
const pageUrl = 'file://' + path.resolve(options.page);
fs.mkdirSync(options.output, {recursive: true});

// How long the page may take to answer: generous, for a machine that is busy.
const screenWait = 10000;
// The frame's lines and blocks, which no screen reader should read out.
const frame = /[\u2500-\u259f]/;

async function openPage(browser, viewport = {width: 1024, height: 700}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(pageUrl);
  await settled(page);
  return page;
}

async function settled(page) {
  await page.waitForFunction(() => {
    const state = window.parchmentwardenry;
    return state && state.module && state.waiting && state.writes === 0;
  }, {timeout: screenWait, polling: 'raf'});
}

// The expected screen's rows as a screen reader is to read them: the words, without the frame.
function wordsOf(screen) {
  return expected.screens[screen].map((row) => row.map((cell) => cell[0]).join('')
    .replace(new RegExp(frame, 'g'), ' ').trim().replace(/ +/g, ' '));
}

const shownRows = (page) => page.evaluate(() => [...document.getElementById('screen-text')
  .children].map((row) => row.textContent.trim().replace(/ +/g, ' ').replace(/^\u00a0$/, '')));
const spoken = (page) => page.evaluate(() => [...document.getElementById('spoken').children]
  .map((said) => said.textContent));

async function expectRows(page, screen) {
  const want = wordsOf(screen);
  await page.waitForFunction((rows) => {
    const shown = [...document.getElementById('screen-text').children].map((row) =>
      row.textContent.trim().replace(/ +/g, ' ').replace(/^\u00a0$/, ''));
    return JSON.stringify(shown) === JSON.stringify(rows);
  }, {timeout: screenWait}, want).catch(async () => {
    assert.deepEqual(await shownRows(page), want, `the screen reader's rows of ${screen}`);
  });
}

const groups = {};

// The screen reader's rows hold the screen's words as soon as they are drawn, and the live region
// reads out each change's words once, with no frame: the whole menu as it comes, then a typed key.
groups.reader = async function (browser) {
  const page = await openPage(browser);
  await expectRows(page, 'menu');
  const menu = wordsOf('menu').filter((row) => row).join('\n');
  assert.deepEqual(await spoken(page), [menu]);
  await page.keyboard.type('x');
  await settled(page);
  await expectRows(page, 'menuWithX');
  assert.deepEqual(await spoken(page), ['x']);
  await page.keyboard.press('Enter');
  await settled(page);
  await expectRows(page, 'exitQuestion');
  const said = await spoken(page);
  assert.equal(said.length, 1, `one change, read once: ${JSON.stringify(said)}`);
  assert.ok(!frame.test(said[0]), `the frame read out: ${said[0]}`);
  // The rows are in the page's reading order, out of sight, and no application hides them.
  assert.equal(await page.evaluate(() => document.querySelector('[role=application]')), null);
};

// Every committed text reaches the program once, whatever carries it: keys, an input method's
// composition, or an input event with no key event at all, as dictation, emoji and accent pickers
// and some phone keyboards send it. While a text is composed, the terminal's textarea, where the
// input method looks for it, stands on the cursor's cell, whatever the device pixel ratio. Only
// Chromium's own protocol can commit text without keys (Input.insertText) or compose it
// (Input.imeSetComposition): WebDriver sends keys alone.
const committed = [
  {name: 'keys', text: 'ab', send: (page) => page.keyboard.type('ab')},
  {name: 'an input event alone', text: '\u00e9',
    send: (page, devtools) => devtools.send('Input.insertText', {text: '\u00e9'})},
  {name: 'an emoji picker', text: '\u{1f600}',
    send: (page, devtools) => devtools.send('Input.insertText', {text: '\u{1f600}'})},
  {name: 'a composition', text: '\u00e9', async send(page, devtools) {
    for (const text of ['e', '\u00e9']) {
      await devtools.send('Input.imeSetComposition',
        {text: text, selectionStart: 1, selectionEnd: 1});
    }
    await devtools.send('Input.insertText', {text: '\u00e9'});
  }},
];

groups.text = async function (browser) {
  const page = await openPage(browser);
  const devtools = await page.createCDPSession();
  const failures = [];
  for (const {name, text, send} of committed) {
    await page.evaluate(() => {
      window.taken = [];
      if (window.taking) window.taking.dispose();
      window.taking = window.parchmentwardenry.term.onData((data) => window.taken.push(data));
    });
    await send(page, devtools);
    await settled(page);
    // Anything that would come late has come.
    await new Promise((resolve) => setTimeout(resolve, 200));
    const taken = (await page.evaluate(() => window.taken)).join('');
    if (taken !== text) failures.push(`${name}: ${JSON.stringify(taken)}, not ${text}`);
    await page.keyboard.press('Backspace');
    await settled(page);
  }
  await page.close();
  for (const ratio of ratios[options.engine]) {
    const box = await composedBox(browser, ratio);
    const far = Object.keys(box.cell).filter((side) => Math.abs(box.textarea[side] -
      box.cell[side]) > 0.05);
    if (far.length) {
      failures.push(`at a ratio of ${ratio}, a composition's textarea stands at ` +
        `${JSON.stringify(box.textarea)}, not on the cursor's cell, ${JSON.stringify(box.cell)}`);
    }
  }
  assert.deepEqual(failures, []);
};

// Where an input method finds the text it composes, at the device pixel ratio `ratio`: the box
// of the terminal's textarea while "e" is composed at the menu's prompt, and the box of the
// cursor's cell, after "? " on row 11.
async function composedBox(browser, ratio) {
  const page = await openPage(browser, {width: 1024, height: 700, deviceScaleFactor: ratio});
  const devtools = await page.createCDPSession();
  await devtools.send('Input.imeSetComposition', {text: 'e', selectionStart: 1, selectionEnd: 1});
  // The terminal places the textarea again a moment after each change of the composition.
  await new Promise((resolve) => setTimeout(resolve, 100));
  const textarea = await page.$eval('.xterm-helper-textarea', (element) => {
    const {x, y, width, height} = element.getBoundingClientRect();
    return {x, y, width, height};
  });
  const cell = await cellBox(page, 11, 31);
  await page.close();
  return {textarea, cell};
}

groups.text.engines = ['chromium'];

// A tap on the screen gives it the keyboard's focus, which brings up a phone's keyboard: on a
// tablet held upright, with touch on. Chromium alone emulates a touch screen: headless Firefox's
// driver fails to synthesize a touch (NS_ERROR_ILLEGAL_VALUE), and WebDriver's WebKit has none.
groups.tap = async function (browser) {
  const page = await browser.newPage();
  await page.emulate(puppeteer.KnownDevices['iPad Mini']);
  await page.goto(pageUrl);
  await settled(page);
  await page.evaluate(() => document.activeElement.blur());
  const screen = await page.$eval('#screen', (element) => {
    const box = element.getBoundingClientRect();
    return {x: box.x + box.width / 2, y: box.y + box.height / 3};
  });
  await page.touchscreen.tap(screen.x, screen.y);
  await page.waitForFunction(() => document.activeElement &&
    document.activeElement.classList.contains('xterm-helper-textarea'), {timeout: screenWait})
    .catch(async () => assert.fail('the tap left the focus on ' +
      await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80))));
  await page.keyboard.type('x');
  await settled(page);
  await expectRows(page, 'menuWithX');
};
groups.tap.engines = ['chromium'];

// The menu's frame, in device pixels from a screenshot, at each device pixel ratio: the lines down
// its sides, from the middle of its top corners' cells to the middle of its bottom corners', and
// along its bottom, from the middle of its left corner's cell to the middle of its right. Each
// device pixel along a line is as lit as the line is at its brightest, or nine tenths so at
// least; the places where it is not are the gaps, listed. WebKit's windows take whole device
// pixels to a pixel alone (GDK_SCALE). Each ratio in 1024 x 700, and windows whose cells are a
// number of device pixels that is not whole times the ratio: 19 at 1.5 in 1024 x 700 already, 14 at
// 1.25 in 1093 x 614, and 13 at 2.75 on a phone 393 x 851.
const brightEnough = 0.9;
const frameLines = [{name: 'left side', column: 0, down: true},
  {name: 'right side', column: 78, down: true}, {name: 'bottom', row: 8, down: false}];
const ratios = {chromium: [1, 1.25, 1.5, 2, 3], firefox: [1, 1.25, 1.5, 2, 3], webkit: [1, 2, 3]};
const fractionalWindows = {
  chromium: [[1093, 614, 1.25], [393, 851, 2.75]],
  firefox: [[1093, 614, 1.25], [393, 851, 2.75]],
  webkit: [],
};

// Waits until nothing has moved the screen for a few frames: a fit, a scale or a snap to the
// device pixels may still follow the first paint.
async function screenSteady(page) {
  await page.evaluate(async () => {
    const screen = document.querySelector('.xterm-screen');
    const box = () => JSON.stringify(screen.getBoundingClientRect());
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    let last = box();
    for (let still = 0; still < 5;) {
      await frame();
      const now = box();
      still = now === last ? still + 1 : 0;
      last = now;
    }
  });
}

async function frameGaps(page) {
  await screenSteady(page);
  const shot = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (data, lines, enough) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    // The shot's pixels are the device's, its size theirs rounded up to whole.
    const scale = window.devicePixelRatio;
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const lit = (x, y) => {
      const at = 4 * (y * image.width + x);
      return Math.max(pixels[at], pixels[at + 1], pixels[at + 2]);
    };
    const area = document.querySelector('.xterm-screen').getBoundingClientRect();
    const cell = window.parchmentwardenry.cell;
    const gaps = {};
    for (const line of lines) {
      // Along the line, and across it: its cells' width or height, in device pixels.
      const from = Math.round(scale * (line.down ? area.top + cell.height / 2 :
        area.left + cell.width / 2));
      const to = Math.round(scale * (line.down ? area.top + 8.5 * cell.height :
        area.left + 78.5 * cell.width));
      const acrossFrom = Math.round(scale * (line.down ? area.left + line.column * cell.width :
        area.top + line.row * cell.height));
      const across = Math.round(scale * (line.down ? cell.width : cell.height));
      const brightness = [];
      for (let along = from; along < to; ++along) {
        let most = 0;
        for (let at = acrossFrom; at < acrossFrom + across; ++at) {
          most = Math.max(most, line.down ? lit(at, along) : lit(along, at));
        }
        brightness.push(most);
      }
      const peak = Math.max(...brightness);
      gaps[line.name] = brightness.map((most, at) => [from + at, most])
        .filter(([, most]) => most < peak * enough).map(([at]) => at);
    }
    return gaps;
  }, shot, frameLines, brightEnough);
}

groups.lines = async function (browser) {
  const failures = [];
  const windows = [...ratios[options.engine].map((ratio) => [1024, 700, ratio]),
    ...fractionalWindows[options.engine]];
  for (const [width, height, ratio] of windows) {
    const page = await openPage(browser, {width: width, height: height, deviceScaleFactor: ratio});
    assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio);
    const gaps = await frameGaps(page);
    for (const [line, at] of Object.entries(gaps)) {
      if (at.length > 0) {
        failures.push(`in ${width}x${height} at a ratio of ${ratio}, the ${line} has ${at.length} ` +
          `gaps, at device pixels ${at.slice(0, 8).join(', ')}${at.length > 8 ? ', ...' : ''}`);
      }
    }
    await page.close();
  }
  assert.deepEqual(failures, []);
};

// A phone's keyboard leaves the visual viewport shorter, at a scale of 1, and the screen is moved
// whole into what is left in sight: centred there where it fits, else with the cursor's row in
// sight, the screen over all of it; when the keyboard goes, it goes back. No headless browser
// opens a real phone's keyboard: a stand-in visual viewport, an EventTarget with the height,
// offset and scale that a keyboard leaves, takes the place of the browser's own, before the
// page's scripts run, in Chromium, on an iPhone 13 held upright (its keyboard 336 pixels high,
// the visual viewport scrolled down or not, as Safari may scroll it) and a Pixel 5 held sideways
// (the keyboard leaves 180 of its 393 pixels, less than the screen's 350, at its top or lower).
const keyboardCases = [
  {device: 'iPhone 13', shown: {top: 0, height: 508}, fits: true},
  {device: 'iPhone 13', shown: {top: 120, height: 508}, fits: true},
  {device: 'Pixel 5 landscape', shown: {top: 0, height: 180}, fits: false},
  {device: 'Pixel 5 landscape', shown: {top: 200, height: 180}, fits: false},
];

function standInViewport() {
  const view = new EventTarget();
  let shown = null;
  Object.defineProperties(view, {
    height: {get: () => shown ? shown.height : window.innerHeight},
    offsetTop: {get: () => shown ? shown.top : 0},
    width: {get: () => window.innerWidth},
    offsetLeft: {value: 0},
    pageLeft: {value: 0},
    pageTop: {get: () => shown ? shown.top : 0},
    scale: {value: 1},
  });
  Object.defineProperty(window, 'visualViewport', {value: view, configurable: true});
  window.showKeyboard = (part) => {
    shown = part;
    view.dispatchEvent(new Event('resize'));
  };
}

// The screen's box, and its rows' tops in device pixels.
const screenPlace = (page) => page.evaluate(() => {
  const {top, bottom, left, right} = document.querySelector('.xterm-screen').getBoundingClientRect();
  const rows = [...document.querySelectorAll('.xterm-rows > div')]
    .map((row) => row.getBoundingClientRect().top * window.devicePixelRatio);
  return {top, bottom, left, right, rows: rows,
    cursor: window.parchmentwardenry.term.buffer.active.cursorY};
});

async function frames(page, count = 3) {
  await page.evaluate(async (many) => {
    for (let i = 0; i < many; ++i) await new Promise((done) => requestAnimationFrame(done));
  }, count);
}

groups.keyboard = async function (browser) {
  const failures = [];
  const near = (a, b) => Math.abs(a - b) < 0.01;
  for (const test of keyboardCases) {
    const what = `${test.device}, ${test.shown.height} pixels in sight from ${test.shown.top}`;
    const page = await browser.newPage();
    await page.emulate(puppeteer.KnownDevices[test.device]);
    await page.evaluateOnNewDocument(standInViewport);
    await page.goto(pageUrl);
    await settled(page);
    await screenSteady(page);
    const unmoved = await screenPlace(page);
    await page.evaluate((shown) => window.showKeyboard(shown), test.shown);
    await frames(page);
    const moved = await screenPlace(page);
    const [top, bottom] = [test.shown.top, test.shown.top + test.shown.height];
    const row = (moved.bottom - moved.top) / 25;
    const cursor = [moved.top + moved.cursor * row, moved.top + (moved.cursor + 1) * row];
    const wanted = test.fits ?
      moved.top >= top && moved.bottom <= bottom &&
        Math.abs((moved.top - top) - (bottom - moved.bottom)) <= 1 :
      cursor[0] >= top && cursor[1] <= bottom && moved.top <= top && moved.bottom >= bottom;
    if (!wanted) {
      failures.push(`${what}: the screen from ${moved.top} to ${moved.bottom}, its cursor's row ` +
        `from ${cursor[0]} to ${cursor[1]}`);
    }
    if (!near(moved.left, unmoved.left) || moved.rows.some((at) => !near(at, Math.round(at)))) {
      failures.push(`${what}: moved sideways or off whole device pixels: ${JSON.stringify(moved)}`);
    }
    if (test.fits && test.shown.top === 0) {
      for (const [line, at] of Object.entries(await frameGaps(page))) {
        if (at.length > 0) failures.push(`${what}: the ${line} has gaps at ${at.slice(0, 8)}`);
      }
    }
    await page.evaluate(() => window.showKeyboard(null));
    await frames(page);
    const back = await screenPlace(page);
    if (JSON.stringify(back) !== JSON.stringify(unmoved)) {
      failures.push(`${what}: after the keyboard, ${JSON.stringify(back)}, not ` +
        JSON.stringify(unmoved));
    }
    await page.close();
  }
  // A pinch shrinks the real visual viewport, as a keyboard does, but scales it: the screen stays.
  const page = await browser.newPage();
  await page.emulate(puppeteer.KnownDevices['iPhone 13']);
  await page.goto(pageUrl);
  await settled(page);
  await screenSteady(page);
  const unpinched = await screenPlace(page);
  const session = await page.createCDPSession();
  await session.send('Emulation.setPageScaleFactor', {pageScaleFactor: 2});
  await page.waitForFunction(() => window.visualViewport.scale === 2 &&
    window.visualViewport.height < window.innerHeight, {timeout: screenWait});
  await frames(page);
  assert.deepEqual(await screenPlace(page), unpinched, 'after a pinch');
  await page.close();
  assert.deepEqual(failures, []);
};
groups.keyboard.engines = ['chromium'];

// A user's minimum font size of 24 pixels leaves the screen's type as the window's fit chose it:
// in a window of 640 x 448, cells of 8 x 16 pixels, and type of 16, neither set larger nor
// squashed into the cells.
//
// The window's sizes in turn, and the screen and type each gives: below the minimum, at it, and
// below it again.
const typeSizes = [{window: [640, 448], area: [640, 400], type: 16},
  {window: [1024, 700], area: [960, 600], type: 24},
  {window: [640, 448], area: [640, 400], type: 16}];

async function shownType(page) {
  return page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen');
    const rows = document.querySelector('.xterm-rows');
    const box = screen.getBoundingClientRect();
    return {
      area: [box.width, box.height],
      type: parseFloat(getComputedStyle(rows).fontSize) * box.width / screen.offsetWidth,
      squashed: [...rows.querySelectorAll('span')].map((span) => getComputedStyle(span)
        .letterSpacing).filter((spacing) => spacing !== 'normal' && parseFloat(spacing) !== 0),
    };
  });
}

groups.minimum = async function (launch) {
  const engine = await launch(minimumPreferences[options.engine]);
  try {
    const [first, ...then] = typeSizes;
    const page = await openPage(engine.browser, {width: first.window[0], height: first.window[1]});
    await expectRows(page, 'menu');
    for (const size of [first, ...then]) {
      if (size !== first) {
        await page.setViewport({width: size.window[0], height: size.window[1]});
        // Once the terminal has drawn the screen anew at its size.
        await page.waitForFunction((width) => window.parchmentwardenry.cell.width === width &&
          document.querySelector('.xterm-screen').getBoundingClientRect().width === 80 * width,
          {timeout: screenWait}, size.area[0] / 80).catch(() => {});
        await settled(page);
      }
      assert.deepEqual(await shownType(page), {area: size.area, type: size.type, squashed: []},
        `in a window of ${size.window.join(' x ')}`);
      // The type the browser sets is at its minimum or above.
      assert.ok(await page.evaluate((least) => parseFloat(getComputedStyle(
        document.querySelector('.xterm-rows')).fontSize) >= least, minimumFontSize));
    }
    await page.keyboard.type('x');
    await settled(page);
    await expectRows(page, 'menuWithX');
  } finally {
    await engine.close();
  }
};
groups.minimum.launches = true;
groups.minimum.engines = ['chromium', 'firefox'];

runGroup(groups, options, puppeteer);
