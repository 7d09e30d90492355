// The screen as text for screen readers: its rows, kept as the terminal draws them, and a live
// region that reads out each change's words once, as it is drawn. The frame's lines and blocks
// are left out of both: a screen reader names each such character, cell by cell.
//
// The rows stand outside the terminal, in the page's own reading order, where a screen reader's
// reading mode reaches them; the terminal's input keeps the keyboard, which its focus mode hands
// the typed keys. The terminal's own rows are not used: it fills them a second after each change,
// and drops text that arrives without a key event while they are on.
class ScreenReader {
  constructor(rows, spoken) {
    this.rows = rows;
    this.spoken = spoken;
    this.shown = [];
    // After the rows have been brought up to date with a change.
    this.onRead = new Emitter();
  }

  activate(terminal) {
    this.terminal = terminal;
    this.rendered = terminal.onRender(() => this.read());
    // What was read out before the user typed is done with.
    this.typed = terminal.onData(() => this.spoken.replaceChildren());
  }

  dispose() {
    this.rendered.dispose();
    this.typed.dispose();
  }

  read() {
    const buffer = this.terminal.buffer.active;
    const words = [];
    let changed = false;
    for (let y = 0; y < this.terminal.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      const text = line ? line.translateToString(true).replace(ScreenReader.frame, ' ') : '';
      const before = this.shown[y];
      if (text === before) continue;
      changed = true;
      this.shown[y] = text;
      this.row(y).textContent = text.trim() || '\u00a0';
      const said = changedWords(before || '', text);
      if (said) words.push(said);
    }
    if (!changed) return;
    if (words.length > 0) this.say(words);
    this.onRead.fire();
  }

  row(y) {
    while (this.rows.children.length <= y) {
      const row = document.createElement('div');
      row.setAttribute('role', 'listitem');
      this.rows.append(row);
    }
    return this.rows.children[y];
  }

  // Each change is a node of its own, so that words said again are read again.
  say(words) {
    const said = document.createElement('div');
    said.textContent = words.join('\n');
    if (this.spoken.children.length >= ScreenReader.kept) this.spoken.firstChild.remove();
    this.spoken.append(said);
  }
}

// The box-drawing characters and the blocks.
ScreenReader.frame = /[\u2500-\u259f]/g;
// The changes read out since the user last typed that the live region keeps.
ScreenReader.kept = 25;

// The words of `after` that differ from `before`, cell for cell: from the start of the word in
// which the first difference falls to the end of the word of the last, or '' where only blanks
// differ or text went.
function changedWords(before, after) {
  let start = 0;
  while (start < after.length && after[start] === before[start]) ++start;
  let end = after.length;
  let endBefore = before.length;
  while (end > start && endBefore > start && after[end - 1] === before[endBefore - 1]) {
    --end;
    --endBefore;
  }
  while (start > 0 && after[start - 1] !== ' ') --start;
  while (end < after.length && after[end] !== ' ') ++end;
  return after.slice(start, end).trim().replace(/ +/g, ' ');
}
