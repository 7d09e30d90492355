// An event in the terminal's manner: `event(listener)` adds a listener and gives back
// {dispose()}, which takes it away again; `fire(...)` calls the listeners.
class Emitter {
  constructor() {
    this.listeners = [];
    this.event = (listener) => {
      this.listeners.push(listener);
      return {dispose: () => {
        this.listeners = this.listeners.filter((added) => added !== listener);
      }};
    };
  }

  fire(...values) {
    for (const listener of this.listeners) listener(...values);
  }
}
