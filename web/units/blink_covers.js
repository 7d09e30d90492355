// The blinking text: a cover in the cell's background over each blinking run, shown half the
// time (web/page.css), so that the terminal's buffer keeps the text as the program wrote it.
class BlinkCovers {
  constructor(facts, screen) {
    this.theme = facts.theme;
    this.colorNames = facts.colorNames;
    this.screen = screen;
    this.covers = document.createElement('div');
    this.covers.className = 'blink-covers';
  }

  activate(terminal) {
    this.terminal = terminal;
    this.written = terminal.onWriteParsed(() => this.cover());
  }

  dispose() {
    this.written.dispose();
    this.covers.remove();
  }

  // Once the terminal is open: the covers lie over its screen.
  opened() {
    this.screen.appendChild(this.covers);
  }

  // Once the terminal is open; the screen's layout is read only where something blinks or was
  // covered: reading it makes the browser lay the page out at once.
  cover() {
    const area = this.screen.querySelector('.xterm-screen');
    if (!area) return;
    const runs = this.blinkingRuns();
    if (runs.length === 0 && !this.covers.firstChild) return;
    const width = area.clientWidth / this.terminal.cols;
    const height = area.clientHeight / this.terminal.rows;
    this.covers.style.left = area.offsetLeft + 'px';
    this.covers.style.top = area.offsetTop + 'px';
    this.covers.replaceChildren(...runs.map((run) => {
      const cover = document.createElement('div');
      cover.className = 'blink-cover';
      cover.style.left = run.column * width + 'px';
      cover.style.top = run.row * height + 'px';
      cover.style.width = run.columns * width + 'px';
      cover.style.height = height + 'px';
      cover.style.background = run.background;
      return cover;
    }));
  }

  // Each run of blinking characters on the screen, with its cells' background.
  blinkingRuns() {
    const runs = [];
    const {cols: columns, rows} = this.terminal;
    const buffer = this.terminal.buffer.active;
    let cell;
    for (let y = 0; y < rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      if (!line) continue;
      let start = -1;
      let background = null;
      for (let x = 0; x <= columns; ++x) {
        cell = x < columns ? line.getCell(x, cell) : null;
        const blinking = cell && cell.isBlink() && cell.getChars().trim() !== '';
        const color = blinking ? this.backgroundOf(cell) : null;
        if (start >= 0 && color !== background) {
          runs.push({row: y, column: start, columns: x - start, background: background});
          start = -1;
        }
        if (blinking && start < 0) {
          start = x;
          background = color;
        }
      }
    }
    return runs;
  }

  backgroundOf(cell) {
    const named = cell.isBgPalette() && this.theme[this.colorNames[cell.getBgColor()]];
    return named || this.theme.background;
  }
}
