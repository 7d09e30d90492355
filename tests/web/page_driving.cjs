// Driving the probed page through puppeteer-core: served from this machine as a static host
// serves it, opened with the rest of the network off, the program waited for, keys typed and cells
// pointed at as a user does, the screen's rows read back.
'use strict';

const fs = require('node:fs');
const http = require('node:http');

// How long a screen may take to appear: generous, for a machine that is busy.
const screenWait = 10000;

// The page file at http://127.0.0.1:<port>/, the pages `others` holds at their paths, and every
// other path a 404, each with the headers `headers` gives for it; each path asked for is kept in
// `asked`.
async function serve(file, headers = () => ({}), others = {}) {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    const page = request.url === '/' ? fs.readFileSync(file) : others[request.url];
    response.writeHead(page ? 200 : 404, {'Content-Type': page ? 'text/html' : 'text/plain',
      ...headers(request.url)});
    response.end(page || 'Not found');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    asked: asked,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// The page at `url`, the program waiting at its menu unless `waiting` is false. `before` runs
// before the page's scripts; requests beyond the page's own origin and data: are refused, and
// page.outside() gives them, page.pageErrors() the page's uncaught errors. WebKit's pages refuse
// those requests and keep both records themselves (webkit.cjs).
async function openPage(browser, url,
    {viewport = {width: 1024, height: 700}, before, waiting = true} = {}) {
  const page = await browser.newPage();
  if (!page.pageErrors) {
    const origin = new URL(url).origin;
    const [outside, errors] = [[], []];
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const asked = request.url();
      if (asked.startsWith('data:') || new URL(asked).origin === origin) return request.continue();
      outside.push(asked);
      return request.abort();
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.outside = async () => outside;
    page.pageErrors = async () => errors;
  }
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  if (waiting) await settled(page);
  return page;
}

// The program waits for a key and the terminal has drawn all it was sent, or the program ended.
async function settled(page) {
  await page.waitForFunction(() => {
    const state = window.parchmentwardenry;
    return state && state.module && (state.waiting || state.ended) && state.writes === 0;
  }, {timeout: screenWait, polling: 'raf'});
}

// Keys as a user presses them: a character is typed, a name ('Enter', 'Tab') pressed, and
// 'Control+c' or 'Shift+Tab' pressed with its modifiers held; then the program in `where`, the
// page or a frame of it, is waited for.
async function press(page, keys, where = page) {
  for (const key of keys) {
    const [name, ...held] = key.split('+').reverse();
    for (const modifier of held) await page.keyboard.down(modifier);
    if (name.length > 1 || held.length) {
      await page.keyboard.press(name);
    } else {
      await page.keyboard.type(name);
    }
    for (const modifier of held.reverse()) await page.keyboard.up(modifier);
  }
  await settled(where);
}

// The screen's row `row` (1-25) as the terminal's buffer holds it, its end's blanks taken off.
async function rowText(page, row) {
  return page.evaluate((y) => {
    const buffer = window.parchmentwardenry.term.buffer.active;
    return buffer.getLine(buffer.viewportY + y - 1).translateToString(true);
  }, row);
}

// Cell (row, column), both from 1, as a box in the page's pixels.
async function cellBox(page, row, column) {
  return page.evaluate((y, x) => {
    const area = document.querySelector('.xterm-screen').getBoundingClientRect();
    const {width, height} = window.parchmentwardenry.cell;
    return {x: area.left + (x - 1) * width, y: area.top + (y - 1) * height, width, height};
  }, row, column);
}

// Drags the mouse over row `row` from column `first` to column `last`, selecting them; or to that
// column of row `lastRow`, where a row of 26 ends the drag below the screen.
async function dragOver(page, row, first, last, lastRow = row) {
  const from = await cellBox(page, row, first);
  const to = await cellBox(page, lastRow, last);
  await page.mouse.move(from.x + 1, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width - 1, to.y + to.height / 2, {steps: 5});
  await page.mouse.up();
}

// Clicks the middle of cell (row, column) `count` times in a row: twice is a double click.
async function clickOn(page, row, column, count = 1) {
  const box = await cellBox(page, row, column);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, {count: count});
}

// A screenshot of `clip`, as {width, height, at(x, y)}: the red, green and blue of each pixel,
// in device pixels. The whole viewport is taken, as every engine's driver takes it, and the clip
// cut from it in the page, which hands its pixels back as one base64 string: as an array of
// numbers, Firefox's driver takes seconds to carry them.
async function shotPixels(page, clip) {
  // Once what the page last changed is painted: WebKit's driver takes the frame last painted.
  await page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const shot = await page.screenshot({encoding: 'base64'});
  const {width, height, data} = await page.evaluate(async (png, box) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const scale = image.width / window.innerWidth;
    const [x, y, width, height] = [box.x, box.y, box.width, box.height]
      .map((length) => Math.round(length * scale));
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.drawImage(image, x, y, width, height, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;
    let binary = '';
    for (let at = 0; at < pixels.length; at += 0x8000) {
      binary += String.fromCharCode(...pixels.subarray(at, at + 0x8000));
    }
    return {width, height, data: btoa(binary)};
  }, shot, clip);
  const pixels = Buffer.from(data, 'base64');
  return {width, height, at: (x, y) => [...pixels.subarray((y * width + x) * 4,
    (y * width + x) * 4 + 3)]};
}

module.exports = {screenWait, serve, openPage, settled, press, rowText, cellBox, dragOver,
  clickOn, shotPixels};
