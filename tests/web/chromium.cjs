// Debian's Chromium, headless, for the page's tests and benchmarks: a fresh profile, nothing it
// would fetch by itself, and the print dialog that does not keep the page waiting. `preferences`,
// if given, are the profile's own, as a user's settings leave them (Default/Preferences).
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

async function launchChromium(puppeteer, executablePath, {preferences = null} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pward-chromium-'));
  if (preferences) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-print-preview',
    '--user-data-dir=' + profile];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: executablePath, headless: true,
    args: args, ignoreDefaultArgs: ['--enable-automation']});
  return {
    browser: browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

module.exports = {launchChromium};
