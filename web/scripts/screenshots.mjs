// Screenshots of the built page after the everyday run, at a laptop, a large
// and a phone screen size, for looking at the page:
//   node scripts/screenshots.mjs OUT_DIR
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
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-shots-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
try {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('body[data-ready="true"]');
  console.log(`page ready ${await page.evaluate(() => document.body.dataset.loadMs)} ms after the script started`);
  const stages = process.env.STAGES;
  if (stages) {
    await page.getByLabel('Simulation Mode', { exact: true }).selectOption('Design Simulation');
    await page.locator('input[data-key="stages"]').fill(stages);
    await page.locator('input[data-key="stages"]').blur();
  }
  if (!(await page.locator('ol.runs li[data-id]').count())) {
    await page.locator('button.run').click();
    await page.waitForFunction(() => Number(document.body.dataset.runs ?? 0) > 0 && !document.body.dataset.running, null, { timeout: 120_000 });
  }
  // The replay part way and the second figure and the diagram.
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.locator('.replay input[type=range]').evaluate((e) => {
    e.value = String(Math.round(Number(e.max) / 5));
    e.dispatchEvent(new Event('input'));
  });
  await page.getByRole('tab', { name: 'Heights, pressures, temperatures' }).click();
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(out, 'replay-figure2-1366x768.png') });
  await page.getByRole('tab', { name: 'McCabe-Thiele' }).click();
  await page.screenshot({ path: path.join(out, 'mccabe-1366x768.png') });
  await page.getByLabel('Show trays').check();
  await page.screenshot({ path: path.join(out, 'mccabe-trays-1366x768.png') });
  // The readout of the tray under the pointer.
  const tray = await page.locator('.mccabe-picture svg circle').nth(3).boundingBox();
  await page.mouse.move(tray.x + tray.width / 2, tray.y + tray.height / 2);
  await page.screenshot({ path: path.join(out, 'mccabe-hover-1366x768.png') });
  await page.mouse.move(0, 0);
  await page.getByLabel('Show trays').uncheck();
  await page.getByRole('tab', { name: 'Flows, compositions, holdups' }).click();
  for (const [w, h] of [[1366, 768], [1920, 1080], [390, 844]]) {
    await page.setViewportSize({ width: w, height: h });
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(out, `page-${w}x${h}.png`), fullPage: w < 500 });
  }
  // The intervention panel open on a laptop screen: Run still in sight.
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.getByLabel('Intervention Options').check();
  await page.waitForTimeout(200);
  await page.screenshot({ path: path.join(out, 'intervention-1366x768.png') });
  await page.getByLabel('Intervention Options').uncheck();

  // A settings link opened in a fresh profile (run on open).
  await page.getByLabel('Run on open').check();
  await page.getByRole('button', { name: 'Copy link' }).click();
  const link = await page.locator('input.share-link').inputValue();
  await page.screenshot({ path: path.join(out, 'link-copied-1366x768.png') });
  const freshProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-shots-fresh-'));
  const fresh = await chromium.launchPersistentContext(freshProfile, {
    executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1366, height: 768 },
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
  try {
    const opened = await fresh.newPage();
    await opened.goto(link);
    await opened.waitForFunction(() => Number(document.body.dataset.runs ?? 0) > 0 && !document.body.dataset.running, null, { timeout: 120_000 });
    await opened.waitForTimeout(300);
    await opened.screenshot({ path: path.join(out, 'link-fresh-profile-1366x768.png') });
  } finally {
    await fresh.close();
    fs.rmSync(freshProfile, { recursive: true, force: true });
  }

  // Offline: the server gone, the page reloaded from its service worker.
  await page.waitForSelector('body[data-offline-ready="true"]', { timeout: 30_000 }).catch(() => {});
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(out, 'offline-reload-1366x768.png') });
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
