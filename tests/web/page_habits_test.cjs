// The page's habits as any page has them, in one browser engine: the keyboard alone (Tab, the
// copy keys), the messages that say what happened, the browser's own print, the contrast and
// motion a user asks for, the tones, the icon and the page's policy. The probed page is served
// from this machine over http, as a static host serves it.
//
//   node page_habits_test.cjs --engine chromium|firefox|webkit --page HTML --chromium PATH
//                             --firefox PATH --modules DIR --output DIR --group GROUP
//
// A group the engine cannot run says why and ends with the code 77, which CTest counts as skipped.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const {commandLine, Skip, runGroup, minimumPreferences} = require('./groups.cjs');

const options = commandLine();
const puppeteer = require(path.join(options.modules, 'puppeteer-core'));
const {screenWait, serve, openPage, settled, press, rowText, dragOver, clickOn, shotPixels} =
  require('./page_driving.cjs');
fs.mkdirSync(options.output, {recursive: true});

async function state(page, what) {
  return page.evaluate((key) => window.parchmentwardenry[key], what);
}

// Where the keyboard's focus is: 'screen', 'again' (the button that starts the program again),
// or 'outside' the page's elements.
async function focusAt(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    if (document.getElementById('screen').contains(focused)) return 'screen';
    if (focused && focused.id === 'again') return 'again';
    return focused === document.body || !focused ? 'outside' : focused.outerHTML.slice(0, 60);
  });
}

// Whether a ring stands round the focused element: pixels that are not black in the band of four
// pixels outside its box, on every side, in a screenshot.
async function ringShown(page) {
  const box = await page.evaluate(() => {
    const focused = document.activeElement;
    const element = document.getElementById('screen').contains(focused) ?
      document.getElementById('screen') : focused;
    const {left, top, width, height} = element.getBoundingClientRect();
    return {x: left - 4, y: top - 4, width: width + 8, height: height + 8};
  });
  const pixels = await shotPixels(page, box);
  const lit = (x, y) => pixels.at(Math.round(x), Math.round(y)).some((value) => value > 0x40);
  const {width, height} = pixels;
  const sides = [[width / 2, 1], [width / 2, height - 2], [1, height / 2], [width - 2, height / 2]];
  return sides.every(([x, y]) => lit(x, y));
}

// The cases of a table that hold in the engine, where a case holds in some engines and another
// in the rest: those its `engines` name, or every one.
function shownIn(cases) {
  return cases.filter((test) => !test.engines || test.engines.includes(options.engine));
}

// Runs `check` on each case of a table, every one even after one fails, and adds each failure to
// `failures`, a line each, named after its case. A case the engine cannot show, as `cannot`, or
// the case's own, says why for each engine, is skipped, and says why.
async function eachCase(failures, cases, name, check, cannot = {}) {
  for (const test of cases) {
    const what = name(test);
    const why = cannot[options.engine] || (test.cannot || {})[options.engine];
    if (why) {
      console.log(`${what}: SKIPPED in ${options.engine}, ${why}`);
      continue;
    }
    console.log(what);
    try {
      await check(test, what);
    } catch (failure) {
      if (!(failure instanceof assert.AssertionError) && failure.name !== 'TimeoutError') {
        throw failure;
      }
      const message = failure.message.split('\n')[0];
      failures.push((message.startsWith(what) ? message : `${what}: ${message}`) +
        (failure.actual === undefined ? '' :
          `: ${JSON.stringify(failure.actual).slice(0, 200)}, not ` +
          JSON.stringify(failure.expected).slice(0, 200)));
    }
  }
}

const groups = {};
// The browser and the host that every group opens its pages in.
let sharedBrowser = null;
let sharedHost = null;

// Tab and Shift+Tab move the focus as on any page, the ring showing where it came by the
// keyboard; a click or a Tab brings it back to the screen. The program ends after its exit
// question, when "Start it again" can be reached by a Tab.
// WebKit's MiniBrowser takes no focus into its own toolbar: a Tab from the page's last element
// comes round to its first.
const focusLeftFirefox = {firefox: 'in headless Firefox, a focus a Tab took out of the page ' +
  'never comes back into it'};
const focusCases = [
  {keys: [], focus: 'screen', ring: false},
  {keys: ['Tab'], focus: 'outside', engines: ['chromium', 'firefox']},
  {keys: ['Shift+Tab'], focus: 'outside', engines: ['chromium', 'firefox']},
  {keys: ['Tab'], focus: 'screen', ring: true, engines: ['webkit']},
  {keys: ['Shift+Tab'], focus: 'screen', ring: true, engines: ['webkit']},
  {keys: ['Tab', 'Tab'], focus: 'screen', ring: true, cannot: focusLeftFirefox},
  {keys: ['Shift+Tab', 'Shift+Tab'], focus: 'screen', ring: true, cannot: focusLeftFirefox},
  {keys: ['Tab'], click: true, focus: 'screen', ring: false},
  {ended: true, keys: ['Tab'], focus: 'again', ring: true},
  {ended: true, keys: ['Tab', 'Shift+Tab'], focus: 'screen', ring: true},
  {ended: true, keys: ['Tab', 'Enter'], focus: 'screen', ring: true, restarted: true},
];

// With a selection, Ctrl+C copies it and clears it, and is not the break key; Ctrl+Shift+C and
// Cmd+C copy too. Without one, Ctrl+C is the break key, which ends the program at the answer.
const copyCases = [
  {keys: ['Control+c'], selected: true, copied: 'Print one Spell Book', broke: false},
  {keys: ['Control+Shift+c'], selected: true, copied: 'Print one Spell Book', broke: false},
  {keys: ['Meta+c'], selected: true, copied: 'Print one Spell Book', broke: false},
  {keys: ['Control+c'], selected: false, copied: 'untouched', broke: true},
  {keys: ['Control+Shift+c'], selected: false, copied: 'untouched', broke: false},
];

// The mouse selects the cells under it, whatever the scale the screen is drawn at: at each device
// pixel ratio, and under a user's minimum font size above the screen's type, where the terminal
// is drawn larger and scaled down. A drag that ends below the screen selects to its last row.
const wholeInWebKit = {webkit: 'its windows take whole device pixels to a pixel alone'};
const pointerScales = [
  {ratio: 1}, {ratio: 1.25, cannot: wholeInWebKit}, {ratio: 1.5, cannot: wholeInWebKit},
  {ratio: 2}, {ratio: 3},
  {ratio: 1, minimum: true, window: {width: 700, height: 460},
    cannot: {webkit: 'MiniBrowser has no minimum font size to set'}},
];
// On the menu's row 7, "S: Print one Spell Book", its frame's side in column 79, and on its
// prompt's row 11, "Enter Letter of your choice ? ", with the 14 empty rows below it.
const pointings = [
  {name: 'a drag', point: (page) => dragOver(page, 7, 7, 26), selected: 'Print one Spell Book'},
  {name: 'a double click', point: (page) => clickOn(page, 7, 18, 2), selected: 'Spell'},
  {name: 'a drag below the screen', point: (page) => dragOver(page, 11, 7, 12, 26),
    selected: 'Letter of your choice ? ' + '\n'.repeat(14)},
  {name: 'a triple click', point: (page) => clickOn(page, 7, 10, 3),
    selected: '\u2502  S: Print one Spell Book' + ' '.repeat(52) + '\u2502'},
];

groups.keys = async function (browser, host, failures, launch) {
  const focusCase = (test) => `${test.ended ? 'at the end, ' : ''}` +
    `${test.keys.join(', ') || 'no key'}${test.click ? ', a click' : ''}`;
  await eachCase(failures, shownIn(focusCases), focusCase, async (test, what) => {
    const page = await openPage(browser, host.url);
    if (test.ended) {
      await press(page, ['x', 'Enter', 'y', 'Enter']);
      await page.waitForFunction(() => window.parchmentwardenry.ended, {timeout: screenWait});
    }
    await press(page, test.keys);
    if (test.click) await page.mouse.click(5, 5);
    assert.equal(await focusAt(page), test.focus, what);
    if (test.focus !== 'outside') assert.equal(await ringShown(page), test.ring, `${what}: ring`);
    if (test.restarted) {
      await page.waitForFunction(() => !window.parchmentwardenry.ended, {timeout: screenWait});
      await settled(page);
      assert.equal((await rowText(page, 11)).trim(), 'Enter Letter of your choice ?', what);
    }
    assert.deepEqual(await page.pageErrors(), [], what);
    await page.close();
  });
  // Firefox's driver grants no clipboard permission: it reads the clipboard without asking under
  // its preference for tests.
  if (options.engine === 'chromium') {
    await browser.defaultBrowserContext().overridePermissions(host.url,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  const copyCase = (test) =>
    `${test.keys.join(', ')} ${test.selected ? 'with' : 'without'} a selection`;
  await eachCase(failures, copyCases, copyCase, async (test, what) => {
    const page = await openPage(browser, host.url);
    const clipboard = clipboardOf(page);
    await clipboard.writeText('untouched');
    // "Print one Spell Book", on the menu's row 7.
    if (test.selected) await dragOver(page, 7, 7, 26);
    assert.equal(await page.evaluate(() => window.parchmentwardenry.term.getSelection()),
      test.selected ? 'Print one Spell Book' : '', what);
    await press(page, test.keys);
    assert.equal(await clipboard.readText(), test.copied, what);
    assert.equal(await page.evaluate(() => window.parchmentwardenry.term.hasSelection()), false,
      `${what}: the selection stays`);
    // The exit question's answer ends the program only after the break key.
    await press(page, ['x', 'Enter']);
    if (test.broke) {
      await page.waitForFunction(() => window.parchmentwardenry.ended, {timeout: screenWait});
    } else {
      assert.equal((await rowText(page, 12)).trim(), 'Exit to DOS Are you Sure?', what);
      assert.equal(await state(page, 'ended'), false, what);
    }
    assert.deepEqual(await page.pageErrors(), [], what);
    await page.close();
  });
  const least = await launch(minimumPreferences[options.engine]);
  try {
    const scaleCase = (test) => `at a ratio of ${test.ratio}` +
      (test.minimum ? ' under a minimum font size' : '');
    await eachCase(failures, pointerScales, scaleCase, async (test, what) => {
      const page = await openPage(test.minimum ? least.browser : browser, host.url,
        {viewport: {width: 1024, height: 700, ...test.window, deviceScaleFactor: test.ratio}});
      await eachCase(failures, pointings, (pointing) => `${what}, ${pointing.name}`,
        async (pointing, named) => {
          await pointing.point(page);
          assert.equal(await page.evaluate(() => window.parchmentwardenry.term.getSelection()),
            pointing.selected, named);
        });
      assert.deepEqual(await page.pageErrors(), [], what);
      await page.close();
    });
  } finally {
    await least.close();
  }
};

// The clipboard the page copies to, through the page's own interface; WebKit's pages, which
// WebDriver grants none, give the X server's (webkit.cjs).
function clipboardOf(page) {
  return page.clipboard || {
    writeText: (text) => page.evaluate((written) => navigator.clipboard.writeText(written), text),
    readText: () => page.evaluate(() => navigator.clipboard.readText()),
  };
}

// Each print refused, as a browser refuses it.
function refusing() {
  window.print = () => {
    throw new Error('printing is not allowed here');
  };
}

// From the menu to the spell book's print: its letter, "n" to its question, and its end.
async function printSpellBook(page, where = page) {
  await press(page, ['s', 'Enter', 'n', 'Enter'], where);
}

// The boxes of the screen and of what shows below it, the focus ring round the button included,
// in the page's pixels, and the window's.
async function layout(page) {
  return page.evaluate(() => {
    const box = (element, around = 0) => {
      const {left, top, right, bottom} = element.getBoundingClientRect();
      return {left: left - around, top: top - around, right: right + around,
        bottom: bottom + around};
    };
    const shown = ['cause', 'ended', 'again'].map((id) => document.getElementById(id))
      .filter((element) => element.getClientRects().length > 0 && element.textContent);
    const ringed = document.querySelector('#again:focus-visible');
    const rings = [];
    if (ringed) {
      // The ring's width and offset, scaled as the button is.
      const style = getComputedStyle(ringed);
      const scale = ringed.getBoundingClientRect().height / ringed.offsetHeight;
      rings.push(box(ringed, scale * (parseFloat(style.outlineOffset) +
        parseFloat(style.outlineWidth))));
    }
    return {screen: box(document.querySelector('.xterm-screen')),
      below: shown.map((element) => box(element)), rings: rings,
      window: {left: 0, top: 0, right: innerWidth, bottom: innerHeight}};
  });
}

// Boxes are laid out to a 64th of a pixel or finer, and what stands below is laid out wider and
// scaled down, which WebKit rounds to its 64ths first: a box is within another to a 32nd of a pixel.
const layoutSlack = 1 / 32;

function within(inner, outer) {
  return inner.left >= outer.left - layoutSlack && inner.top >= outer.top - layoutSlack &&
    inner.right <= outer.right + layoutSlack && inner.bottom <= outer.bottom + layoutSlack;
}

// The text of the element `id`, null while it is hidden, and 'missing' where there is none.
async function textOf(where, id) {
  return where.evaluate((name) => {
    const element = document.getElementById(name);
    if (!element) return 'missing';
    return element.getClientRects().length ? element.textContent : null;
  }, id);
}

// The notice counts the window's rows of 12 pixels less the two below the screen, and under 24
// pixels none, not fewer. WebKit's MiniBrowser is never narrower than its toolbar, 447 pixels:
// 460 / 6 = 76 columns.
const tinyCases = [
  {width: 1020, height: 30, size: '170x0'},
  {width: 1020, height: 20, size: '170x0'},
  {width: 1020, height: 47, size: '170x1'},
  {width: 300, height: 40, size: '50x1', engines: ['chromium', 'firefox']},
  {width: 460, height: 40, size: '76x1', engines: ['webkit']},
];

// The cause of a printer fault stands below the recovery screen until its answer leaves it.
const causeCases = [
  {answer: [], cause: 'The browser refused to print: printing is not allowed here'},
  {answer: ['y', 'Enter'], row: [11, 'Enter Letter of your choice ?'], cause: null},
  {answer: ['n', 'Enter'], row: [23, 'Did your screen just display a flashing box?'], cause: null},
];

// Whatever appears below the screen, the screen stays where it stood, and what is below fits in
// the window, the button's focus ring included: the smallest that shows the screen included, at
// one device pixel to a pixel and at three (cells of 6 x 12 device pixels, 2 x 4 pixels). At the
// end, a cause stands above it, as when the program failed.
const roomCases = [
  {width: 1024, height: 700},
  {width: 480, height: 324},
  {width: 160, height: 108, deviceScaleFactor: 3,
    cannot: {webkit: 'its MiniBrowser is never narrower than its toolbar, 447 pixels'}},
  {width: 640, height: 400},
];

groups.messages = async function (browser, host, failures) {
  await eachCase(failures, shownIn(tinyCases), (test) => `${test.width}x${test.height}`,
    async (test, what) => {
      const page = await openPage(browser, host.url, {viewport: test});
      assert.match(String(await textOf(page, 'notice')), new RegExp(`this window has room for ${test.size}:`),
        what);
      await page.close();
    });
  await eachCase(failures, causeCases, (test) => `the answer ${test.answer.join(', ') || 'none'}`,
    async (test, what) => {
      const page = await openPage(browser, host.url, {before: refusing});
      await printSpellBook(page);
      await press(page, test.answer);
      if (test.row) assert.equal((await rowText(page, test.row[0])).trim(), test.row[1], what);
      assert.equal(await textOf(page, 'cause'), test.cause, what);
      await page.close();
    });
  await eachCase(failures, roomCases, (test) => `below the screen at ${test.width}x${test.height}` +
    `${test.deviceScaleFactor ? ` at ${test.deviceScaleFactor}` : ''}`, async (test, what) => {
      const page = await openPage(browser, host.url, {viewport: test, before: refusing});
      const start = await layout(page);
      assert.equal(start.below.length, 0, `${what}: at the start`);
      await printSpellBook(page);
      // The recovery screen and its cause; the display check; the end; its button reached by a
      // Tab, with its ring; a cause above it.
      const steps = [[], ['n', 'Enter'], ['n', 'Enter'], ['Tab'], () => page.evaluate(() =>
        window.parchmentwardenryPage.showCause('The program failed: std::bad_alloc'))];
      for (const step of steps) {
        await (typeof step === 'function' ? step() : press(page, step));
        const now = await layout(page);
        assert.deepEqual(now.screen, start.screen, `${what}: the screen moved`);
        for (const box of [...now.below, ...now.rings]) {
          assert.ok(within(box, now.window), `${what}: ${JSON.stringify(box)} beyond the window`);
          assert.ok(box.top >= now.screen.bottom - layoutSlack,
            `${what}: ${JSON.stringify(box)} on the screen`);
        }
      }
      assert.equal(await state(page, 'ended'), true, what);
      const end = await layout(page);
      assert.equal(end.below.length, 3, `${what}: the cause, the end and its button`);
      assert.equal(end.rings.length, 1, `${what}: the button's ring`);
      // Two lines, not one wrapped over the other.
      assert.ok(end.below[0].bottom <= end.below[1].top + layoutSlack,
        `${what}: ${JSON.stringify(end.below)}`);
      await page.close();
    });
  await eachCase(failures, placeCases, (test) => test.name, (test, what) => test.check(what));
};

// Where the page is put: in a frame sandboxed without modals, no print can open, and the page
// says so, and where it can print; on a host that forbids inline scripts, it says what it needs
// without any script; on a normal load, that message is hidden before it is ever drawn.
const placeCases = [
  {name: 'a frame sandboxed without modals', check: async (what) => {
    const framed = await serve(options.page, () => ({}), {
      '/framed': '<!DOCTYPE html><iframe sandbox="allow-scripts" src="/" width="1000" ' +
        'height="680"></iframe>',
    });
    const page = await openPage(sharedBrowser, framed.url + 'framed', {waiting: false});
    try {
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      await settled(frame);
      await frame.click('body');
      await printSpellBook(page, frame);
      assert.equal((await rowText(frame, 20)).trim(), 'Try again?', what);
      assert.equal(await textOf(frame, 'cause'), 'This page cannot print inside the page that ' +
        'shows it: open it on its own, in a window or a tab of its own, to print.', what);
    } finally {
      await page.close();
      await framed.close();
    }
  }},
  {name: 'a host that forbids inline scripts', check: async (what) => {
    const strict = await serve(options.page, () => ({
      'Content-Security-Policy': 'default-src \'self\'; script-src \'self\''}));
    const page = await openPage(sharedBrowser, strict.url, {waiting: false});
    try {
      await page.waitForNetworkIdle();
      assert.match(String(await textOf(page, 'scriptless')), /the page's own scripts were not/,
        what);
    } finally {
      await page.close();
      await strict.close();
    }
  }},
  {name: 'a normal load', check: async (what) => {
    const page = await openPage(sharedBrowser, sharedHost.url, {before: () => {
      new MutationObserver(() => {
        const message = document.getElementById('scriptless');
        if (message && window.scriptlessShown === undefined) {
          window.scriptlessShown = message.getClientRects().length > 0;
        }
      }).observe(document, {childList: true, subtree: true});
    }});
    assert.equal(await page.evaluate(() => window.scriptlessShown), false, what);
    assert.equal(await textOf(page, 'scriptless'), null, what);
    assert.deepEqual(await page.pageErrors(), [], what);
    await page.close();
  }},
];

// The lowest contrast of the screen's text against its background, over every run of text the
// terminal drew, with the colour it was drawn in.
async function lowestContrast(page) {
  return page.evaluate(() => {
    const channels = (color) => color.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = (color) => {
      const [r, g, b] = channels(color).map((value) => {
        const c = value / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const backgroundOf = (element) => {
      for (let at = element; at; at = at.parentElement) {
        const color = getComputedStyle(at).backgroundColor;
        if (!/rgba\(.*, 0\)$|transparent/.test(color)) return color;
      }
      return 'rgb(255, 255, 255)';
    };
    let lowest = {ratio: Infinity};
    for (const run of document.querySelectorAll('.xterm-rows span')) {
      if (!run.textContent.trim()) continue;
      const color = getComputedStyle(run).color;
      const [light, dark] = [luminance(color), luminance(backgroundOf(run))].sort((a, b) => b - a);
      const ratio = (light + 0.05) / (dark + 0.05);
      if (ratio < lowest.ratio) lowest = {ratio: ratio, color: color, text: run.textContent};
    }
    return lowest;
  });
}

// Under a preference for more contrast every text colour has at least 4.5:1 against its
// background; by default the screen keeps the PC's colours, the prompt's blue included (1.58:1);
// forced colours, which WebKitGTK has none of, stay readable. The recovery screen's display check
// has the blinking box.
const contrastCases = [
  {features: [], lowest: [1, 4.4], color: 'rgb(0, 0, 170)'},
  {features: [{name: 'prefers-contrast', value: 'more'}], lowest: [4.5, Infinity]},
  {features: [{name: 'forced-colors', value: 'active'}], lowest: [4.5, Infinity],
    cannot: {webkit: 'WebKitGTK has no forced colours'}},
];

// Under a preference for reduced motion, the blinking text and the cursor stay shown and still.
const motionCases = [
  {motion: 'no-preference', cursorBlink: true, covers: {animation: 'blink', opacity: null}},
  {motion: 'reduce', cursorBlink: false, covers: {animation: 'none', opacity: '0'}},
];

groups.looks = async function (launch, host, failures) {
  const featureNames = (test) => test.features.map((feature) => feature.value).join(', ');
  await eachCase(failures, shownIn(contrastCases), (test) => featureNames(test) || 'no preference',
    async (test, what) => {
      const {page, close} = await pageWith(launch, host, test.features);
      for (const keys of [[], ['d', 'Enter', 'n', 'Enter', 'n', 'Enter']]) {
        await press(page, keys);
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
        const lowest = await lowestContrast(page);
        assert.ok(lowest.ratio >= test.lowest[0] && lowest.ratio <= test.lowest[1],
          `${what}: ${lowest.ratio.toFixed(2)}:1 for ${lowest.color} "${lowest.text}"`);
        if (test.color && !keys.length) assert.equal(lowest.color, test.color, what);
      }
      await close();
    });
  await eachCase(failures, motionCases, (test) => `motion: ${test.motion}`,
    async (test, what) => {
      const {page, close} = await pageWith(launch, host,
        [{name: 'prefers-reduced-motion', value: test.motion}]);
      await press(page, ['d', 'Enter', 'n', 'Enter', 'n', 'Enter']);
      assert.equal((await rowText(page, 23)).trim(),
        'Did your screen just display a flashing box?', what);
      const seen = await page.evaluate(() => ({
        cursorBlink: window.parchmentwardenry.term.options.cursorBlink,
        covers: [...document.querySelectorAll('.blink-cover')].map((cover) => {
          const style = getComputedStyle(cover);
          return {animation: style.animationName,
            opacity: style.animationName === 'none' ? style.opacity : null};
        }),
      }));
      assert.equal(seen.cursorBlink, test.cursorBlink, `${what}: the cursor blinks`);
      assert.ok(seen.covers.length > 0, `${what}: no cover`);
      for (const cover of seen.covers) assert.deepEqual(cover, test.covers, what);
      await close();
    });
};

groups.looks.launches = true;

// Outside a sheet's print, the browser's own print prints the screen: its rows as text, sized as
// a sheet of 80 columns and 25 lines, on one page. Ctrl+P and Cmd+P open it, as on any page; the
// program is not handed them. After it, and after each sheet's print, the print-only element is
// empty again.
const printCases = [
  {keys: ['Control+p'], prints: 1},
  {keys: ['Meta+p'], prints: 1},
  {keys: [], prints: 0},
  {sheet: true, keys: [], prints: 1},
];

groups.print = async function (browser, host, failures) {
  const printCase = (test) => (test.sheet ? 'after the spell book, ' : '') +
    (test.keys.join(', ') || 'the print menu');
  await eachCase(failures, printCases, printCase, async (test, what) => {
    const page = await openPage(browser, host.url);
    if (test.sheet) {
      await printSpellBook(page);
      assert.equal(await page.$eval('#sheet-lines', (lines) => lines.textContent), '',
        `${what}: the print-only element after the sheet's print`);
    }
    await press(page, test.keys);
    const screen = [];
    for (let row = 1; row <= 25; ++row) screen.push(await rowText(page, row));
    assert.equal((await rowText(page, 11)).trim(), 'Enter Letter of your choice ?', what);
    const pdf = path.join(options.output, `screen-${test.prints}.pdf`);
    await page.pdf({path: pdf, format: 'A4'});
    // The prints the page opened, then the PDF's.
    const prints = await state(page, 'prints');
    assert.equal(prints.length, test.prints + 1, `${what}: prints`);
    for (const print of prints.slice(test.sheet ? 1 : 0)) {
      assert.deepEqual(print, {title: 'Parchmentwardenry', columns: 80, lines: 25}, what);
    }
    const pages = childProcess.execFileSync('pdftotext', ['-layout', pdf, '-'],
      {encoding: 'utf8'}).split('\f').filter((text) => text.trim());
    assert.equal(pages.length, 1, `${what}: pages`);
    const printed = pages[0].split('\n').map((line) => line.trim()).filter((line) => line);
    assert.deepEqual(printed.map((line) => line.replace(/\s+/g, ' ')),
      screen.map((row) => row.trim().replace(/\s+/g, ' ')).filter((row) => row), what);
    assert.equal(await page.$eval('#sheet-lines', (lines) => lines.textContent), '',
      `${what}: the print-only element after the print`);
    assert.deepEqual(await page.pageErrors(), [], what);
    await page.close();
  });
};

// The page's policy lets its own scripts run by their hashes, with no 'unsafe-eval' and no
// 'unsafe-inline' for scripts; none of them is refused; its icon is its own, and no other file is
// asked for.
groups.policy = async function (browser, host, failures) {
  const page = await openPage(browser, host.url, {before: () => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation',
      (event) => window.refused.push(`${event.violatedDirective} ${event.blockedURI}`));
  }});
  await press(page, ['x', 'Enter']);
  const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]',
    (meta) => meta.content);
  const scripts = policy.match(/script-src ([^;]*)/)[1].split(' ');
  const checks = [
    {name: 'no unsafe-eval', check: () => assert.ok(!policy.includes("'unsafe-eval'"), policy)},
    {name: 'scripts by hash', check: () => {
      assert.deepEqual(scripts.filter((source) => !/^'sha256-[A-Za-z0-9+/]+=*'$/.test(source)),
        ["'wasm-unsafe-eval'"], policy);
    }},
    {name: 'nothing refused', check: async () => {
      assert.deepEqual(await page.evaluate(() => window.refused), []);
    }},
    {name: 'the icon', check: async () => {
      assert.match(String(await page.evaluate(() => {
        const link = document.querySelector('link[rel="icon"]');
        return link && link.href;
      })), /^data:image\//);
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.deepEqual(host.asked.filter((asked) => asked !== '/'), []);
    }},
  ];
  await eachCase(failures, checks, (test) => test.name, (test) => test.check());
  assert.equal((await rowText(page, 12)).trim(), 'Exit to DOS Are you Sure?');
  assert.deepEqual(await page.pageErrors(), []);
};

// Tones asked for before the sound runs play once it runs, in order, none lost: the recovery
// screen's four, reached by a paste before any key, as by a burst of typed answers.
groups.tones = async function (browser, host, failures) {
  const cases = [{name: 'a paste before any key', keys: [],
    cannot: {webkit: 'its autoplay policy starts no sound before a user\'s first key or click'}},
  {name: 'after a key', keys: ['q']}];
  await eachCase(failures, shownIn(cases), (test) => test.name, async (test, what) => {
    const page = await openPage(browser, host.url, {before: refusing});
    await press(page, test.keys);
    await page.evaluate(() => window.parchmentwardenry.term.paste('\bs\rn\r'));
    await settled(page);
    assert.equal((await rowText(page, 20)).trim(), 'Try again?', what);
    await page.waitForFunction(() => window.parchmentwardenry.tonesPlayed >= 4,
      {timeout: 3000}).catch(() => {});
    assert.equal(await state(page, 'tonesPlayed'), 4, what);
    await page.close();
  });
};

// The media features a user's settings give. Chromium emulates them through its own protocol,
// which knows more of them than puppeteer names; Firefox has them from its preferences at its
// launch: a theme of high contrast, its own colours over the page's, less motion; WebKitGTK from
// GTK's settings, in the settings.ini of the XDG_CONFIG_HOME its browser starts with.
const featurePreferences = {
  'prefers-contrast': {more: {'ui.useAccessibilityTheme': 1}},
  'forced-colors': {active: {'browser.display.document_color_use': 2}},
  'prefers-reduced-motion': {'reduce': {'ui.prefersReducedMotion': 1},
    'no-preference': {'ui.prefersReducedMotion': 0}},
};
const gtkSettings = {
  'prefers-contrast': {more: 'gtk-theme-name=HighContrast'},
  'prefers-reduced-motion': {'reduce': 'gtk-enable-animations=0',
    'no-preference': 'gtk-enable-animations=1'},
};
let settingsFolders = 0;

function launchOptions(features) {
  if (options.engine === 'firefox') {
    return {preferences: Object.assign({},
      ...features.map((feature) => featurePreferences[feature.name][feature.value]))};
  }
  if (options.engine !== 'webkit') return {};
  const home = path.join(options.output, `gtk-${process.pid}-${++settingsFolders}`);
  fs.mkdirSync(path.join(home, 'gtk-3.0'), {recursive: true});
  fs.writeFileSync(path.join(home, 'gtk-3.0', 'settings.ini'), ['[Settings]',
    ...features.map((feature) => gtkSettings[feature.name][feature.value])].join('\n') + '\n');
  return {environment: {XDG_CONFIG_HOME: home}};
}

// The page at the menu in a browser launched for it, under `features`, with prints that open
// nothing; `close` closes both.
async function pageWith(launch, host, features) {
  const engine = await launch(launchOptions(features));
  const silent = () => {
    window.print = () => {};
  };
  try {
    const page = await openPage(engine.browser, host.url, {before: silent});
    if (options.engine === 'chromium') {
      const session = await page.createCDPSession();
      await session.send('Emulation.setEmulatedMedia', {features: features});
    }
    return {page: page, close: () => engine.close()};
  } catch (error) {
    await engine.close();
    throw error;
  }
}

// Each group with a host of its own, its cases' failures gathered; a group that needs no browser
// of its own shares one launched for it, with the further options `launches` gives its engine,
// and is handed the engine's launcher for any other it needs.
// Where the engine cannot show what a group looks at, `cannot` says why.
function habits(group, {launches = {}, cannot = {}} = {}) {
  const run = async (launch) => {
    if (cannot[options.engine]) throw new Skip(cannot[options.engine]);
    const host = await serve(options.page);
    sharedHost = host;
    const failures = [];
    try {
      if (group.launches) {
        await group(launch, host, failures);
      } else {
        const engine = await launch(launches[options.engine] || {});
        sharedBrowser = engine.browser;
        try {
          await group(engine.browser, host, failures, launch);
        } finally {
          await engine.close();
        }
      }
    } finally {
      await host.close();
    }
    assert.deepEqual(failures, [], `${options.group}: ${failures.length} cases failed`);
  };
  run.launches = true;
  return run;
}

runGroup({
  keys: habits(groups.keys,
    {launches: {firefox: {preferences: {'dom.events.testing.asyncClipboard': true}}}}),
  messages: habits(groups.messages),
  looks: habits(groups.looks),
  print: habits(groups.print, {cannot: {webkit: 'WebKit\'s driver makes no PDF of the page ' +
    'as the browser\'s own print prints it'}, launches: {firefox: {print:
    {paper: 'A4', file: path.join(options.output, 'firefox-print.pdf')}}}}),
  policy: habits(groups.policy),
  tones: habits(groups.tones),
}, options, puppeteer);
