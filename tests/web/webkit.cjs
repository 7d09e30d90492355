// Debian's WebKitGTK for the page's tests and benchmarks: its MiniBrowser driven by
// WebKitWebDriver over plain WebDriver (HTTP and JSON), under the X server that xvfb-run gives,
// and its printing through the print host (print_host.py) on WebKitGTK's own API.
//
// Each page is a browser session of its own, behind the part of puppeteer's Page that the tests
// use; a new one closes the one before. Classic WebDriver runs no script before the page's own:
// a page given scripts to run first is opened as a copy of the page with those scripts ahead of
// everything in it, beside the tests' output; that copy also records the page's uncaught errors.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const readline = require('node:readline');

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const printHost = path.join(__dirname, 'print_host.py');
const debianPython = '/usr/bin/python3';
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's codes of the keys that are not characters.
const keyCodes = {Enter: '\uE007', Backspace: '\uE003', ArrowLeft: '\uE012', Escape: '\uE00C',
  Control: '\uE009'};
// Recorded ahead of the page's scripts, in every copy of the page.
const recordErrors = () => {
  window.pageErrors = [];
  window.addEventListener('error', (event) => window.pageErrors.push(event.message));
  window.addEventListener('unhandledrejection', (event) =>
    window.pageErrors.push(String(event.reason && event.reason.message || event.reason)));
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

// The page's file with `scripts` ahead of its own, written into `directory`.
let copies = 0;
function pageCopy(pageFile, scripts, directory) {
  const html = fs.readFileSync(pageFile, 'utf8');
  const first = scripts.map((script) => `<script>(${script})();</script>`).join('');
  const at = html.search(/<head[^>]*>/i);
  const end = at < 0 ? 0 : html.indexOf('>', at) + 1;
  const file = path.join(directory, `webkit-page-${process.pid}-${++copies}.html`);
  fs.writeFileSync(file, html.slice(0, end) + first + html.slice(end));
  return file;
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
    const page = this;
    const code = (key) => keyCodes[key] || key;
    this.keyboard = {
      type: (text) => page.keys([...text].flatMap((key) => [['keyDown', key], ['keyUp', key]])),
      press: (key) => page.keys([['keyDown', code(key)], ['keyUp', code(key)]]),
      down: (key) => page.keys([['keyDown', code(key)]]),
      up: (key) => page.keys([['keyUp', code(key)]]),
    };
  }

  route(rest) {
    return `/session/${this.session}${rest}`;
  }

  async keys(steps) {
    await this.driver.call('POST', this.route('/actions'), {actions: [{type: 'key', id: 'keyboard',
      actions: steps.map(([type, value]) => ({type: type, value: value}))}]});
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
    const toolbar = this.toolbar || 0;
    await this.driver.call('POST', this.route('/window/rect'),
      {width: viewport.width, height: viewport.height + toolbar});
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    if (this.toolbar === undefined) {
      this.toolbar = viewport.height - inner[1];
      return this.setViewport(viewport);
    }
    if (inner[0] !== viewport.width || inner[1] !== viewport.height) {
      throw new Error(`the window cannot be ${viewport.width}x${viewport.height}: it is ` +
        `${inner[0]}x${inner[1]}`);
    }
  }

  // The first navigation starts the browser; later ones open the page anew in the same window.
  async goto(url) {
    if (!this.session) {
      this.driver = await this.drivers(this.viewport.deviceScaleFactor || 1);
      const args = ['--automation'];
      if (!this.scripts) args.push('--enable-javascript=false');
      const session = await this.driver.call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: miniBrowser, args: args}}}});
      this.session = session.sessionId;
      if (this.scripts) await this.setViewport(this.viewport);
    }
    if (this.copy) fs.rmSync(this.copy, {force: true});
    this.copy = pageCopy(url.replace(/^file:\/\//, ''), [recordErrors, ...this.before],
      this.directory);
    await this.driver.call('POST', this.route('/url'), {url: 'file://' + this.copy});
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

  async waitForSelector(selector) {
    await this.waitForFunction((wanted) => document.querySelector(wanted), {}, selector);
  }

  async click(selector) {
    const element = await this.driver.call('POST', this.route('/element'),
      {using: 'css selector', value: selector});
    await this.driver.call('POST', this.route(`/element/${element[elementKey]}/click`), {});
  }

  // The viewport as PNG, base64.
  async screenshot() {
    return this.driver.call('GET', this.route('/screenshot'));
  }

  // The page's uncaught errors, and what it asked of anywhere but file: and data: addresses; as
  // they were at its close, once closed.
  async pageErrors() {
    return this.session ? this.evaluate(() => window.pageErrors) : this.closed.errors;
  }

  async outside() {
    if (!this.session) return this.closed.outside;
    return this.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
      .filter((url) => !/^(file|data|blob):/.test(url)));
  }

  async close() {
    if (this.session) {
      this.closed = {errors: [], outside: []};
      if (this.scripts) {
        this.closed = {errors: await this.pageErrors(), outside: await this.outside()};
      }
      await this.driver.call('DELETE', this.route(''));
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
