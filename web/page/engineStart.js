'use strict';
// The engine module starts in the page's head, before the body is parsed, so
// that its WebAssembly compiles while the page is built and laid out.
const tiklarEngine = TiklarEngine();
