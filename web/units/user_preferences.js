// What the user's settings ask of the screen: under a preference for more contrast, every colour
// at least 4.5:1 against the black background, the PC's colours lightened as little as reaches
// it, the blocks and frames too; under a preference for reduced motion, a cursor that does not
// blink (the blinking text's covers stand still by the style sheet, web/page.css). The PC's
// colours and blinking otherwise.
class UserPreferences {
  constructor(theme) {
    // Worked out where it is first asked for.
    let contrasted = null;
    const contrastedTheme = () => contrasted || (contrasted = contrastTheme(theme));
    this.queries = [
      [matchMedia('(prefers-contrast: more)'),
        (more) => ({theme: more ? contrastedTheme() : theme})],
      [matchMedia('(prefers-reduced-motion: reduce)'), (reduce) => ({cursorBlink: !reduce})],
    ].map(([query, options]) => ({query: query,
      changed: () => Object.assign(this.terminal.options, options(query.matches))}));
  }

  activate(terminal) {
    this.terminal = terminal;
    for (const {query, changed} of this.queries) {
      changed();
      query.addEventListener('change', changed);
    }
  }

  dispose() {
    for (const {query, changed} of this.queries) query.removeEventListener('change', changed);
  }
}

UserPreferences.contrast = 4.5;

// The theme with each colour mixed with white, in twentieths, until it has the contrast asked
// for against the background; the background's colour stays, as the cells' background.
function contrastTheme(theme) {
  const channels = (hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  const luminance = (rgb) => rgb.map((value) => {
    const c = value / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, c, at) => sum + c * [0.2126, 0.7152, 0.0722][at], 0);
  const background = luminance(channels(theme.background));
  const contrast = (rgb) => {
    const [light, dark] = [luminance(rgb), background].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
  };
  const lightened = (hex) => {
    for (let step = 0; step <= 20; ++step) {
      const rgb = channels(hex).map((c) => Math.round(c + (255 - c) * step / 20));
      if (contrast(rgb) >= UserPreferences.contrast || step === 20) {
        return '#' + rgb.map((c) => c.toString(16).padStart(2, '0')).join('');
      }
    }
  };
  return Object.fromEntries(Object.entries(theme).map(([name, hex]) =>
    [name, hex === theme.background ? hex : lightened(hex)]));
}
