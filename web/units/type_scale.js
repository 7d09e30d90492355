// Keeps the screen's type at the size the window's fit chose, whatever the user's minimum font
// size: below it, the browser would set the terminal's rows in a larger type, squashed into cells
// measured for the smaller and clipped to its rows. There the terminal is drawn a whole number of
// times larger, its type at the minimum or above, and scaled down to the screen's size, which no
// minimum applies to: a whole number, so that its rows stay on whole device pixels.
class TypeScale {
  constructor(facts, screen) {
    this.font = facts.font;
    this.screen = screen;
    this.times = 1;
  }

  activate(terminal) {
    this.terminal = terminal;
  }

  dispose() {}

  // The smallest type the browser sets, from the width it sets a run of a pixel's type in, in the
  // page's font: some engines' computed styles do not show it.
  minimum() {
    const probe = document.createElement('span');
    probe.style.font = `1px "${this.font.family}", monospace`;
    probe.style.whiteSpace = 'pre';
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    probe.textContent = 'x'.repeat(TypeScale.probeLength);
    document.body.append(probe);
    const width = probe.getBoundingClientRect().width;
    probe.remove();
    return width / (TypeScale.probeLength * this.font.advance);
  }

  // After each fit, for cells of `cell` CSS pixels, in the terminal's type for them, once it is
  // open.
  fitted(cell) {
    if (!cell || !this.terminal.element) return;
    const times = this.timesFor(cell.width);
    if (times === 1 && this.times === 1) return;
    this.times = times;
    if (times > 1) Object.assign(this.terminal.options, fontFor(this.font, cell.width * times));
    const screen = this.screen.style;
    const shown = this.terminal.element.style;
    screen.width = times > 1 ? `${cell.width * WindowFit.columns}px` : '';
    screen.height = times > 1 ? `${cell.height * WindowFit.rows}px` : '';
    shown.transformOrigin = times > 1 ? '0 0' : '';
    shown.transform = times > 1 ? `scale(${1 / times})` : '';
    shown.setProperty('--type-times', times > 1 ? String(times) : '');
  }

  // How many times larger the terminal is drawn for cells `width` CSS pixels wide, a whole number
  // of device pixels: in cells of whole CSS pixels that are also whole device pixels, which the
  // terminal measures and rounds exactly, in type no smaller than the minimum. At a ratio of 1,
  // that is the cells themselves.
  timesFor(width) {
    const ratio = window.devicePixelRatio || 1;
    // A hundredth spared for the minimum's measure.
    const least = Math.max(1, this.minimum() / fontFor(this.font, width).fontSize - 0.01);
    // No smaller than the cells' device pixels: drawn in as many CSS pixels, scaled down, the
    // drawing's pixels are the device's, and each glyph's edge stands on a whole device pixel;
    // where those are not whole device pixels at the ratio, in the next number of them that is,
    // whose rows, scaled down, are the cells' whole device pixels all the same.
    const first = Math.ceil(width * Math.max(ratio, least) - 1e-6);
    for (let drawn = first; drawn <= first * TypeScale.mostTimes; ++drawn) {
      if (wholeAt(drawn * ratio)) return drawn / width;
    }
    return Math.ceil(least);
  }
}

TypeScale.probeLength = 100;
// The most times larger than the cells the terminal is drawn.
TypeScale.mostTimes = 12;
