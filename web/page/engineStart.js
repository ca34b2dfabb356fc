'use strict';
// The engine module starts in the page's head, before the body is parsed, so
// that its WebAssembly compiles while the page is built and laid out. The
// WebAssembly comes compressed (tiklarWasm, put beside the module when the page
// is built): the browser unpacks it and compiles what is unpacked as it comes.
const tiklarEngine = TiklarEngine({
  instantiateWasm(imports, receiveInstance) {
    const text = atob(tiklarWasm);
    const packed = new Uint8Array(text.length);
    for (let at = 0; at < text.length; ++at) packed[at] = text.charCodeAt(at);
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    const wasm = new Response(unpacked, { headers: { 'Content-Type': 'application/wasm' } });
    WebAssembly.instantiateStreaming(wasm, imports).then(
      ({ instance }) => receiveInstance(instance),
      (error) => console.error('tiklar: the engine did not start:', error));
    return {};
  },
});
