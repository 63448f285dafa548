// The page in Debian's Chromium (driven by playwright-core, no browser
// download), served from web/dist by the project's own static server, its
// runs compared with the native corvane-batch's computed here and now.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, '..');
const dist = path.join(web, 'dist');
const batch = process.env.CORVANE_BATCH ?? path.join(web, '..', 'build', 'src', 'app', 'corvane-batch');
const browserPath = process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium';
const REL = 1e-4;

let server, plainServer, context, base, plainBase, tmp;

before(async () => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no built page in ${dist}: run npm run build`);
  assert.ok(fs.existsSync(batch), `no native program at ${batch} (set CORVANE_BATCH)`);
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-web-test-'));
  server = await startServer(dist, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  plainServer = await startServer(dist, 0, { isolated: false });
  plainBase = `http://127.0.0.1:${plainServer.address().port}/`;
  context = await chromium.launchPersistentContext(path.join(tmp, 'profile'), {
    executablePath: browserPath,
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1366, height: 768 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});

after(async () => {
  await context?.close();
  server?.close();
  plainServer?.close();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// ---- the native program ----

// Integrated as specified: these runs keep the bounds they always had; the
// page's Precise runs are compared in a test of their own.
const EVERYDAY = { system: 'ethanol-water', 'sim-mode': 'lab', stages: 7, 'feed-tray': 3, 'feed-flow': 45, zf: 0.15, 'feed-temp': 25, reflux: 2.87, 'reboiler-power': 21.1, 'reboiler-eff': 55, time: 10, tolerance: 'specified' };
// The integration tolerances' texts on the page, by their keys.
const TOLERANCE_TEXT = { precise: 'Precise', specified: 'As specified' };

// One or more runs in one native session (a scenario: the options' names as keys);
// the summary of each and the last run's series.
function native(runs) {
  const dir = fs.mkdtempSync(path.join(tmp, 'native-'));
  const scenario = path.join(dir, 'scenario.json');
  fs.writeFileSync(scenario, JSON.stringify(runs));
  const json = path.join(dir, 'summary.json');
  const series = path.join(dir, 'series.csv');
  execFileSync(batch, ['--scenario', scenario, '--no-files', '--quiet', '--json', json, '--series', series], { stdio: 'pipe' });
  return { runs: JSON.parse(fs.readFileSync(json, 'utf8')).runs, csv: fs.readFileSync(series, 'utf8') };
}

function close(a, b, what, rel = REL) {
  const tol = rel * Math.max(Math.abs(a), Math.abs(b)) + 1e-12;
  assert.ok(Math.abs(a - b) <= tol, `${what}: page ${a}, native ${b}`);
}

// ---- the page ----

async function openPage({ clear = false, isolated = true } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(isolated ? base : plainBase);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30_000 });
  if (clear) {
    await page.getByRole('button', { name: 'Clear runs' }).click();
    await page.waitForSelector('body[data-ready="true"][data-runs="0"]');
  }
  page.errors = errors;
  return page;
}

async function setInput(page, key, value) {
  const entry = page.locator(`input[data-key="${key}"]`);
  await entry.fill(String(value));
  await entry.blur();
}

async function choose(page, caption, value) {
  await page.getByLabel(caption, { exact: true }).selectOption(value);
}

// The integration tolerance sits folded away under the simulation settings.
async function chooseTolerance(page, key) {
  const box = page.locator('details.advanced');
  if (!(await box.evaluate((d) => d.open))) await box.locator('summary').click();
  await choose(page, 'Integration tolerance', TOLERANCE_TEXT[key]);
}

async function settle(page, settings) {
  const order = ['stages', 'feed-tray', 'feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reboiler-eff', 'time'];
  for (const key of order) if (settings[key] !== undefined) await setInput(page, key, settings[key]);
  if (settings.tolerance !== undefined) await chooseTolerance(page, settings.tolerance);
}

// The runs the page keeps (IndexedDB), as the page stored them.
async function storedRuns(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('corvane');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const r = open.result.transaction('runs').objectStore('runs').getAll();
          r.onsuccess = () =>
            resolve(
              r.result
                .sort((a, b) => a.id - b.id)
                .map(({ id, report: p }) => ({ id, runNumber: p.runNumber, mode: p.settings.mode, tolerance: p.settings.tolerance, xD: p.xD, D: p.D, xB: p.xB, B: p.B, lastTime: p.lastTime, stopReason: p.stopReason, stopDetail: p.stopDetail, Ns: p.Ns, intervention: p.intervention ? p.intervention.t2 : null })),
            );
          r.onerror = () => reject(r.error);
        };
      }),
  );
}

async function runOnPage(page) {
  const before = (await storedRuns(page)).length;
  await page.locator('button.run').click();
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n && !document.body.dataset.running, before, { timeout: 120_000, polling: 200 });
  return (await storedRuns(page)).at(-1);
}

// Coloured pixels (series, not the grey grid and axes) on each panel of the shown figure.
async function colouredPixels(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('.figure:not([hidden]) .panel canvas')].map((c) => {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (Math.max(d[i], d[i + 1], d[i + 2]) - Math.min(d[i], d[i + 1], d[i + 2]) > 60) n++;
      return n;
    }),
  );
}

async function assertFigureDrawn(page, what) {
  const counts = await colouredPixels(page);
  assert.equal(counts.length, 3, `${what}: three panels`);
  for (const n of counts) assert.ok(n > 500, `${what}: a panel shows ${n} coloured pixels`);
}

function compareProducts(run, nat, what, rel = REL) {
  for (const k of ['xD', 'D', 'xB', 'B']) close(run[k], nat[k], `${what} ${k}`, rel);
  assert.equal(run.lastTime, nat.t_last, `${what} last time`);
}

function parseCsv(text) {
  const lines = text.trim().split(/\r?\n/);
  return { header: lines[0], rows: lines.slice(1).map((l) => l.split(',').map(Number)) };
}

test('the everyday run equals the native program, and its series CSV the desktop\'s series file', async () => {
  const page = await openPage({ clear: true });
  await settle(page, EVERYDAY);
  const run = await runOnPage(page);
  const nat = native([EVERYDAY]);
  compareProducts(run, nat.runs[0], 'everyday');
  assert.equal(run.stopReason, 'end');

  // The information line is the run's summary and the picture carries its texts.
  assert.match(await page.locator('.line.info').textContent(), /^Run #1  Simulation Time: 600s  Runtime: \d+s$/);
  assert.ok(await page.locator('.column-picture text.diagram-output').count() >= 4);
  await assertFigureDrawn(page, 'everyday run');

  // Exploring: a stage hidden, a panel zoomed by the wheel, a tooltip with value and unit.
  const drawn = await colouredPixels(page);
  await page.locator('.figure:not([hidden]) .chip').first().click();
  const hidden = await colouredPixels(page);
  hidden.forEach((n, i) => assert.ok(n > 500 && n < drawn[i], `panel ${i}: ${n} coloured pixels with stage 1 hidden, ${drawn[i]} with it`));
  const holdups = page.locator('.figure:not([hidden]) .panel .u-over').nth(2);
  const box = await holdups.boundingBox();
  let tip = null;
  for (let y = box.y + 5; y < box.y + box.height && !tip; y += 3) {
    await page.mouse.move(box.x + box.width * 0.6, y);
    if (await page.locator('.tooltip:not([hidden])').count()) tip = await page.locator('.tooltip:not([hidden])').textContent();
  }
  assert.match(tip ?? '', /^tray#\d  t = \d+ s  [\d.]+ mol$/);
  await page.mouse.wheel(0, -400);
  await assertFigureDrawn(page, 'a zoomed panel');
  await page.locator('.figure:not([hidden]) .chip').first().click();

  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('ol.runs li').last().getByRole('button', { name: 'Series CSV' }).click()]);
  // The desktop's own name for the run's series file.
  assert.equal(download.suggestedFilename(), `Varn_Distillation_${await page.locator('input[data-key="name"]').inputValue()}_Run1_Startup_Series.csv`);
  const csv = parseCsv(fs.readFileSync(await download.path(), 'utf8'));
  const want = parseCsv(nat.csv);
  assert.equal(csv.header, want.header);
  assert.equal(csv.rows.length, want.rows.length);
  csv.rows.forEach((row, i) => {
    assert.equal(row.length, want.rows[i].length, `row ${i}`);
    row.forEach((v, j) => close(v, want.rows[i][j], `row ${i} column ${j}`));
  });

  // The shown figure saved as SVG (its curves as polylines) and as PNG.
  const tools = page.locator('.figure:not([hidden]) .stage-legend');
  const [svg] = await Promise.all([page.waitForEvent('download'), tools.getByRole('button', { name: 'Save SVG' }).click()]);
  const svgText = fs.readFileSync(await svg.path(), 'utf8');
  assert.match(svgText, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.equal((svgText.match(/<polyline /g) ?? []).length, 2 * 7 + 2 * 7 + 6, 'L, V, x, y of 7 stages and 6 holdups');
  assert.match(svgText, /EtOH Molar Composition vs\. Time/);
  const [png] = await Promise.all([page.waitForEvent('download'), tools.getByRole('button', { name: 'Save PNG' }).click()]);
  assert.deepEqual([...fs.readFileSync(await png.path()).subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('an intervention run, then a Transient run continuing it, equal the native session', async () => {
  const page = await openPage({ clear: true });
  await settle(page, EVERYDAY);
  await page.getByLabel('Intervention Options').check();
  await setInput(page, 'intervene-at', 300);
  await setInput(page, 'after-reboiler-power', 25);
  assert.equal(await page.locator('button.run').textContent(), 'Run Simulation with Intervention');
  const first = await runOnPage(page);
  assert.equal(first.intervention, 300);
  await assertFigureDrawn(page, 'intervention run');

  // The replay: before the intervention the picture shows the power the run
  // started with and that second's products, at the end the run's own texts.
  const text = (tag) => page.locator(`.column-picture text[data-tag="${tag}"]`).first().textContent();
  const slider = page.locator('.replay input[type=range]');
  const endDist = await text('dist');
  assert.equal(await text('RPL'), 'Reboiler Power: 25.0 kW');
  await slider.fill('100');
  assert.equal(await text('RPL'), 'Reboiler Power: 21.1 kW');
  assert.notEqual(await text('dist'), endDist);
  assert.equal(await page.locator('.column-picture rect.tray-level').count(), 6);
  assert.equal(await page.locator('.replay-time').textContent(), '100 s of 600 s');
  await slider.fill('600');
  assert.equal(await text('dist'), endDist);
  // At the end the picture is still the run's own column, as the window's.
  assert.equal(await page.locator('.column-picture rect.tray-level').count(), 6);

  await page.getByLabel('Intervention Options').uncheck();
  await choose(page, 'Operation Mode', 'Transient');
  assert.ok(await page.locator('input[data-key="stages"]').isDisabled(), 'the stage count is locked');
  const second = await runOnPage(page);
  assert.equal(second.mode, 'Transient');

  const nat = native([
    { ...EVERYDAY, 'intervene-at': 300, 'after-reboiler-power': 25 },
    { ...EVERYDAY, mode: 'transient' },
  ]);
  compareProducts(first, nat.runs[0], 'intervention');
  compareProducts(second, nat.runs[1], 'transient');
  await page.close();
});

test('a 20-stage design run equals the native program', async () => {
  const page = await openPage({ clear: true });
  await choose(page, 'Simulation Mode', 'Design Simulation');
  const design = { ...EVERYDAY, 'sim-mode': 'design', stages: 20, 'feed-tray': 10 };
  await settle(page, design);
  const run = await runOnPage(page);
  assert.equal(run.Ns, 20);
  // The picture: the run's 19 trays, and the feed led into tray 10's slot
  // (below the bottom of tray 9's slot, above the bottom of tray 10's).
  assert.equal(await page.locator('.column-picture rect.tray-level').count(), 19);
  const slotBottom = (tray) =>
    page.locator(`.column-picture rect.tray-level[data-tray="${tray}"]`).evaluate((e) => Number(e.getAttribute('y')) + Number(e.getAttribute('height')));
  const feedEnd = await page.locator('.column-picture path.feed-line').evaluate((e) => Number(e.getAttribute('d').split('V')[1]));
  assert.ok(feedEnd > (await slotBottom(9)) && feedEnd < (await slotBottom(10)), `feed enters at y ${feedEnd}`);
  // This design column is sensitive to the last bit of exp and pow, where the
  // browser's C library and the desktop's differ: natively its xB and B move
  // by 2.5e-3 relative when the reflux ratio moves by one unit in the last
  // place. So its products are held to 1e-2 here, the everyday run's to 1e-4.
  compareProducts(run, native([design]).runs[0], 'design', 1e-2);
  await page.close();
});

test('the integration tolerance is offered folded away, kept with each run and shown in its information', async () => {
  const page = await openPage({ clear: true });
  const box = page.locator('details.advanced');
  const summary = box.locator('summary');
  assert.equal(await box.evaluate((d) => d.open), false, 'folded away at first');
  const select = page.getByLabel('Integration tolerance', { exact: true });
  assert.deepEqual(await select.locator('option').allTextContents(), ['Precise', 'As specified']);
  // The folded box names the tolerance in force.
  assert.equal(await summary.textContent(), `Integration tolerance: ${await select.evaluate((e) => e.value)}`);

  // A Precise design run, then an everyday run as specified.
  await choose(page, 'Simulation Mode', 'Design Simulation');
  const design = { ...EVERYDAY, 'sim-mode': 'design', stages: 20, 'feed-tray': 10, time: 5, tolerance: 'precise' };
  await settle(page, design);
  assert.equal(await summary.textContent(), 'Integration tolerance: Precise');
  const precise = await runOnPage(page);
  assert.equal(precise.tolerance, 'precise');
  // Precise, the page's run is the native one to well within the 1e-2 that
  // holds as specified (the module's own test holds it to 1e-6 or its one-ulp spread).
  compareProducts(precise, native([design]).runs[0], 'Precise design');
  await choose(page, 'Simulation Mode', 'Lab Simulation');
  await settle(page, { ...EVERYDAY, time: 1 });
  const specified = await runOnPage(page);
  assert.equal(specified.tolerance, 'specified');
  const lines = () => page.locator('ol.runs li[data-id] .run-setting').allTextContents();
  const want = ['Integration tolerance: Precise', 'Integration tolerance: As specified'];
  assert.deepEqual(await lines(), want);
  // Kept with the runs over a reload.
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await lines(), want);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the inputs and choices carry the window\'s help as titles, each input\'s with the range in force', async () => {
  const page = await openPage({ clear: true });
  const title = (selector) => page.locator(selector).getAttribute('title');
  assert.match(await title('input[data-key="feed-flow"]'), /^Feed flow rate: .+\nUnit: L\/h\. Range now: 15-100\.$/s);
  assert.match(await title('input[data-key="zf"]'), /Here: EtOH\.\nRange now: 0\.1-0\.6\.$/);
  assert.match(await title('input[data-key="name"]'), /results folder/);
  const modes = page.getByLabel('Operation Mode', { exact: true });
  const modeTitles = await modes.locator('option').evaluateAll((os) => os.map((o) => [o.value, o.title]));
  assert.equal(modeTitles.length, 3);
  for (const [mode, help] of modeTitles) assert.ok(help.length > mode.length, `${mode}: ${help}`);
  assert.equal(await modes.getAttribute('title'), modeTitles[0][1]);
  assert.ok(await page.getByLabel('Binary Distillation System', { exact: true }).getAttribute('title'));

  // Another mode, system and stage count: the titles follow the bounds.
  await choose(page, 'Simulation Mode', 'Design Simulation');
  assert.match(await page.getByLabel('Simulation Mode', { exact: true }).getAttribute('title'), /^Design Simulation: /);
  await choose(page, 'Binary Distillation System', 'Methanol-Isopropanol System');
  await setInput(page, 'stages', 50);
  assert.match(await title('input[data-key="feed-flow"]'), /Range now: 40-1000\.$/);
  assert.match(await title('input[data-key="zf"]'), /Here: MeOH\.\nRange now: 0\.1-0\.8\.$/);
  assert.match(await title('input[data-key="feed-tray"]'), /Range now: 2-49\.$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('bad input is named with its range and corrected; a run the core refuses shows its message', async () => {
  const page = await openPage({ clear: true });
  const flow = page.locator('input[data-key="feed-flow"]');
  const error = page.locator('.field[data-key="feed-flow"] .error');
  for (const [typed, message, corrected] of [
    ['150', 'Range: 15-100', '100'],
    ['5', 'Range: 15-100', '15'],
    ['abc', 'Invalid Number', '45'],
    ['1e2', '', '1e2'],
  ]) {
    await flow.fill(typed);
    assert.equal(await error.textContent(), message, `typing ${typed}`);
    await flow.blur();
    assert.equal(await flow.inputValue(), corrected, `leaving ${typed}`);
    assert.equal(await error.textContent(), '');
  }
  assert.equal(await page.locator('.field[data-key="feed-flow"] label').textContent(), 'Feed Flow Rate (15-100 L/h)');

  // The simulation name: the window's check while typing, the default on leaving.
  const name = page.locator('input[data-key="name"]');
  for (const [typed, message, kept] of [
    ['Run A', 'Use only (A-Z), (0-9), (-), (_)', 'Data'],
    ['', 'Empty Filename', 'Data'],
    ['x'.repeat(26), 'Exceeds 25 Character Limit', 'Data'],
    ['Run_A-2', '', 'Run_A-2'],
  ]) {
    await name.fill(typed);
    assert.equal(await page.locator('.field[data-key="name"] .error').textContent(), message, `name ${typed}`);
    await name.blur();
    assert.equal(await name.inputValue(), kept);
  }

  // Another system: its bounds in the captions and its default operating point.
  const caption = (key) => page.locator(`.field[data-key="${key}"] label`).textContent();
  const value = (key) => page.locator(`input[data-key="${key}"]`).inputValue();
  await choose(page, 'Binary Distillation System', 'Methanol-Isopropanol System');
  for (const [key, line, shown] of [
    ['zf', 'Feed MeOH mole fraction (0.2-0.7)', '0.44'],
    ['feed-flow', 'Feed Flow Rate (28-83 L/h)', '45'],
    ['feed-temp', 'Feed Temperature (10-50°C)', '25.0'],
    ['reboiler-power', 'Reboiler Power (13-36 kW)', '23.0'],
    ['reflux', 'Reflux Ratio (0.7-4)', '1.5'],
    ['stages', 'Number of Stages (5-10)', '7'],
    ['feed-tray', 'Feed Tray (2-6)', '3'],
    ['reboiler-eff', 'Reboiler Efficiency (50-60%)', '55'],
  ]) {
    assert.equal(await caption(key), line);
    assert.equal(await value(key), shown, key);
  }
  // A change of mode clamps values into the new bounds and keeps those inside.
  await choose(page, 'Binary Distillation System', 'Ethanol-Water System');
  await setInput(page, 'feed-flow', 30);
  await choose(page, 'Simulation Mode', 'Design Simulation');
  assert.equal(await caption('feed-flow'), 'Feed Flow Rate (40-1000 L/h)');
  assert.equal(await value('feed-flow'), '40');
  await choose(page, 'Simulation Mode', 'Lab Simulation');
  assert.equal(await caption('feed-flow'), 'Feed Flow Rate (15-100 L/h)');
  assert.equal(await value('feed-flow'), '40');
  // Typing a stage count moves the feed tray's bound at once.
  await page.locator('input[data-key="stages"]').fill('9');
  assert.equal(await caption('feed-tray'), 'Feed Tray (2-8)');
  await page.locator('input[data-key="stages"]').blur();

  // An intervention time beyond a shortened run: the core refuses it. The
  // panel opens from the keyboard: Return on the focused check button.
  await page.getByLabel('Intervention Options').focus();
  await page.keyboard.press('Enter');
  assert.ok(await page.getByLabel('Intervention Options').isChecked());
  await setInput(page, 'intervene-at', 500);
  await setInput(page, 'time', 5);
  await page.locator('button.run').click();
  const info = page.locator('.line.info');
  await page.waitForSelector('.line.info.refused');
  assert.match(await info.textContent(), /Intervention Time Outside the Run!\n Please Change /);
  assert.equal((await storedRuns(page)).length, 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('during a 50-stage design run a main-thread timer never waits longer than 100 ms; Stop ends a run part way', async (t) => {
  const page = await openPage({ clear: true });
  await choose(page, 'Simulation Mode', 'Design Simulation');
  await settle(page, { ...EVERYDAY, stages: 50, 'feed-tray': 25, time: 25 });

  // A 10 ms timer on the page's thread, its longest wait measured over the
  // whole run, the figures of the result included.
  await page.evaluate(() => {
    window.__gaps = { max: 0, last: performance.now(), ticks: 0, longest: 0 };
    // Tasks of 50 ms or more on the page's thread, to tell the page's own
    // work from a busy machine's scheduling when the timer waits long.
    new PerformanceObserver((list) => list.getEntries().forEach((e) => (window.__gaps.longest = Math.max(window.__gaps.longest, e.duration)))).observe({ type: 'longtask' });
    window.__timer = setInterval(() => {
      const now = performance.now();
      window.__gaps.max = Math.max(window.__gaps.max, now - window.__gaps.last);
      window.__gaps.last = now;
      window.__gaps.ticks++;
    }, 10);
  });
  const full = await runOnPage(page);
  await page.waitForTimeout(200);
  const gaps = await page.evaluate(() => { clearInterval(window.__timer); return window.__gaps; });
  t.diagnostic(`50 stages, 25 min: ${gaps.ticks} timer ticks, longest wait ${gaps.max.toFixed(1)} ms, longest task ${gaps.longest.toFixed(0)} ms`);
  assert.equal(full.stopReason, 'end');
  assert.equal(full.lastTime, 1500);
  assert.ok(gaps.ticks > 50, `the timer ran (${gaps.ticks} ticks)`);
  assert.ok(gaps.max < 100, `the longest wait of a main-thread timer was ${gaps.max.toFixed(1)} ms`);

  // The same run again, stopped part way: it is kept and shown with what it has.
  await page.locator('button.run').click();
  await page.waitForFunction(() => document.querySelector('progress').value > 0.1, null, { timeout: 120_000, polling: 200 });
  await page.getByRole('button', { name: 'Stop' }).click();
  await page.waitForFunction(() => Number(document.body.dataset.runs ?? 0) > 1 && !document.body.dataset.running, null, { timeout: 120_000, polling: 200 });
  const stopped = (await storedRuns(page)).at(-1);
  assert.equal(stopped.Ns, 50);
  assert.equal(stopped.stopReason, 'stopped by the user');
  assert.ok(stopped.lastTime > 0 && stopped.lastTime < 1500, `stopped at ${stopped.lastTime} s`);
  assert.match(await page.locator('.line.info').textContent(), new RegExp(`^Run #2  Simulation Time: ${Math.trunc(stopped.lastTime)}s`));
  await page.close();
});

test('without cross-origin isolation Stop ends the worker and the run is shown up to the time reached', async () => {
  const page = await openPage({ clear: true, isolated: false });
  assert.equal(await page.evaluate(() => crossOriginIsolated), false);
  await choose(page, 'Simulation Mode', 'Design Simulation');
  await settle(page, { ...EVERYDAY, stages: 50, 'feed-tray': 25, time: 25 });
  await page.locator('button.run').click();
  await page.waitForFunction(() => document.querySelector('progress').value > 0.1, null, { timeout: 120_000, polling: 200 });
  const reached = await page.evaluate(() => document.querySelector('progress').value * 1500);
  await page.getByRole('button', { name: 'Stop' }).click();
  await page.waitForFunction(() => Number(document.body.dataset.runs ?? 0) > 0 && !document.body.dataset.running, null, { timeout: 120_000, polling: 200 });
  const [run] = await storedRuns(page);
  assert.equal(run.runNumber, 1);
  assert.notEqual(run.stopReason, 'end');
  assert.ok(run.lastTime >= reached - 1 && run.lastTime < 1500, `stopped at ${run.lastTime} s, ${reached} s reached at the Stop`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a run the column cannot make shows why on yellow in place of its summary', async () => {
  const page = await openPage({ clear: true });
  // The highest power with a small feed: the reboiler boils more than reaches it.
  await settle(page, { ...EVERYDAY, 'feed-flow': 26, 'reboiler-power': 60, time: 1 });
  const run = await runOnPage(page);
  const nat = native([{ ...EVERYDAY, 'feed-flow': 26, 'reboiler-power': 60, time: 1 }]);
  assert.equal(run.stopReason, nat.runs[0].stop_reason);
  assert.equal(run.stopDetail.split(':')[1], nat.runs[0].stop_detail.split(':')[1], 'the same reason as the desktop gives');
  assert.match(run.stopDetail, /^Stopped at [\d.]+ s: the reboiler boils dry/);
  const info = page.locator('.line.info.refused');
  assert.equal(await info.textContent(), run.stopDetail);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a reload keeps the runs and shows the last one', async () => {
  const page = await openPage({ clear: true });
  await settle(page, EVERYDAY);
  await runOnPage(page);
  await setInput(page, 'reflux', 3.5);
  // The second run from the keyboard: Return on the focused run button.
  const before = (await storedRuns(page)).length;
  await page.locator('button.run').focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n && !document.body.dataset.running, before, { timeout: 120_000, polling: 200 });
  const kept = await storedRuns(page);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await storedRuns(page), kept);
  assert.equal(await page.locator('ol.runs li[data-id]').count(), 2);
  assert.match(await page.locator('.line.info').textContent(), /^Run #2  /);
  // The session goes on: the next run is number 3.
  const third = await runOnPage(page);
  assert.equal(third.runNumber, 3);
  await page.close();
});
