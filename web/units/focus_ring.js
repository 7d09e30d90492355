// The ring round the screen while it has a focus that the keyboard brought, as browsers ring
// what a Tab reaches: none after a click, nor for the focus the page gives it as it opens. Where
// the browser keeps no focus of its own, a Tab from the screen, the page's only stop but the end's
// button, comes round to the screen with no focus moving: it is rung once the Tab is done with.
class FocusRing {
  constructor(screen) {
    this.screen = screen;
    this.byKeyboard = false;
    this.listeners = [
      [document, 'keydown', (event) => {
        this.byKeyboard = true;
        if (isTab(event)) setTimeout(() => this.ringWhereFocused(), 0);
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

  ringWhereFocused() {
    if (this.screen.contains(document.activeElement) && this.byKeyboard) this.ring(true);
  }

  ring(shown) {
    this.screen.classList.toggle('focus-ring', shown);
  }
}
