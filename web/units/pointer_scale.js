// Keeps the mouse on the cell under it while the type's scale draws the terminal larger and scales
// it down: the terminal finds a cell from the pointer's distance to its screen's corner, in
// pixels of its own drawing, which the scale does not change. So each mouse event aimed at the
// screen, or at the page while a button pressed on it is held, as a drag's are, is given the place
// the pointer has in that drawing, before any of the terminal's listeners sees it. The event stays
// the browser's own, with its defaults: a press still focuses, and what the terminal prevents is
// prevented.
class PointerScale {
  constructor(type) {
    this.type = type;
    this.held = false;
    this.listener = (event) => this.place(event);
  }

  activate(terminal) {
    this.terminal = terminal;
    for (const name of PointerScale.events) window.addEventListener(name, this.listener, true);
  }

  dispose() {
    for (const name of PointerScale.events) window.removeEventListener(name, this.listener, true);
  }

  place(event) {
    const shown = this.terminal.element;
    const aimed = Boolean(shown) && event.target instanceof Node && shown.contains(event.target);
    if (event.type === 'mousedown') this.held = aimed;
    const scaled = (aimed || this.held) && this.type.times !== 1;
    if (event.type === 'mouseup') this.held = false;
    if (scaled) this.placeInDrawing(event, shown.querySelector('.xterm-screen'));
  }

  // As far from the screen's corner as the pointer is on the page, times the scale.
  placeInDrawing(event, screen) {
    const corner = screen.getBoundingClientRect();
    const x = corner.left + (event.clientX - corner.left) * this.type.times;
    const y = corner.top + (event.clientY - corner.top) * this.type.times;
    const at = (value) => ({value: value, configurable: true});
    Object.defineProperties(event, {
      clientX: at(x), clientY: at(y), x: at(x), y: at(y),
      pageX: at(x + window.scrollX), pageY: at(y + window.scrollY),
    });
  }
}

// Every event that carries the pointer's place, touch's aside: the terminal reads none of a
// touch's places, and a tap comes to it as a click's mouse events.
PointerScale.events = ['mousedown', 'mousemove', 'mouseup', 'click', 'dblclick', 'auxclick',
  'contextmenu', 'wheel', 'pointerdown', 'pointermove', 'pointerup'];
