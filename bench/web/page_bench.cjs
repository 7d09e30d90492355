// The web page's figures, in headless Chromium: its size whole and gzipped, how long after
// navigation starts the first menu is painted, and how long a key's echo takes to be painted.
//
//   node page_bench.cjs PAGE CHROMIUM NODE_MODULES
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [pagePath, chromiumPath, modules] = process.argv.slice(2);
const puppeteer = require(path.join(modules, 'puppeteer-core'));
const {launchChromium} = require('../../tests/web/chromium.cjs');

const loads = 10;
const keys = 40;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function report(what, value, unit, goal) {
  const within = value <= goal ? 'within' : 'OVER';
  console.log(`${what.padEnd(40)} ${value.toFixed(unit === 'KB' ? 1 : 1).padStart(8)} ${unit}` +
    `   (goal: at most ${goal} ${unit}, ${within})`);
}

async function settled(page) {
  await page.waitForFunction(() => {
    const state = window.parchmentwardenry;
    return state && state.waiting && state.writes === 0;
  }, {polling: 'raf'});
}

async function main() {
  const bytes = fs.readFileSync(pagePath);
  report('page', bytes.length / 1024, 'KB', 800);
  report('page, gzipped', zlib.gzipSync(bytes, {level: 9}).length / 1024, 'KB', 250);

  const chromium = await launchChromium(puppeteer, chromiumPath);
  try {
    const paints = [];
    const scripts = [];
    const programs = [];
    let echoes = [];
    for (let load = 0; load < loads; ++load) {
      const page = await chromium.browser.newPage();
      await page.setOfflineMode(true);
      await page.goto('file://' + path.resolve(pagePath));
      await settled(page);
      await page.waitForFunction(() => window.parchmentwardenry.firstPaint !== null);
      const times = await page.evaluate(() => {
        const state = window.parchmentwardenry;
        return [state.scriptStart, state.moduleReady, state.firstPaint];
      });
      scripts.push(times[0]);
      programs.push(times[1]);
      paints.push(times[2]);
      if (load === 0) {
        for (let key = 0; key < keys; ++key) {
          await page.keyboard.press(key % 2 === 0 ? 'KeyQ' : 'Backspace');
          await settled(page);
        }
        await page.waitForFunction((count) => window.parchmentwardenry.echoes.length >= count, {},
          keys);
        echoes = await page.evaluate(() => window.parchmentwardenry.echoes);
      }
      await page.close();
    }
    report(`first menu painted (median of ${loads})`, median(paints), 'ms', 150);
    report(`first menu painted (slowest of ${loads})`, Math.max(...paints), 'ms', 150);
    console.log(`  on the way: the page's own script starts at ${median(scripts).toFixed(1)} ms, the ` +
      `program is ready at ${median(programs).toFixed(1)} ms (medians)`);
    report(`key echo painted (median of ${keys})`, median(echoes), 'ms', 16);
    report(`key echo painted (slowest of ${keys})`, Math.max(...echoes), 'ms', 16);
  } finally {
    await chromium.close();
  }
}

main().catch((error) => {
  console.error(error && error.stack || error);
  process.exit(1);
});
