// The program's tones: square waves, once the browser allows sound, which it does once the user
// has typed.
class Tones {
  constructor() {
    this.audio = null;
    // When each tone asked for before the sound ran is due, in ms after navigation started.
    this.waiting = [];
    this.onTone = new Emitter();
  }

  activate(terminal) {
    // After the keys' echo: making the sound's context takes a while.
    this.typed = terminal.onData(() => setTimeout(() => this.allowSound()));
  }

  dispose() {
    this.typed.dispose();
  }

  allowSound() {
    if (this.audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.audio = new Context();
    this.audio.addEventListener('statechange', () => this.playWaiting());
    this.audio.resume().then(() => this.playWaiting(), () => {});
  }

  // One tone, `delay` ms from now. Those asked for before the sound runs wait for it, and then
  // play in order, as far apart as they were asked for, the first at once if it is late.
  play(delay) {
    this.waiting.push(performance.now() + Math.max(delay, 0));
    this.waiting.splice(0, this.waiting.length - Tones.mostWaiting);
    this.playWaiting();
  }

  playWaiting() {
    const audio = this.audio;
    if (!audio || audio.state !== 'running' || this.waiting.length === 0) return;
    const now = performance.now();
    const late = Math.max(0, now - this.waiting[0]);
    for (const due of this.waiting.splice(0)) this.start(audio, (due + late - now) / 1000);
  }

  start(audio, seconds) {
    const start = audio.currentTime + seconds;
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = Tones.hertz;
    volume.gain.value = Tones.volume;
    tone.connect(volume).connect(audio.destination);
    tone.start(start);
    tone.stop(start + Tones.seconds);
    this.onTone.fire();
  }
}

Tones.hertz = 800;
Tones.seconds = 0.25;
Tones.volume = 0.1;
// A recovery screen's tones, and more: the waiting beyond them are the oldest, and are dropped.
Tones.mostWaiting = 16;
