// Debian's Firefox ESR, headless, for the page's tests and benchmarks, through puppeteer-core over
// WebDriver BiDi: a fresh profile, and nothing it would fetch by itself. Given a paper and a file,
// it prints as a user's print dialog does once it is told where to, with no dialog: the page's own
// window.print() writes the PDF, on that paper, with no headers or footers. Its sound plays to no
// device.
'use strict';

const fs = require('node:fs');

const firefoxEsr = '/usr/bin/firefox-esr';
const printer = 'Mozilla Save to PDF';
// Firefox's papers by the names its print settings know them by, in inches.
const papers = {A4: {id: 'iso_a4', width: 8.27, height: 11.69},
  Letter: {id: 'na_letter', width: 8.5, height: 11}};

function printPreferences(paper, file) {
  const own = `print.printer_${printer.replace(/ /g, '_')}.`;
  const preferences = {'print.always_print_silent': true, 'print.show_print_progress': false,
    'print_printer': printer, [own + 'print_to_file']: true, [own + 'print_to_filename']: file,
    [own + 'print_paper_id']: papers[paper].id, [own + 'print_paper_size_unit']: 0,
    [own + 'print_paper_width']: String(papers[paper].width),
    [own + 'print_paper_height']: String(papers[paper].height)};
  for (const place of ['header', 'footer']) {
    for (const side of ['left', 'center', 'right']) preferences[own + `print_${place}${side}`] = '';
  }
  return preferences;
}

// Debian's, or the one `executablePath` names. `print`, if given, is {paper, file}: where the
// page's prints go; `preferences`, more of them.
async function launchFirefox(puppeteer,
    {executablePath = firefoxEsr, print = null, preferences = {}} = {}) {
  // The sound goes to a stand-in for a sound device, as headless Chromium's does: a machine
  // without one leaves the page's AudioContext suspended.
  const all = {'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.enabled': false,
    'media.cubeb.force_mock_context': true,
    ...(print ? printPreferences(print.paper, print.file) : {}), ...preferences};
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: executablePath,
    headless: true, extraPrefsFirefox: all});
  return {
    browser: browser,
    async close() {
      await browser.close();
    },
  };
}

// The PDF the page's last print wrote, once Firefox has written it whole.
async function printedPdf(file, timeout = 30000) {
  const until = Date.now() + timeout;
  let size = -1;
  for (;;) {
    const now = fs.existsSync(file) ? fs.statSync(file).size : -1;
    if (now > 0 && now === size &&
        fs.readFileSync(file).subarray(-32).toString('latin1').includes('%%EOF')) return file;
    if (Date.now() > until) throw new Error('Firefox wrote no PDF of the print to ' + file);
    size = now;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

module.exports = {launchFirefox, printedPdf};
