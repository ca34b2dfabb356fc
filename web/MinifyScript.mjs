// Writes scripts of the page minified, as classic scripts whose top-level
// names stay as they are (the page's scripts share them):
//   node MinifyScript.mjs OUTPUT INPUT...            the inputs joined in order
//   node MinifyScript.mjs --engine OUTPUT MODULE START
// With --engine, MODULE is the engine module as Emscripten builds it, followed
// by START. The module is given no fetch: it then decodes the WebAssembly it
// holds at once, where fetching it from its data: URL through the browser's
// loader would hold the compile back until the page is parsed.
import { readFileSync, writeFileSync } from 'node:fs';

import { minify } from 'terser';

const args = process.argv.slice(2);
const engine = args[0] === '--engine';
const [output, ...inputs] = engine ? args.slice(1) : args;
const [first, ...rest] = inputs.map((path) => readFileSync(path, 'utf8'));
const source = engine
  ? `var TiklarEngine = ((fetch) => {\n${first}\nreturn TiklarEngine;\n})();\n${rest.join('\n')}`
  : [first, ...rest].join('\n');
const { code } = await minify(source, {
  ecma: 2020,
  compress: { passes: 2 },
  mangle: true,
  format: { comments: false },
});
writeFileSync(output, code);
