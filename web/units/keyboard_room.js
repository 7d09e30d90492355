// Keeps the screen whole and in sight above a phone's keyboard. The window's fit stays that of the
// layout viewport; a keyboard that opens over it leaves the visual viewport shorter at its own
// scale, and the page, with the screen and what stands below it, is moved into what is left in
// sight: the screen centred there where it fits, else so that the cursor's row stays in sight,
// the screen over all of it. A pinch shortens the visual viewport too, but scales it: the screen
// stays where it stood. When the keyboard goes, the page goes back.
class KeyboardRoom {
  constructor(page, screen, fit) {
    this.page = page;
    this.screen = screen;
    this.fit = fit;
    this.shift = 0;
    this.place = () => this.placeScreen();
  }

  activate(terminal) {
    this.terminal = terminal;
    this.view = window.visualViewport;
    if (!this.view) return;
    for (const type of ['resize', 'scroll']) this.view.addEventListener(type, this.place);
    window.addEventListener('resize', this.place);
    this.cursor = terminal.onCursorMove(this.place);
    this.cells = this.fit.onCell.event(this.place);
  }

  dispose() {
    if (!this.view) return;
    for (const type of ['resize', 'scroll']) this.view.removeEventListener(type, this.place);
    window.removeEventListener('resize', this.place);
    this.cursor.dispose();
    this.cells.dispose();
  }

  placeScreen() {
    const view = this.view;
    if (Math.abs(view.scale - 1) > KeyboardRoom.unscaled) return;
    const covered = view.height < window.innerHeight - KeyboardRoom.least;
    this.moveBy(covered && !this.fit.small ? this.shiftInto(view.offsetTop, view.height) : 0);
  }

  // How far the page is moved for the screen to stand in the part in sight, `top` and `height`
  // within the layout viewport: a whole number of device pixels, which leaves the screen's corner
  // on one (PixelSnap).
  shiftInto(top, height) {
    const box = this.screen.getBoundingClientRect();
    const unmoved = box.top - this.shift;
    let to = top + (height - box.height) / 2;
    if (box.height > height) {
      const row = box.height / WindowFit.rows;
      const cursor = this.terminal.buffer.active.cursorY;
      to = top + (height - row) / 2 - cursor * row;
      to = Math.min(top, Math.max(top + height - box.height, to));
    }
    const ratio = window.devicePixelRatio || 1;
    return Math.round((to - unmoved) * ratio) / ratio;
  }

  moveBy(shift) {
    if (shift === this.shift) return;
    this.shift = shift;
    this.page.style.translate = shift ? `0 ${shift}px` : '';
  }
}

// A scale this near to 1 is none; a visual viewport less than a pixel lower than the layout's is
// its height.
KeyboardRoom.unscaled = 0.01;
KeyboardRoom.least = 1;
