// The page around the program: an 80x25 xterm.js terminal that shows the renderer's bytes, with
// the page's units loaded into it as its addons (web/units/): the window's fit, the screen's room
// above a phone's keyboard, the type's scale and the pointer's place under it, the blinking, the
// tones, the sheet's print and the screen's, the page's own keys, the focus ring, the user's
// preferences for contrast and motion, and the bridge to the program, which calls Module.page
// (web/page.cpp).
// web/assemble_page.py joins the units and this file into one function, whose scope they share.
// A test build's page also holds a probe (PageProbe, web/probe.js), which is handed the units.
const element = (id) => document.getElementById(id);
const facts = JSON.parse(element('facts').textContent);
const screen = element('screen');

if (typeof WebAssembly !== 'object') {
  element('needs').hidden = false;
  return;
}

const terminal = new Terminal({
  cols: WindowFit.columns,
  rows: WindowFit.rows,
  theme: facts.theme,
  fontFamily: `"${facts.font.family}", monospace`,
  cursorBlink: true,
  cursorStyle: 'underline',
  scrollback: 0,
  drawBoldTextInBrightColors: false,
  minimumContrastRatio: 1,
});
const program = new ProgramBridge(element('ended'), element('again'), element('cause'));
const units = {
  terminal: terminal,
  program: program,
  fit: new WindowFit(screen, element('notice')),
  covers: new BlinkCovers(facts, screen),
  tones: new Tones(),
  type: new TypeScale(facts, screen),
  reader: new ScreenReader(element('screen-text'), element('spoken')),
  sheetPrint: new SheetPrint(element('sheet'), element('sheet-lines'), element('cause')),
  keys: new PageKeys(),
  focusRing: new FocusRing(screen),
  preferences: new UserPreferences(facts.theme),
};
units.keyboardRoom = new KeyboardRoom(element('program'), screen, units.fit);
units.screenPrint = new ScreenPrint(units.sheetPrint);
units.pointer = new PointerScale(units.type);
new PixelSnap(screen, [element('notice'), element('below')]);
units.fit.onSmall.event(() => program.drop(true));
units.fit.onCell.event((cell) => {
  program.drop(false);
  units.type.fitted(cell);
  // Once the terminal is open, the covers follow the cells it measures anew in its next frame.
  if (terminal.element) requestAnimationFrame(() => units.covers.cover());
});
for (const unit of [program, units.covers, units.tones, units.reader, units.type, units.pointer,
  units.keys, units.focusRing, units.preferences, units.screenPrint, units.keyboardRoom]) {
  terminal.loadAddon(unit);
}
Object.assign(window.parchmentwardenryPage, program.side(units.tones, units.sheetPrint));
if (typeof PageProbe === 'function') new PageProbe(units);

document.addEventListener('click', (event) => {
  if (event.target.tagName !== 'BUTTON') terminal.focus();
});

// The terminal measures its font as it opens: it opens once the font is in, at the size that
// fits the window, and so measures and draws it once. It opens as the program's first screen is
// parsed into it, so that its first frame draws that screen: opened before, it would draw an
// empty one first, and the screen would come a frame later.
Promise.all([window.parchmentwardenryModule, window.parchmentwardenryFont]).then(([module]) => {
  program.module = module;
  terminal.loadAddon(units.fit);
  const opening = program.onWritten.event(() => {
    opening.dispose();
    terminal.open(screen);
    units.type.scale();
    units.covers.opened();
    terminal.focus();
  });
  program.run();
}, (failure) => {
  // The program's runtime wraps the cause in words for its developers.
  const cause = String(failure && failure.message || failure)
      .replace(/^Aborted\((.*)\)\.?( Build with .*)?$/, '$1');
  const failed = element('failed');
  failed.textContent = `This page runs Parchmentwardenry, and this browser could not start it ` +
      `(${cause}): open the page in another browser.`;
  failed.hidden = false;
});
