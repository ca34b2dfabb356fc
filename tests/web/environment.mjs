// What the web tests work on, as CTest hands it over; the engine module and
// the page's own locale functions, loaded as the page loads them.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the web tests through ctest --preset web`);
  return value;
}

export const enginePath = required('TIKLAR_ENGINE');
export const pagePath = required('TIKLAR_PAGE');
export const sheetProgram = required('TIKLAR_SHEET');
export const sourceDir = required('TIKLAR_SOURCE');

// The module with its WebAssembly beside it, read from the disk.
export async function loadEngine() {
  const wasmBinary = readFileSync(enginePath.replace(/\.js$/, '.wasm'));
  return createRequire(import.meta.url)(enginePath)({ wasmBinary });
}

// web/page/locale.js defines plain functions for the page's one script.
export function pageLocale() {
  const context = { Intl };
  runInNewContext(readFileSync(join(sourceDir, 'web/page/locale.js'), 'utf8'), context);
  return context;
}
