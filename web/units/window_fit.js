// Fits the screen to the window: the largest cell of whole device pixels at which it fits,
// centred, or a notice, for someone holding the page, where even the smallest cell does not fit.
// While the notice shows, typed keys are dropped, as on the terminal.
//
// The terminal measures the font itself. The page's font is cut with an advance of half an em
// (web/cut_font.py): a font size of twice the cell's width gives the cell's width, and the line
// height the rows of two cells' widths.
class WindowFit {
  constructor(facts, screen, notice) {
    this.font = facts.font;
    this.screen = screen;
    this.notice = notice;
    this.small = false;
    this.cell = null;
    this.onSmall = new Emitter();
    this.onCell = new Emitter();
    this.fit = () => this.fitWindow();
  }

  activate(terminal) {
    this.terminal = terminal;
    this.fitWindow();
    window.addEventListener('resize', this.fit);
  }

  dispose() {
    window.removeEventListener('resize', this.fit);
  }

  fitWindow() {
    const fitting = windowFit();
    // Out of sight, the terminal keeps the keyboard's focus, so that typing works again at once
    // when the window grows back.
    this.screen.classList.toggle('out-of-sight', fitting.small);
    this.notice.hidden = !fitting.small;
    this.small = fitting.small;
    // What stands below the screen is scaled with its cells, in rows of them.
    const below = WindowFit.rowsBelow * WindowFit.cellHeightPerWidth * fitting.width;
    WindowFit.page.setProperty('--room-below', below + 'px');
    WindowFit.page.setProperty('--below-scale',
        String(Math.min(1, below / WindowFit.laidOutBelow)));
    if (fitting.small) {
      this.onSmall.fire();
      this.notice.textContent = noticeFor(fitting.fitColumns, fitting.fitRows);
      return;
    }
    // The font is set again only for a new cell size: each change has the terminal measure and
    // draw it anew. What the terminal holds is compared, so that a change it refused is tried
    // again.
    const font = fontFor(this.font, fitting.width);
    const options = this.terminal.options;
    if (options.fontSize !== font.fontSize || options.lineHeight !== font.lineHeight) {
      Object.assign(options, font);
    }
    this.cell = {width: fitting.width, height: fitting.width * WindowFit.cellHeightPerWidth};
    this.onCell.fire(this.cell);
  }
}

WindowFit.columns = 80;
WindowFit.rows = 25;
// Cells are twice as high as wide, at least 6 x 12 device pixels.
WindowFit.smallestCellWidth = 6;
WindowFit.cellHeightPerWidth = 2;
// Room below the screen for the cause of a fault and the program's end: two rows of its cells.
WindowFit.rowsBelow = 2;
// The pixels that what stands below is laid out in (page.css), scaled to the room.
WindowFit.laidOutBelow = 48;
WindowFit.page = document.documentElement.style;

// The cell at which the screen fits the window: the largest width in whole device pixels, and
// whether even the smallest cell is too big, with the window's size counted in smallest cells.
// Counted in device pixels, a zoom, which shrinks the window's CSS pixels as it raises their
// ratio, never shrinks the screen, and a phone's dense pixels draw it across its width. The room
// below the screen is counted in its rows, so that it grows and shrinks with the screen, never
// with the zoom: the fit is that of 80 x 27 cells, of which the screen's rows are 25.
function windowFit() {
  const {columns, rows, rowsBelow, smallestCellWidth, cellHeightPerWidth} = WindowFit;
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(window.innerWidth * ratio);
  const height = Math.round(window.innerHeight * ratio);
  // A window lower than the room below has no rows for the screen, not fewer than none.
  const fitColumns = Math.floor(width / smallestCellWidth);
  const fitRows = Math.max(0,
      Math.floor(height / (smallestCellWidth * cellHeightPerWidth)) - rowsBelow);
  const devicePixels = Math.max(smallestCellWidth, Math.min(Math.floor(width / columns),
      Math.floor(height / ((rows + rowsBelow) * cellHeightPerWidth))));
  // The terminal is drawn in whole CSS pixels that are whole device pixels, and scaled down to
  // the cells (TypeScale): any whole number of device pixels is a cell.
  return {
    small: fitColumns < columns || fitRows < rows,
    fitColumns: fitColumns,
    fitRows: fitRows,
    width: devicePixels / ratio,
  };
}

// What the notice says to do, with the window's room counted in the smallest cells.
function noticeFor(columns, rows) {
  return `The screen needs room for ${WindowFit.columns}x${WindowFit.rows}, and this window has ` +
      `room for ${columns}x${rows}: make the window larger, or turn the device sideways.`;
}

function wholeAt(size) {
  return Math.abs(size - Math.round(size)) < 1e-6;
}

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
