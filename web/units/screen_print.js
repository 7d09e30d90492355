// The browser's own print outside a sheet's: the screen as shown, its rows as text, set as a sheet
// of its 80 columns and 25 lines is (web/page.css), in the print-only element while it prints.
class ScreenPrint {
  constructor(sheetPrint) {
    this.sheetPrint = sheetPrint;
    this.holding = false;
    this.before = () => this.holdScreen();
    this.after = () => this.letGo();
  }

  activate(terminal) {
    this.terminal = terminal;
    window.addEventListener('beforeprint', this.before);
    window.addEventListener('afterprint', this.after);
  }

  dispose() {
    window.removeEventListener('beforeprint', this.before);
    window.removeEventListener('afterprint', this.after);
  }

  // A sheet's print has put its sheet in the element already.
  holdScreen() {
    if (!this.sheetPrint.isEmpty()) return;
    const buffer = this.terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < this.terminal.rows; ++row) {
      rows.push(buffer.getLine(buffer.viewportY + row).translateToString(false));
    }
    this.sheetPrint.hold(rows.join('\n'));
    this.holding = true;
  }

  letGo() {
    if (this.holding) this.sheetPrint.empty();
    this.holding = false;
  }
}
