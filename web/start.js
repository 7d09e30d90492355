// Starts the program's wasm compiling while the rest of the page loads; web/page.js fills in the
// page's side (Module.page) before the program runs.
var parchmentwardenryPage = {};
var parchmentwardenryModule = typeof WebAssembly === 'object' ?
  createParchmentwardenry({page: parchmentwardenryPage}) : null;
// The font is decoded meanwhile too, so that the terminal measures and draws it at once.
if (document.fonts) document.fonts.load('16px "Pward Mono"');
