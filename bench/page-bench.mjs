// The page's figures in the system's headless Chromium: the size of
// tiklar.html, the time from opening it to the first task shown, and the time
// of one new task from the click to the laid-out text, and of one pass of the
// explanation's step view from «Дальше» to the laid-out step.
//   node bench/page-bench.mjs [build-web/web/tiklar.html]
import { statSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from '../tests/web/browser.mjs';

const pagePath = resolve(process.argv[2] ?? 'build-web/web/tiklar.html');
const url = pathToFileURL(pagePath).href;
const loads = 20;
const newTasks = 500;
const passes = 500;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];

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

const chromium = await launchBrowser();
try {
  const toFirstTask = [];
  const ready = [];
  for (let n = 0; n < loads; ++n) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(recordReady);
    await page.goto(url);
    await page.waitForSelector('body[data-ready]');
    const { readyAt, task } = await page.evaluate(firstTask);
    ready.push(readyAt);
    toFirstTask.push(readyAt + task);
    await context.close();
  }
  const page = await chromium.browser.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  const times = await page.evaluate(newTaskTimes, newTasks);
  await page.type('#txtAnswer', '7');
  await page.click('#cmdAnswer');
  await page.waitForSelector('#box[open]');
  for (const button of await page.$$('#boxButtons button'))
    if (await button.evaluate((b) => b.textContent) === 'Разбор') await button.click();
  await page.waitForSelector('#explanation[open]');
  const steps = await page.evaluate(stepTimes, passes);

  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`page size:                 ${(statSync(pagePath).size / 1024).toFixed(1)} KB (${pagePath})`);
  console.log(`load to engine ready:      median ${ms(median(ready))} of ${loads} loads`);
  console.log(`load to first task shown:  median ${ms(median(toFirstTask))}, slowest ${ms(Math.max(...toFirstTask))}`);
  console.log(`new task (click to layout): median ${ms(median(times))}, 95th percentile ${ms(percentile95(times))} of ${newTasks}`);
  console.log(`step one pass (to layout): median ${ms(median(steps))}, 95th percentile ${ms(percentile95(steps))} of ${passes}`);
} finally {
  await chromium.close();
}
