// The ring round the screen while it has a focus that the keyboard brought, as browsers ring
// what a Tab reaches: none after a click, nor for the focus the page gives it as it opens.
class FocusRing {
  constructor(screen) {
    this.screen = screen;
    this.byKeyboard = false;
    this.listeners = [
      [document, 'keydown', () => {
        this.byKeyboard = true;
      }],
      [document, 'pointerdown', () => {
        this.byKeyboard = false;
      }],
      [screen, 'focusin', () => this.ring(this.byKeyboard)],
      [screen, 'focusout', () => this.ring(false)],
    ];
  }

  activate() {
    for (const [target, type, listener] of this.listeners) {
      target.addEventListener(type, listener, true);
    }
  }

  dispose() {
    for (const [target, type, listener] of this.listeners) {
      target.removeEventListener(type, listener, true);
    }
    this.ring(false);
  }

  ring(shown) {
    this.screen.classList.toggle('focus-ring', shown);
  }
}
