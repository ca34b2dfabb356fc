// The system's Chromium, headless, with nothing that reaches out on its own
// (updates, sync, first-run pages), and a fresh profile for every launch.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.TIKLAR_CHROMIUM ?? '/usr/bin/chromium';

// Checks and closes every page, also when a check or a close fails; then
// fails with the first failure, naming how many there were.
export async function closeEvery(pages, check) {
  const failures = [];
  for (const page of pages) {
    try {
      check(page);
    } catch (error) {
      failures.push(error);
    }
    try {
      await page.close();
    } catch (error) {
      failures.push(error);
    }
  }
  if (failures.length === 1) throw failures[0];
  if (failures.length > 1) throw new AggregateError(failures, `${failures.length} failures: ${failures[0].message}`);
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'tiklar-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    // Containers often give /dev/shm too little room for the renderer.
    '--disable-dev-shm-usage',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // A Russian student's browser: the answer and the log follow its conventions.
    '--lang=ru-RU', '--accept-lang=ru-RU',
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    // The profile is removed once the browser's process has ended.
    async close() {
      try {
        await browser.close();
      } finally {
        rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
      }
    },
  };
}

// Every request that could leave the machine. The page's own file is read
// from the disk, the engine's WebAssembly is decoded from a data: URL inside
// the page, and downloads come from blob: URLs; none of those goes anywhere.
export function recordRequests(page, pageUrl) {
  const requests = [];
  const local = (url) => url.split('?')[0] === pageUrl.split('?')[0] ||
    url.startsWith('data:') || url.startsWith('blob:');
  page.on('request', (request) => {
    if (!local(request.url())) requests.push(request.url());
  });
  return requests;
}
