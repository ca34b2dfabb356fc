// Draws the page's pictures for README: at a desktop width and 360 pixels
// wide, a seeded task open in C++.
//   node web/screenshot.mjs [build-web/web/tiklar.html] [docs]
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from '../tests/web/browser.mjs';

const pagePath = resolve(process.argv[2] ?? 'build-web/web/tiklar.html');
const folder = resolve(process.argv[3] ?? 'docs');
const shots = [
  { name: 'web.png', width: 800, height: 420 },
  { name: 'web-360.png', width: 360, height: 740 },
];

const chromium = await launchBrowser();
try {
  for (const { name, width, height } of shots) {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width, height });
    await page.goto(`${pathToFileURL(pagePath).href}?seed=2024`);
    await page.waitForSelector('body[data-ready]');
    await page.click('#cmbLPrOpen');
    await page.click('#cmbLPrEntry3');
    await page.click('#cmdTask');
    await page.type('#txtAnswer', '12');
    await page.screenshot({ path: `${folder}/${name}`, fullPage: true });
    await page.close();
  }
} finally {
  await chromium.close();
}
