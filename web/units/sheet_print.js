// The sheet's print: the print-only element holds the sheet, the document is titled after it,
// and the browser's print dialog opens on it. The print style sheet sizes the type from the page
// box and the sheet's longest line and number of lines (web/page.css).
class SheetPrint {
  constructor(sheet, sheetLines, cause) {
    this.sheet = sheet;
    this.sheetLines = sheetLines;
    this.cause = cause;
    // Whether a print dialog has opened.
    this.opened = false;
    this.onPrinted = new Emitter();
  }

  // Opens the print dialog on the sheet's `text`: '' when it opened (printed or cancelled, which a
  // page cannot tell apart), else the cause. Chromium holds print() back for some seconds after a
  // cancelled print, opening nothing: that is seen as no 'beforeprint'. Inside another page's
  // frame sandboxed without modals no print ever opens, which is told where no print has opened
  // yet: a page cannot read the sandbox of a frame from another origin.
  print(title, text) {
    this.cause.textContent = '';
    this.hold(text);
    const pageTitle = document.title;
    document.title = title;
    let opened = false;
    const seen = () => {
      opened = true;
    };
    window.addEventListener('beforeprint', seen);
    try {
      window.print();
    } catch (refusal) {
      return 'The browser refused to print: ' + (refusal && refusal.message || refusal);
    } finally {
      window.removeEventListener('beforeprint', seen);
      document.title = pageTitle;
      // Printed or not, the sheet is done with: a print of the browser's own is the screen's.
      this.empty();
    }
    if (!opened) return this.opened || window.self === window.top ? SheetPrint.heldBack :
      SheetPrint.framed;
    this.opened = true;
    this.onPrinted.fire(title);
    return '';
  }

  isEmpty() {
    return this.sheetLines.textContent === '';
  }

  empty() {
    this.hold('');
  }

  // The sheet's lines in the print-only element; the last line's end starts no line of its own.
  hold(text) {
    const lines = text.replace(/\n$/, '').split('\n');
    this.sheetLines.textContent = lines.join('\n');
    this.sheet.style.setProperty('--columns', Math.max(1, ...lines.map((line) => line.length)));
    this.sheet.style.setProperty('--lines', lines.length);
  }
}

SheetPrint.heldBack = 'The browser held the print dialog back; try again in a few seconds.';
SheetPrint.framed = 'This page cannot print inside the page that shows it: open it on its own, ' +
    'in a window or a tab of its own, to print.';
