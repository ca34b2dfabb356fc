// The page's figures in the system's headless Chromium: the size of
// tiklar.html, the time from opening it to the first task shown, and the time
// of one new task from the click to the laid-out text, and of one pass of the
// explanation's step view from «Дальше» to the laid-out step. The anchor,
// measured in the same run with loads taken in turns, is a page holding only
// the same engine module, as Emscripten builds it, and one button that shows a
// new task.
//   node bench/page-bench.mjs [build-web/web/tiklar.html]
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from '../tests/web/browser.mjs';

if (process.argv.includes('--help') || process.argv.includes('-h')) {
  console.log('node bench/page-bench.mjs [build-web/web/tiklar.html]\n' +
    'The page\'s size, its load to the first task, one new task and one pass of the step\n' +
    'view, in headless Chromium, beside a page holding only the engine module.');
  process.exit(0);
}
const pagePath = resolve(process.argv[2] ?? 'build-web/web/tiklar.html');
const enginePath = join(dirname(pagePath), 'tiklar-engine.js');
const loads = 30;
const newTasks = 500;
const passes = 500;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];

// The anchor holds the WebAssembly as it is, in base64, decoded as a module
// built into one file decodes it.
function writeBarePage(directory) {
  const engine = readFileSync(enginePath, 'utf8').replaceAll('</script', '<\\/script');
  const wasm = readFileSync(enginePath.replace(/\.js$/, '.wasm')).toString('base64');
  const path = join(directory, 'bare.html');
  writeFileSync(path, `<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>engine</title></head>
<body><button id="cmdTask" type="button">Новое задание</button><pre id="lblTask"></pre>
<script>const wasmText = atob("${wasm}");
const wasmBinary = new Uint8Array(wasmText.length);
for (let at = 0; at < wasmText.length; ++at) wasmBinary[at] = wasmText.charCodeAt(at);
${engine}
TiklarEngine({ wasmBinary }).then((engine) => {
  const trainer = new engine.Trainer();
  document.getElementById('cmdTask').addEventListener('click', () => {
    document.getElementById('lblTask').textContent = trainer.newTask();
  });
  document.body.dataset.ready = 'true';
});
</script></body></html>
`);
  return path;
}

// When the page has its engine and marks itself ready, on the page's own clock.
function recordReady() {
  new MutationObserver((_, observer) => {
    if (document.body?.dataset.ready) {
      window.tiklarReadyAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
}

// One click of «Новое задание» until the task is laid out and painted.
function firstTask() {
  return new Promise((resolve) => {
    const start = performance.now();
    document.getElementById('cmdTask').click();
    requestAnimationFrame(() => setTimeout(() => resolve({
      readyAt: window.tiklarReadyAt,
      task: performance.now() - start,
    })));
  });
}

// The click handler and the layout of the new text, over and over; the
// button is enabled again in between, as an answer would.
function newTaskTimes(count) {
  const button = document.getElementById('cmdTask');
  const task = document.getElementById('lblTask');
  const times = [];
  for (let n = 0; n < count; ++n) {
    button.disabled = false;
    const start = performance.now();
    button.click();
    void task.offsetHeight;
    times.push(performance.now() - start);
  }
  return times;
}

// «Дальше» and the layout of the next pass, over and over; at the last pass
// Home goes back to the first, outside the timing.
function stepTimes(count) {
  const next = document.getElementById('cmdNext');
  const view = document.getElementById('stepView');
  const times = [];
  while (times.length < count) {
    if (next.disabled) {
      view.dispatchEvent(new KeyboardEvent('keydown', { key: 'Home', bubbles: true }));
      continue;
    }
    const start = performance.now();
    next.click();
    void view.offsetHeight;
    times.push(performance.now() - start);
  }
  return times;
}

async function loadToFirstTask(chromium, url) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(recordReady);
  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  const { readyAt, task } = await page.evaluate(firstTask);
  await context.close();
  return { ready: readyAt, firstTask: readyAt + task };
}

const scratch = mkdtempSync(join(tmpdir(), 'tiklar-page-bench-'));
const chromium = await launchBrowser();
try {
  const url = pathToFileURL(pagePath).href;
  const bareUrl = pathToFileURL(writeBarePage(scratch)).href;
  const page = { ready: [], firstTask: [] };
  const bare = { ready: [], firstTask: [] };
  for (let n = 0; n < loads; ++n) {
    for (const [target, times] of [[url, page], [bareUrl, bare]]) {
      const { ready, firstTask } = await loadToFirstTask(chromium, target);
      times.ready.push(ready);
      times.firstTask.push(firstTask);
    }
  }
  const tab = await chromium.browser.newPage();
  await tab.goto(url);
  await tab.waitForSelector('body[data-ready]');
  const times = await tab.evaluate(newTaskTimes, newTasks);
  await tab.type('#txtAnswer', '7');
  await tab.click('#cmdAnswer');
  await tab.waitForSelector('#box[open]');
  for (const button of await tab.$$('#boxButtons button'))
    if (await button.evaluate((b) => b.textContent) === 'Разбор') await button.click();
  await tab.waitForSelector('#explanation[open]');
  const steps = await tab.evaluate(stepTimes, passes);

  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`page size:                 ${(statSync(pagePath).size / 1024).toFixed(1)} KB (${pagePath})`);
  console.log(`load to engine ready:      median ${ms(median(page.ready))} of ${loads} loads`);
  console.log(`load to first task shown:  median ${ms(median(page.firstTask))}, slowest ${ms(Math.max(...page.firstTask))}`);
  console.log(`engine alone, first task:  median ${ms(median(bare.firstTask))}, slowest ${ms(Math.max(...bare.firstTask))}` +
    ` (ready ${ms(median(bare.ready))})`);
  console.log(`page / engine alone:       ${(median(page.firstTask) / median(bare.firstTask)).toFixed(2)} first task to first task, ` +
    `${(median(page.firstTask) / median(bare.ready)).toFixed(2)} first task to engine ready`);
  // Each round loads both in turn, so that a busy machine slows both alike.
  const perRound = page.firstTask.map((time, n) => time / bare.firstTask[n]);
  console.log(`page / engine alone:       median of per-round ratios ${median(perRound).toFixed(2)}`);
  console.log(`new task (click to layout): median ${ms(median(times))}, 95th percentile ${ms(percentile95(times))} of ${newTasks}`);
  console.log(`step one pass (to layout): median ${ms(median(steps))}, 95th percentile ${ms(percentile95(steps))} of ${passes}`);
} finally {
  await chromium.close();
  rmSync(scratch, { recursive: true, force: true });
}
