// Keeps the screen's corner on a whole device pixel. Centred in the window, it may fall between
// two, and every row's edge with it: the rows, each clipped to its own box, then share the pixel
// at each edge, and draw it dim, a gap in the frame's lines. The screen is moved by less than a
// device pixel onto the nearest, whenever its size, the window's or what stands below it changes.
class PixelSnap {
  constructor(screen, around) {
    this.screen = screen;
    this.watcher = new ResizeObserver(() => this.snap());
    for (const element of [screen, ...around]) this.watcher.observe(element);
    window.addEventListener('resize', () => this.snap());
  }

  snap() {
    const style = this.screen.style;
    style.translate = '';
    const box = this.screen.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const [x, y] = [box.left, box.top].map((at) => (Math.round(at * ratio) - at * ratio) / ratio);
    // A move too small to change a device pixel is left out: some engines would still draw the
    // screen on a layer of its own for it.
    if (Math.abs(x) > PixelSnap.least || Math.abs(y) > PixelSnap.least) {
      style.translate = `${x}px ${y}px`;
    }
  }
}

PixelSnap.least = 0.01;
