// The keys the page takes before the terminal sees them, as any page takes them: Tab and
// Shift+Tab move the focus; Ctrl+C with a selection, Ctrl+Shift+C and Cmd+C copy the selection
// and clear it; Ctrl+P and Cmd+P open the browser's print. Without a selection Ctrl+C stays the
// break key.
class PageKeys {
  activate(terminal) {
    this.terminal = terminal;
    terminal.attachCustomKeyEventHandler((event) => this.passes(event));
  }

  dispose() {
    this.terminal.attachCustomKeyEventHandler(() => true);
  }

  // Whether the terminal takes the key: the page's own keys act as they go down, and the
  // terminal sees none of their events.
  passes(event) {
    const action = this.actionFor(event);
    if (!action) return true;
    if (event.type === 'keydown') action(event);
    return false;
  }

  actionFor(event) {
    const key = (event.key || '').toLowerCase();
    if (isTab(event) && !event.ctrlKey && !event.altKey && !event.metaKey) {
      // The browser moves the focus.
      return () => {};
    }
    if (key === 'c' && !event.altKey &&
        (event.metaKey || event.ctrlKey && (event.shiftKey || this.terminal.hasSelection()))) {
      return (pressed) => this.copy(pressed);
    }
    if (key === 'p' && !event.altKey && !event.shiftKey && (event.ctrlKey || event.metaKey)) {
      return (pressed) => {
        pressed.preventDefault();
        window.print();
      };
    }
    return null;
  }

  copy(pressed) {
    pressed.preventDefault();
    const text = this.terminal.getSelection();
    this.terminal.clearSelection();
    if (text) copyText(text);
  }
}

// Whether the key is Tab, Shift held or not: WebKitGTK may name Shift+Tab's key 'Unidentified'
// (its driver's Shift+Tab has that name), its code still Tab's.
function isTab(event) {
  return event.key === 'Tab' || event.code === 'Tab';
}

// Puts `text` on the clipboard: through the clipboard's own interface where the page has it (a
// secure context), else as the copy command's text.
function copyText(text) {
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).catch(() => {});
    return;
  }
  const give = (event) => {
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  };
  document.addEventListener('copy', give);
  try {
    document.execCommand('copy');
  } finally {
    document.removeEventListener('copy', give);
  }
}
