// The program's tones: square waves, once the browser allows sound, which it does once the user
// has typed.
class Tones {
  constructor() {
    this.audio = null;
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
    this.audio.resume();
  }

  // One tone, `delay` ms from now; none while the browser allows no sound.
  play(delay) {
    const audio = this.audio;
    if (!audio || audio.state !== 'running') return;
    const start = audio.currentTime + Math.max(delay, 0) / 1000;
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
