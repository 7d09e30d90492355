// Starts the program's wasm compiling while the rest of the page loads; web/page.js fills in the
// page's side (Module.page) before the program runs. The wasm is in the page as base64 text,
// decoded here at once: handed to the program as bytes, it compiles without waiting on a fetch.
var parchmentwardenryPage = {};
var parchmentwardenryModule = null;
if (typeof WebAssembly === 'object') {
  parchmentwardenryModule = createParchmentwardenry({
    page: parchmentwardenryPage,
    wasmBinary: (function (text) {
      if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
      var binary = atob(text);
      var bytes = new Uint8Array(binary.length);
      for (var at = 0; at < binary.length; ++at) bytes[at] = binary.charCodeAt(at);
      return bytes;
    })(document.getElementById('wasm').textContent),
  });
}
// The font is decoded meanwhile too; the terminal opens once it is in, or has failed to come.
var parchmentwardenryFont = document.fonts ? document.fonts.load('16px "' +
  JSON.parse(document.getElementById('facts').textContent).font.family + '"')
  .catch(function () {}) : Promise.resolve();
