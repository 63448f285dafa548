// Screenshots of the built page with the two exercises of the closed-loop
// column (docs/closed-loop.md): "the drum level under P and PI control after
// a reflux-ratio step" and "rejecting a feed-composition step with the
// tray-temperature loop", each a settled closed-loop run of 20 minutes and a
// Transient run continuing it with the change, shown on the Control tab at
// 1366x768 and 1920x1080. Prints each run's computing time in the page.
//   node scripts/closed_loop_screenshots.mjs OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(process.argv[2] ?? 'screenshots');
fs.mkdirSync(out, { recursive: true });
const server = await startServer(path.join(here, '..', 'dist'), 0);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-closed-loop-shots-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1366, height: 768 },
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});

const fill = async (page, key, text) => {
  const entry = page.locator(`input[data-key="${key}"]`).first();
  await entry.fill(text);
  await entry.blur();
};
const choose = (page, key, text) => page.locator(`select[data-key="${key}"]`).selectOption(text);
const runs = (page) => page.evaluate(() => Number(document.body.dataset.runs ?? 0));

async function run(page) {
  const before = await runs(page);
  await page.locator('button.run').click();
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n && !document.body.dataset.running, before, { timeout: 600_000 });
  const ms = await page.evaluate(() => document.body.dataset.lastRunMs);
  const title = await page.locator('ol.runs li .run-title').last().textContent({ timeout: 5000 }).catch(async (e) => {
    await page.screenshot({ path: path.join(out, 'failed.png') });
    throw e;
  });
  console.log(`${title}: ${ms} ms from the click to the figures`);
}

// A closed-loop run of 20 minutes, then a Transient run of `minutes` continuing it with the panel's changes.
async function exercise(page, name, minutes, settle, change) {
  await page.getByRole('button', { name: 'Clear runs' }).click();
  await page.waitForFunction(() => document.body.dataset.runs === '0' && document.body.dataset.ready === 'true');
  await page.getByLabel('Operation Mode', { exact: true }).selectOption('Startup');
  await choose(page, 'model', 'With drum, sump and controllers');
  await fill(page, 'reflux', '2.87');
  await fill(page, 'reboiler-power', '21.1');
  await fill(page, 'time', '20');
  while (await page.locator('button.remove-event').count()) await page.locator('button.remove-event').first().click();
  await settle(page);
  await run(page);
  await page.getByLabel('Operation Mode', { exact: true }).selectOption('Transient');
  await fill(page, 'time', String(minutes));
  await change(page);
  await run(page);
  await page.getByRole('tab', { name: 'Control' }).click();
  for (const [w, h] of [[1366, 768], [1920, 1080]]) {
    await page.setViewportSize({ width: w, height: h });
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(out, `page-${name}-${w}x${h}.png`) });
  }
  await page.setViewportSize({ width: 1366, height: 768 });
}

const addEvent = async (page, text) => {
  await page.getByRole('button', { name: 'Add Event' }).click();
  await page.locator('input[data-key="event"]').last().fill(text);
};

try {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') console.log(`console: ${m.text()}`); });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('body[data-ready="true"]');
  for (const [name, reset] of [['drum-P', '0'], ['drum-PI', '60']]) {
    await exercise(page, name, 15,
      (p) => fill(p, 'drum-reset', reset),
      (p) => addEvent(p, '60 reflux-ratio 3.5'));
  }
  await exercise(page, 'temperature-loop', 16,
    (p) => fill(p, 'drum-reset', '0'),
    async (p) => {
      await p.locator('input[data-key="temperature-loop"]').check();
      await addEvent(p, '60 feed-composition 0.2');
    });
  // The panel itself, with the temperature loop on and its event.
  await page.screenshot({ path: path.join(out, 'page-control-panel-1366x768.png') });
} finally {
  await context.close();
  server.close();
}
