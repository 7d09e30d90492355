// The page's side for the unit tests under node: it records what the program asks of it.
Module.page = {
  log: [],
  refusal: '',
  print(title, text) {
    this.log.push('print ' + title + ': ' + text);
    return this.refusal;
  },
  showCause(cause) {
    this.log.push('cause ' + cause);
  },
  write() {},
  takeInput() {
    return '';
  },
  waitForInput() {
    return Promise.resolve();
  },
  discardInput() {},
  takeBreak() {
    return false;
  },
  playTone(delay) {
    this.log.push('tone ' + delay);
  },
};
