// Sheets of the desktop's tiklar-sheet, which the page and the module must
// reproduce byte for byte.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { sheetProgram } from './environment.mjs';

export const LANGUAGES = ['pascal', 'algorithmic', 'basic', 'cpp', 'python'];

// The bytes tiklar-sheet -n count --seed seed --lang lang [--answers] appends.
export function desktopSheet(seed, count, lang, withAnswers) {
  assert.ok(existsSync(sheetProgram),
    `${sheetProgram} is missing: build the default preset before the web tests`);
  const scratch = mkdtempSync(join(tmpdir(), 'tiklar-sheet-'));
  try {
    const file = join(scratch, 'sheet.txt');
    const args = ['-n', String(count), '--seed', String(seed), '--lang', lang, '-o', file];
    if (withAnswers) args.push('--answers');
    execFileSync(sheetProgram, args, { cwd: scratch, stdio: 'ignore' });
    return readFileSync(file);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The key tiklar-sheet -n 1 --seed seed --lang lang writes, decoded, LF line ends.
export function desktopKey(seed, lang) {
  const scratch = mkdtempSync(join(tmpdir(), 'tiklar-key-'));
  try {
    const args = ['-n', '1', '--seed', String(seed), '--lang', lang, '-o', join(scratch, 'sheet.txt'),
      '--key', join(scratch, 'key.txt')];
    execFileSync(sheetProgram, args, { cwd: scratch, stdio: 'ignore' });
    return decoded(readFileSync(join(scratch, 'key.txt'))).replaceAll('\r\n', '\n');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

export const decoded = (bytes) => new TextDecoder('windows-1251').decode(bytes);

// The entries of a sheet, each ending with its empty line.
export function entries(bytes) {
  return decoded(bytes).split(/(?<=\r\n\r\n)/);
}

// The answer line's value of an entry, in the answer format (" 52", "-3").
export function answerOf(entry) {
  return entry.match(/\r\nОтвет: (.*)\r\n\r\n$/)[1];
}
