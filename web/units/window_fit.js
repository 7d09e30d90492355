// Fits the screen to the window: the largest cell of whole device pixels at which it fits,
// centred, or a notice, for someone holding the page, where even the smallest cell does not fit.
// While the notice shows, typed keys are dropped, as on the terminal. The terminal's type is set
// for each cell by TypeScale.
class WindowFit {
  constructor(screen, notice) {
    this.screen = screen;
    this.notice = notice;
    this.small = false;
    this.cell = null;
    this.onSmall = new Emitter();
    this.onCell = new Emitter();
    this.fit = () => this.fitWindow();
  }

  activate() {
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
