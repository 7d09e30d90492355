// What the page's browser tests share: their options, from the command line as `--name value`,
// and the run of one group of tests in one engine's browser, launched for it and closed after.
// A group the engine cannot run throws Skip, which says why and ends the run with the code 77,
// which CTest counts as skipped.
'use strict';

const {launchChromium} = require('./chromium.cjs');
const {launchFirefox} = require('./firefox.cjs');
const {launchWebKit} = require('./webkit.cjs');

function commandLine() {
  const options = {};
  for (let i = 2; i + 1 < process.argv.length; i += 2) {
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  }
  return options;
}

// A user's minimum font size of 24 pixels, as each engine's launch takes it. WebKit's MiniBrowser
// takes no such setting: of its settings, its command line offers only those that are true or
// false, or text.
const minimumFontSize = 24;
const minimumPreferences = {
  chromium: {preferences: {webkit: {webprefs: {minimum_font_size: minimumFontSize}}}},
  firefox: {preferences: {'font.minimum-size.x-western': minimumFontSize}},
};

class Skip extends Error {}
const skipped = 77;

// Runs options.group of `groups` in options.engine. A group is handed the engine's browser; one
// that `launches` its own is handed the engine's launcher instead, which takes the launch's
// further options; one with `engines` runs in those alone.
function runGroup(groups, options, puppeteer) {
  const launchers = {
    chromium: (more) => launchChromium(puppeteer, options.chromium, more),
    firefox: (more) => launchFirefox(puppeteer, {executablePath: options.firefox, ...more}),
    webkit: (more) => launchWebKit(options.output, more),
  };
  const run = async () => {
    const group = groups[options.group];
    if (!group) throw new Error('no group ' + options.group);
    if (!launchers[options.engine]) throw new Error('no engine ' + options.engine);
    if (group.engines && !group.engines.includes(options.engine)) {
      throw new Skip(`it runs in ${group.engines.join(' and ')} alone`);
    }
    if (group.launches) {
      await group(launchers[options.engine]);
    } else {
      const engine = await launchers[options.engine]();
      try {
        await group(engine.browser);
      } finally {
        await engine.close();
      }
    }
    console.log(`${options.group} in ${options.engine}: passed`);
  };
  run().catch((error) => {
    if (error instanceof Skip) {
      console.log(`${options.group} in ${options.engine}: SKIPPED, ${error.message}`);
      process.exit(skipped);
    }
    console.error(error && error.stack || error);
    process.exit(1);
  });
}

module.exports = {commandLine, Skip, runGroup, minimumFontSize, minimumPreferences};
