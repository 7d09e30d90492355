// Debian's WebKitGTK for the page's tests and benchmarks: its MiniBrowser driven by
// WebKitWebDriver over plain WebDriver (HTTP and JSON), under the X server that xvfb-run gives,
// and its printing through the print host (print_host.py) on WebKitGTK's own API.
//
// Each page is a browser session of its own, behind the part of puppeteer's Page that the tests
// use; a new one closes the one before. Classic WebDriver runs no script before the page's own,
// nor lets a test see the page's requests: each browser asks for every http address through a
// proxy of its page's own. The proxy passes on what the page asks of its own origin, every
// document of it with the scripts to run first ahead of everything in it, and refuses and keeps
// anything else. A page from file:// is opened as a copy with those scripts ahead, beside the
// tests' output. The scripts ahead also record the page's uncaught errors.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const readline = require('node:readline');

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const printHost = path.join(__dirname, 'print_host.py');
const debianPython = '/usr/bin/python3';
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's codes of the keys that are not characters.
const keyCodes = {Enter: '\uE007', Backspace: '\uE003', ArrowLeft: '\uE012', Escape: '\uE00C',
  Tab: '\uE004', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D'};
// Recorded ahead of the page's scripts, in every copy of the page.
const recordErrors = () => {
  window.pageErrors = [];
  window.addEventListener('error', (event) => window.pageErrors.push(event.message));
  window.addEventListener('unhandledrejection', (event) =>
    window.pageErrors.push(String(event.reason && event.reason.message || event.reason)));
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The X server gives the keyboard's focus to the window under its pointer, with no window manager
// to give it: this puts the pointer at the point (x, y) of the screen.
const pointerTo = `import sys, gi
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk
display = Gdk.Display.get_default()
pointer = display.get_default_seat().get_pointer()
pointer.warp(display.get_default_screen(), *map(int, sys.argv[1:]))
display.sync()`;
// The X server's clipboard, which WebKitGTK copies to: its text written out, or `text` put on it,
// held there while this runs.
const readClipboard = `import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk
text = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text()
print(text or '', end='')`;
const holdClipboard = `import sys, gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk
Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(sys.argv[1], -1)
print('held', flush=True)
Gtk.main()`;

// The source of a call of `fn` with `args`, to run in the page.
const called = (fn, args) => `(${fn}).apply(null, ${JSON.stringify(args)})`;

// `fn` with `args`, run in a page through `evaluate` until it gives something, as puppeteer's
// waitForFunction does.
async function waitFor(evaluate, fn, options, args) {
  const timeout = options.timeout || 30000;
  const until = Date.now() + timeout;
  for (;;) {
    const value = await evaluate(fn, ...args);
    if (value) return value;
    if (Date.now() > until) throw new Error(`waiting failed: ${timeout}ms exceeded: ${fn}`);
    await sleep(20);
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      server.close(() => resolve(port));
    });
  });
}

// The document `html` with `scripts` ahead of its own: at the start of its head, or after its
// doctype where it has no head written out.
function scriptsFirst(html, scripts) {
  const first = scripts.map((script) => `<script>(${script})();</script>`).join('');
  const opening = html.match(/<head[^>]*>|^\s*<!DOCTYPE[^>]*>/i);
  const end = opening ? opening.index + opening[0].length : 0;
  return html.slice(0, end) + first + html.slice(end);
}

// The page's file with `scripts` ahead of its own, written into `directory`.
let copies = 0;
function pageCopy(pageFile, scripts, directory) {
  const file = path.join(directory, `webkit-page-${process.pid}-${++copies}.html`);
  fs.writeFileSync(file, scriptsFirst(fs.readFileSync(pageFile, 'utf8'), scripts));
  return file;
}

// The proxy every http request of one browser goes through. What is asked of `origin` is passed
// on, each HTML document in it with `scripts` ahead of its own; anything else is refused, as a
// network error, and kept in `refused`. `open` counts the requests not yet answered, and `quiet`
// is when the last one was.
class Requests {
  constructor() {
    this.origin = null;
    this.scripts = [];
    this.refused = [];
    this.open = 0;
    this.quiet = Date.now();
    this.server = http.createServer((request, response) => this.pass(request, response));
    // https asks to tunnel to its host.
    this.server.on('connect', (request, socket) => {
      this.refused.push('https://' + request.url);
      socket.destroy();
    });
  }

  async listen() {
    await new Promise((resolve) => this.server.listen(0, '127.0.0.1', resolve));
    return `127.0.0.1:${this.server.address().port}`;
  }

  pass(request, response) {
    const url = new URL(request.url);
    if (url.origin !== this.origin) {
      this.refused.push(request.url);
      request.socket.destroy();
      return;
    }
    ++this.open;
    response.on('close', () => {
      --this.open;
      this.quiet = Date.now();
    });
    const headers = {...request.headers};
    delete headers['proxy-connection'];
    const onward = http.request(url, {method: request.method, headers: headers}, (answer) => {
      if (!/^text\/html/.test(answer.headers['content-type'] || '')) {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
        return;
      }
      const parts = [];
      answer.on('data', (part) => parts.push(part));
      answer.on('end', () => {
        const html = scriptsFirst(Buffer.concat(parts).toString('utf8'), this.scripts);
        const {'content-length': length, ...rest} = answer.headers;
        response.writeHead(answer.statusCode, rest);
        response.end(html);
      });
    });
    onward.on('error', () => response.destroy());
    request.pipe(onward);
  }

  close() {
    return new Promise((resolve) => {
      this.server.close(resolve);
      this.server.closeAllConnections();
    });
  }
}

class WebDriver {
  constructor(port) {
    this.base = `http://127.0.0.1:${port}`;
  }

  async call(method, route, body) {
    const response = await fetch(this.base + route, {method: method,
      headers: {'content-type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok) {
      const value = answer.value || {};
      throw new Error(`WebDriver ${method} ${route}: ${value.error}: ${value.message}`);
    }
    return answer.value;
  }
}

// The frame that `selector` finds in `page`, as puppeteer's Frame does: each call runs in it, and
// the page's own calls in the page again.
class Frame {
  constructor(page, selector) {
    this.page = page;
    this.selector = selector;
  }

  async within(call) {
    const element = await this.page.find(this.selector);
    await this.page.driver.call('POST', this.page.route('/frame'), {id: element});
    try {
      return await call();
    } finally {
      await this.page.driver.call('POST', this.page.route('/frame/parent'), {});
    }
  }

  async evaluate(fn, ...args) {
    return this.within(() => this.page.evaluate(fn, ...args));
  }

  async waitForFunction(fn, options = {}, ...args) {
    return waitFor((...what) => this.evaluate(...what), fn, options, args);
  }

  // A click of the mouse at the middle of the element, as puppeteer clicks. WebKit's driver
  // gives the keys to the document its commands are in, not to the one the focus is in: the
  // page's keys go to this frame until the next click.
  async click(selector) {
    const frame = await this.page.$eval(this.selector,
      (element) => element.getBoundingClientRect());
    const box = await this.evaluate((wanted) =>
      document.querySelector(wanted).getBoundingClientRect(), selector);
    await this.page.mouse.click(Math.round(frame.left + box.left + box.width / 2),
      Math.round(frame.top + box.top + box.height / 2));
    this.page.keysTo = this;
  }
}

// One MiniBrowser window showing one page, as puppeteer's Page does. GTK draws a window at a
// whole number of device pixels to a pixel, as the driver it runs under was started with.
class Page {
  constructor(drivers, directory) {
    this.drivers = drivers;
    this.directory = directory;
    this.viewport = {width: 1024, height: 700};
    this.before = [];
    this.scripts = true;
    this.session = null;
    this.requests = null;
    // The frame the keys go to, if not the page.
    this.keysTo = null;
    const page = this;
    // WebDriver grants the page no clipboard: the tests read and write the X server's.
    this.holder = null;
    this.clipboard = {
      readText: async () => childProcess.execFileSync(debianPython, ['-c', readClipboard],
        {encoding: 'utf8', timeout: 10000}),
      writeText: async (text) => {
        page.releaseClipboard();
        page.holder = childProcess.spawn(debianPython, ['-c', holdClipboard, text],
          {stdio: ['ignore', 'pipe', 'inherit']});
        await new Promise((resolve, reject) => {
          page.holder.stdout.once('data', resolve);
          page.holder.once('exit', () => reject(new Error('the clipboard was not written')));
        });
      },
    };
    const code = (key) => keyCodes[key] || key;
    this.keyboard = {
      type: (text) => page.keys([...text].flatMap((key) => [['keyDown', key], ['keyUp', key]])),
      press: (key) => page.keys([['keyDown', code(key)], ['keyUp', code(key)]]),
      down: (key) => page.keys([['keyDown', code(key)]]),
      up: (key) => page.keys([['keyUp', code(key)]]),
    };
    // Where the mouse is, in the viewport's pixels; WebDriver's pointer keeps its buttons held
    // from one call to the next.
    let at = {x: 0, y: 0};
    const moves = (x, y, steps) => Array.from({length: steps}, (_, step) => {
      const part = (step + 1) / steps;
      return {type: 'pointerMove', origin: 'viewport', duration: 0,
        x: Math.round(at.x + (x - at.x) * part), y: Math.round(at.y + (y - at.y) * part)};
    });
    this.mouse = {
      async move(x, y, {steps = 1} = {}) {
        await page.pointer(moves(x, y, steps));
        at = {x, y};
      },
      down: () => page.pointer([{type: 'pointerDown', button: 0}]),
      up: () => page.pointer([{type: 'pointerUp', button: 0}]),
      // `count` presses in one go, as a double or triple click.
      async click(x, y, {count = 1} = {}) {
        const press = [{type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}];
        await page.pointer([...moves(x, y, 1), ...Array(count).fill(press).flat()]);
        at = {x, y};
        page.keysTo = null;
      },
    };
  }

  route(rest) {
    return `/session/${this.session}${rest}`;
  }

  async keys(steps) {
    const send = () => this.driver.call('POST', this.route('/actions'), {actions: [{type: 'key',
      id: 'keyboard', actions: steps.map(([type, value]) => ({type: type, value: value}))}]});
    await (this.keysTo ? this.keysTo.within(send) : send());
  }

  async pointer(actions) {
    await this.driver.call('POST', this.route('/actions'), {actions: [{type: 'pointer',
      id: 'mouse', parameters: {pointerType: 'mouse'}, actions: actions}]});
  }

  async evaluateOnNewDocument(script) {
    this.before.push(script);
  }

  async setJavaScriptEnabled(enabled) {
    this.scripts = enabled;
  }

  // The window is the page's viewport and the browser's toolbar above it.
  async setViewport(viewport) {
    const scale = (shown) => shown.deviceScaleFactor || 1;
    if (this.session && scale(viewport) !== scale(this.viewport)) {
      throw new Error('a WebKit window keeps the device pixels it was opened with');
    }
    this.viewport = viewport;
    if (!this.session) return;
    // The toolbar's height, from a window of a size that any can take.
    if (this.toolbar === undefined) this.toolbar = 700 - (await this.windowSize(1024, 700))[1];
    const inner = await this.windowSize(viewport.width, viewport.height + this.toolbar);
    if (inner[0] !== viewport.width || inner[1] !== viewport.height) {
      throw new Error(`the window cannot be ${viewport.width}x${viewport.height}: it is ` +
        `${inner[0]}x${inner[1]}`);
    }
  }

  // The window given the keyboard's focus, the pointer put in its corner: else WebKit counts its
  // page as never focused, and nothing in it matches :focus.
  async focusWindow() {
    const window = await this.driver.call('GET', this.route('/window/rect'));
    childProcess.execFileSync(debianPython, ['-c', pointerTo, String(window.x + 1),
      String(window.y + 1)]);
  }

  // The page's viewport once the window is `width` x `height`.
  async windowSize(width, height) {
    await this.driver.call('POST', this.route('/window/rect'), {width: width, height: height});
    return this.evaluate(() => [window.innerWidth, window.innerHeight]);
  }

  // The first navigation starts the browser; later ones open the page anew in the same window.
  // A page over http is asked for through the proxy, a file's as its copy.
  async goto(url) {
    if (!this.session) {
      this.driver = await this.drivers(this.viewport.deviceScaleFactor || 1);
      this.requests = new Requests();
      const proxy = await this.requests.listen();
      const args = ['--automation'];
      if (!this.scripts) args.push('--enable-javascript=false');
      const session = await this.driver.call('POST', '/session', {capabilities: {alwaysMatch: {
        proxy: {proxyType: 'manual', httpProxy: proxy, sslProxy: proxy},
        'webkitgtk:browserOptions': {binary: miniBrowser, args: args}}}});
      this.session = session.sessionId;
      if (this.scripts) await this.setViewport(this.viewport);
      await this.focusWindow();
    }
    const scripts = [recordErrors, ...this.before];
    if (this.copy) fs.rmSync(this.copy, {force: true});
    this.copy = null;
    if (url.startsWith('http:')) {
      this.requests.origin = new URL(url).origin;
      this.requests.scripts = scripts;
    } else {
      this.requests.origin = null;
      this.copy = pageCopy(url.replace(/^file:\/\//, ''), scripts, this.directory);
      url = 'file://' + this.copy;
    }
    await this.driver.call('POST', this.route('/url'), {url: url});
  }

  // Once no request has been open for `idleTime` ms, as puppeteer's waitForNetworkIdle.
  async waitForNetworkIdle({idleTime = 500, timeout = 30000} = {}) {
    const until = Date.now() + timeout;
    while (this.requests.open > 0 || Date.now() - this.requests.quiet < idleTime) {
      if (Date.now() > until) throw new Error(`waiting for the network failed: ${timeout}ms`);
      await sleep(20);
    }
  }

  // `fn` with `args`, in the page; a promise it returns is awaited.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${called(fn, args)})
        .then((value) => done({value: value === undefined ? null : value}),
              (error) => done({error: String(error && error.stack || error)}));`;
    const answer = await this.driver.call('POST', this.route('/execute/async'),
      {script: script, args: []});
    if (answer.error) throw new Error('in the page: ' + answer.error);
    return answer.value;
  }

  // `fn` given the element that `selector` finds, and `args`.
  async $eval(selector, fn, ...args) {
    return this.evaluate(
      `(selector, ...rest) => (${fn})(document.querySelector(selector), ...rest)`,
      selector, ...args);
  }

  async waitForFunction(fn, options = {}, ...args) {
    return waitFor((...what) => this.evaluate(...what), fn, options, args);
  }

  // Once `selector` finds an element: as much of an element handle as the tests use.
  async waitForSelector(selector) {
    await this.waitForFunction((wanted) => document.querySelector(wanted) !== null, {}, selector);
    return {contentFrame: async () => new Frame(this, selector)};
  }

  // The WebDriver reference of the element that `selector` finds.
  async find(selector) {
    return this.driver.call('POST', this.route('/element'),
      {using: 'css selector', value: selector});
  }

  async click(selector) {
    const element = await this.find(selector);
    await this.driver.call('POST', this.route(`/element/${element[elementKey]}/click`), {});
  }

  // The viewport as PNG, base64.
  async screenshot() {
    return this.driver.call('GET', this.route('/screenshot'));
  }

  // The page's uncaught errors, as they were at its close, once closed; and what it asked of
  // anywhere but its own origin, file: and data: addresses.
  async pageErrors() {
    return this.session ? this.evaluate(() => window.pageErrors) : this.closedErrors;
  }

  async outside() {
    return this.requests ? [...this.requests.refused] : [];
  }

  releaseClipboard() {
    if (this.holder) this.holder.kill();
    this.holder = null;
  }

  async close() {
    this.releaseClipboard();
    if (this.session) {
      this.closedErrors = this.scripts ? await this.pageErrors() : [];
      await this.driver.call('DELETE', this.route(''));
      await this.requests.close();
    }
    this.session = null;
    if (this.copy) fs.rmSync(this.copy, {force: true});
  }
}

// WebKitWebDriver on a free port, its windows drawn at `scale` device pixels to a pixel, with
// `environment` added to its own and its browsers'.
async function startDriver(scale, environment) {
  const port = await freePort();
  const driverProcess = childProcess.spawn('WebKitWebDriver', ['--port=' + port],
    {stdio: ['ignore', 'ignore', 'inherit'],
      env: {...process.env, ...environment, GDK_SCALE: String(scale)}});
  const driver = new WebDriver(port);
  driver.exited = new Promise((resolve) => driverProcess.once('exit', resolve));
  driver.stop = () => {
    driverProcess.kill();
    return driver.exited;
  };
  for (let tries = 0; ; ++tries) {
    try {
      await driver.call('GET', '/status');
      return driver;
    } catch (error) {
      if (tries === 200 || driverProcess.exitCode !== null) {
        await driver.stop();
        throw new Error('WebKitWebDriver did not start');
      }
      await sleep(25);
    }
  }
}

// Each page it is asked for opens a MiniBrowser of its own, under a WebKitWebDriver started for
// the page's device pixels; `environment`, if given, is added to theirs: the GTK settings a
// user's XDG_CONFIG_HOME holds, say.
async function launchWebKit(directory, {environment = {}} = {}) {
  const drivers = new Map();
  const driverFor = (scale) => {
    if (!drivers.has(scale)) drivers.set(scale, startDriver(scale, environment));
    return drivers.get(scale);
  };
  const pages = [];
  return {
    browser: {
      // WebKitWebDriver keeps one session at a time: a new page closes the one before.
      async newPage() {
        for (const open of pages) await open.close();
        const page = new Page(driverFor, directory);
        pages.push(page);
        return page;
      },
    },
    async close() {
      for (const page of pages) await page.close().catch(() => {});
      for (const driver of drivers.values()) await (await driver).stop();
    },
  };
}

// The print host: a WebKitGTK web view showing `pageUrl` that prints each of the page's prints to
// a PDF in `directory`, on `paper`, with the print settings' default margins or with none. It
// runs scripts in the page as the tests ask, and tells of each print as it is written.
async function launchPrintHost(pageUrl, paper, margins, directory) {
  const host = childProcess.spawn(debianPython, [printHost, '--page', pageUrl, '--paper', paper,
    '--margins', margins, '--output', directory], {stdio: ['pipe', 'pipe', 'inherit']});
  const exited = new Promise((resolve) => host.once('exit', resolve));
  const answers = new Map();
  const printed = [];
  let asked = 0;
  readline.createInterface({input: host.stdout}).on('line', (line) => {
    const message = JSON.parse(line);
    if (message.printed !== undefined) {
      printed.push(message);
    } else if (answers.has(message.id)) {
      answers.get(message.id)(message);
      answers.delete(message.id);
    }
  });
  exited.then((code) => {
    for (const answer of answers.values()) answer({error: `the print host ended (${code})`});
  });
  const page = {
    async evaluate(fn, ...args) {
      const id = ++asked;
      const answer = new Promise((resolve) => answers.set(id, resolve));
      host.stdin.write(JSON.stringify({id: id,
        script: `return ${called(fn, args)};`}) + '\n');
      const message = await answer;
      if (message.error) throw new Error('in the print host: ' + message.error);
      return message.value;
    },
    async waitForFunction(fn, options = {}, ...args) {
      return waitFor(page.evaluate, fn, options, args);
    },
    // The print host has no keyboard of its own: keys reach the terminal as typed input.
    keyboard: {
      type: (text) => page.evaluate(
        (keys) => window.parchmentwardenry.term.input(keys, true), text),
      press: (key) => page.keyboard.type({Enter: '\r', Backspace: '\x7f', Escape: '\x1b'}[key]),
    },
    // The next print's PDF, once written: its file and the margins it was printed with, in pt.
    async nextPrint(timeout = 30000) {
      const until = Date.now() + timeout;
      while (printed.length === 0) {
        if (host.exitCode !== null) throw new Error('the print host ended');
        if (Date.now() > until) throw new Error('the page did not print in the print host');
        await sleep(100);
      }
      return printed.shift();
    },
    async close() {
      host.stdin.end();
      await exited;
    },
  };
  return page;
}

module.exports = {launchWebKit, launchPrintHost};
