// Writes scripts of the page minified, as classic scripts whose top-level
// names stay as they are (the page's scripts share them):
//   node MinifyScript.mjs OUTPUT INPUT...            the inputs joined in order
//   node MinifyScript.mjs --engine OUTPUT MODULE START
// With --engine, MODULE is the engine module as Emscripten builds it, followed
// by START, and preceded by its WebAssembly (MODULE's .wasm beside it)
// compressed with gzip, as base64 in tiklarWasm, which START unpacks with the
// browser's own DecompressionStream: a third of the bytes the page would
// otherwise carry. The module is given no fetch, so that it never looks for a
// file of its own.
import { readFileSync, writeFileSync } from 'node:fs';
import { constants, gzipSync } from 'node:zlib';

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
const packed = engine
  ? `var tiklarWasm="${gzipSync(readFileSync(inputs[0].replace(/\.js$/, '.wasm')), {
    level: constants.Z_BEST_COMPRESSION,
  }).toString('base64')}";\n`
  : '';
writeFileSync(output, packed + code);
