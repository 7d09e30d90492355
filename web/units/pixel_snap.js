// Keeps the screen's corner on a whole device pixel. Centred in the window, it may fall between
// two, and every row's edge with it: the rows, each clipped to its own box, then share the pixel
// at each edge, and draw it dim, a gap in the frame's lines. The screen is moved by less than a
// device pixel onto the nearest, whenever its size, the window's or what stands below it changes:
// first back onto a whole pixel of the page's layout, as a move of its place there, which the
// layout keeps exactly, and from there onto the device pixel, as a translation. An engine
// paints a box whose place falls within a pixel of its layout from that pixel's edge, and draws
// what a transform scales within it (TypeScale) off the device's pixels.
class PixelSnap {
  constructor(screen, around) {
    this.screen = screen;
    this.watcher = new ResizeObserver(() => this.snap());
    for (const element of [screen, ...around]) this.watcher.observe(element);
    window.addEventListener('resize', () => this.snap());
  }

  snap() {
    const style = this.screen.style;
    style.left = style.top = style.translate = '';
    // Its place in the page's layout, within what holds it, which may itself be moved
    // (KeyboardRoom).
    const box = this.screen.getBoundingClientRect();
    const holder = this.screen.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const placed = [box.left - holder.left, box.top - holder.top];
    const whole = placed.map((at) => Math.floor(at + PixelSnap.least / 2));
    [style.left, style.top] = whole.map((at, i) => `${at - placed[i]}px`);
    const [x, y] = [holder.left + whole[0], holder.top + whole[1]]
      .map((at) => (Math.round(at * ratio) - at * ratio) / ratio);
    // A move too small to change a device pixel is left out: some engines would still draw the
    // screen on a layer of its own for it.
    if (Math.abs(x) > PixelSnap.least || Math.abs(y) > PixelSnap.least) {
      style.translate = `${x}px ${y}px`;
    }
  }
}

PixelSnap.least = 0.01;
