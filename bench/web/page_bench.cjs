// The web page's figures: its size whole and gzipped; how long after navigation starts the first
// menu is painted, in headless Chromium, in Chromium with its processor slowed four times as on a
// mid-range phone, on an emulated phone held upright and so slowed, in headless Firefox ESR and in
// WebKitGTK's MiniBrowser (which wants an X server: run under xvfb-run); how long a key's echo
// takes to be painted, in Chromium, and to reach the screen reader's rows.
//
//   node page_bench.cjs PAGE CHROMIUM FIREFOX NODE_MODULES OUTPUT_DIR
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [pagePath, chromiumPath, firefoxPath, modules, output] = process.argv.slice(2);
const puppeteer = require(path.join(modules, 'puppeteer-core'));
const {launchChromium} = require('../../tests/web/chromium.cjs');
const {launchFirefox} = require('../../tests/web/firefox.cjs');
const {launchWebKit} = require('../../tests/web/webkit.cjs');

const pageUrl = 'file://' + path.resolve(pagePath);
const loads = 10;
const keys = 40;
// A mid-range phone's processor, against this machine's.
const phoneSlowdown = 4;
// A phone held upright, as puppeteer emulates it: 390x844 at 3 device pixels to a pixel, touch on.
const phoneUpright = 'iPhone 13';

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function report(what, value, unit, goal) {
  const within = value <= goal ? 'within' : 'OVER';
  console.log(`${what.padEnd(72)} ${value.toFixed(1).padStart(8)} ${unit}` +
    `   (goal: at most ${goal} ${unit}, ${within})`);
}

async function settled(page) {
  await page.waitForFunction(() => {
    const state = window.parchmentwardenry;
    return state && state.waiting && state.writes === 0;
  }, {polling: 'raf', timeout: 30000});
}

// The page opened `loads` times, each in a page `open` gives: when the first menu was painted,
// when the page's own script started and when the program was ready, in ms after navigation.
async function firstPaints(open, done) {
  const times = {paints: [], scripts: [], programs: []};
  for (let load = 0; load < loads; ++load) {
    const page = await open();
    await page.goto(pageUrl);
    await settled(page);
    await page.waitForFunction(() => window.parchmentwardenry.firstPaint !== null,
      {timeout: 30000});
    const [script, program, paint] = await page.evaluate(() => {
      const state = window.parchmentwardenry;
      return [state.scriptStart, state.moduleReady, state.firstPaint];
    });
    times.scripts.push(script);
    times.programs.push(program);
    times.paints.push(paint);
    await done(page, load);
  }
  return times;
}

function reportPaints(engine, times, goal) {
  report(`first menu painted, ${engine} (median of ${loads})`, median(times.paints), 'ms', goal);
  report(`first menu painted, ${engine} (slowest of ${loads})`, Math.max(...times.paints), 'ms',
    goal);
  console.log(`  on the way: the page's own script starts at ${median(times.scripts).toFixed(1)} ` +
    `ms, the program is ready at ${median(times.programs).toFixed(1)} ms (medians)`);
}

// A key's echo, typed into an open page as a user types.
async function echoes(page) {
  for (let key = 0; key < keys; ++key) {
    await page.keyboard.press(key % 2 === 0 ? 'KeyQ' : 'Backspace');
    await settled(page);
  }
  await page.waitForFunction((count) => window.parchmentwardenry.echoes.length >= count, {}, keys);
  return page.evaluate(() => window.parchmentwardenry.echoes);
}

// The screen reader's rows after each of `keys` keys, in a page of their own: from the key going
// down to the rows' holding its change.
async function readings(browser) {
  const page = await browser.newPage();
  await page.setOfflineMode(true);
  await page.goto(pageUrl);
  await settled(page);
  for (let key = 0; key < keys; ++key) {
    await page.keyboard.press(key % 2 === 0 ? 'KeyQ' : 'Backspace');
    await page.waitForFunction((count) => window.parchmentwardenry.readings.length >= count,
      {timeout: 30000}, key + 1);
  }
  const times = await page.evaluate(() => window.parchmentwardenry.readings);
  await page.close();
  report(`screen reader's rows after a key, Chromium (median of ${keys})`, median(times), 'ms',
    100);
  report(`screen reader's rows after a key, Chromium (slowest of ${keys})`, Math.max(...times),
    'ms', 100);
}

// A page in Chromium, offline, its processor slowed as a phone's is; emulating `device`, one of
// puppeteer's KnownDevices (its size, pixels, touch and user agent), if given.
async function slowedPage(browser, device) {
  const page = await browser.newPage();
  await page.setOfflineMode(true);
  if (device) await page.emulate(puppeteer.KnownDevices[device]);
  const devtools = await page.createCDPSession();
  await devtools.send('Emulation.setCPUThrottlingRate', {rate: phoneSlowdown});
  return page;
}

async function chromium() {
  const chromium = await launchChromium(puppeteer, chromiumPath);
  try {
    let typed = [];
    const times = await firstPaints(async () => {
      const page = await chromium.browser.newPage();
      await page.setOfflineMode(true);
      return page;
    }, async (page, load) => {
      if (load === 0) typed = await echoes(page);
      await page.close();
    });
    reportPaints('Chromium', times, 150);
    const slowed = await firstPaints(() => slowedPage(chromium.browser), (page) => page.close());
    reportPaints(`Chromium slowed ${phoneSlowdown} times`, slowed, 300);
    const phone = await firstPaints(() => slowedPage(chromium.browser, phoneUpright),
      (page) => page.close());
    reportPaints(`${phoneUpright} upright, slowed ${phoneSlowdown} times`, phone, 300);
    report(`key echo painted, Chromium (median of ${keys})`, median(typed), 'ms', 16);
    report(`key echo painted, Chromium (slowest of ${keys})`, Math.max(...typed), 'ms', 16);
    await readings(chromium.browser);
  } finally {
    await chromium.close();
  }
}

async function firefox() {
  const firefox = await launchFirefox(puppeteer, {executablePath: firefoxPath});
  try {
    reportPaints('Firefox', await firstPaints(() => firefox.browser.newPage(),
      (page) => page.close()), 150);
  } finally {
    await firefox.close();
  }
}

async function webkit() {
  const webkit = await launchWebKit(output);
  try {
    const page = await webkit.browser.newPage();
    reportPaints('WebKit', await firstPaints(() => page, () => {}), 150);
  } finally {
    await webkit.close();
  }
}

async function main() {
  const bytes = fs.readFileSync(pagePath);
  report('page', bytes.length / 1024, 'KB', 800);
  report('page, gzipped', zlib.gzipSync(bytes, {level: 9}).length / 1024, 'KB', 250);
  fs.mkdirSync(output, {recursive: true});
  await chromium();
  await firefox();
  await webkit();
}

main().catch((error) => {
  console.error(error && error.stack || error);
  process.exit(1);
});
