// Sets the terminal's type for the cells the window's fit chose, and keeps the screen at that size
// whatever the device's pixels and the user's minimum font size: the terminal rounds its cells to
// whole CSS pixels, and under a minimum the browser would set its rows in a larger type, squashed
// into cells measured for the smaller and clipped to its rows. So the terminal is drawn in larger
// cells, whole in CSS and in device pixels, in type at the minimum or above, and scaled down to the
// screen's size, which no minimum applies to, its rows on whole device pixels.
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

  // After each fit, for cells of `cell` CSS pixels: the terminal's type drawn for them, set before
  // the terminal opens, so that it measures and draws it once, and its scale.
  fitted(cell) {
    if (!cell) return;
    this.times = this.timesFor(cell.width);
    this.setFont(fontFor(this.font, cell.width * this.times));
    const scaled = this.times > 1;
    const screen = this.screen.style;
    screen.width = scaled ? `${cell.width * WindowFit.columns}px` : '';
    screen.height = scaled ? `${cell.height * WindowFit.rows}px` : '';
    this.scale();
  }

  // The terminal's drawing scaled down to its cells, once it is open.
  scale() {
    if (!this.terminal.element) return;
    const scaled = this.times > 1;
    const shown = this.terminal.element.style;
    shown.transformOrigin = scaled ? '0 0' : '';
    shown.transform = scaled ? `scale(${1 / this.times})` : '';
    shown.setProperty('--type-times', scaled ? String(this.times) : '');
  }

  // The font is set again only where it changes: each change has the terminal measure and draw it
  // anew. What the terminal holds is compared, so that a change it refused is tried again.
  setFont(font) {
    const options = this.terminal.options;
    if (options.fontSize !== font.fontSize || options.lineHeight !== font.lineHeight) {
      Object.assign(options, font);
    }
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

// The terminal measures the font itself. The page's font is cut with an advance of half an em
// (web/cut_font.py): a font size of twice the cell's width gives the cell's width, and the line
// height the rows of two cells' widths.
//
// The terminal's font size and line height for cells `width` CSS pixels wide, a whole number of
// device pixels: the terminal takes the advance as the cell's width, and the box in whole device
// pixels, times the line height, rounded down, as its height: the cell's height in device pixels,
// and half a device pixel more, which keeps the rounding off the edge. The line height is never
// below 1, which the terminal refuses.
function fontFor(font, width) {
  const fontSize = width / font.advance;
  const devicePixels = window.devicePixelRatio || 1;
  // A size a rounding error above a whole number is that number.
  const box = Math.ceil(fontSize * (font.ascent + font.descent) * devicePixels - 1e-9);
  const height = Math.round(width * WindowFit.cellHeightPerWidth * devicePixels);
  return {fontSize: fontSize, lineHeight: Math.max(1, (height + 0.5) / box)};
}
