// The page in Debian's Chromium or Firefox ESR (driven by playwright-core,
// Firefox through WebDriver BiDi; no browser download), served from web/dist by the project's own static server, its
// runs compared with the native corvane-batch's computed here and now.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, firefox } from 'playwright-core';
import { startServer } from '../scripts/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, '..');
const dist = path.join(web, 'dist');
const batch = process.env.CORVANE_BATCH ?? path.join(web, '..', 'build', 'src', 'app', 'corvane-batch');
// CORVANE_BROWSER=firefox runs the same tests in Debian's Firefox ESR,
// driven through WebDriver BiDi.
const engine = process.env.CORVANE_BROWSER ?? 'chromium';
const inFirefox = engine === 'firefox';
const REL = 1e-4;

let server, plainServer, context, base, plainBase, tmp;
const firefoxPath = process.env.CORVANE_FIREFOX ?? '/usr/bin/firefox-esr';

before(async () => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no built page in ${dist}: run npm run build`);
  assert.ok(fs.existsSync(batch), `no native program at ${batch} (set CORVANE_BATCH)`);
  if (inFirefox) assert.ok(fs.existsSync(firefoxPath), `no Firefox at ${firefoxPath} (scripts/install-deps.sh installs firefox-esr; or set CORVANE_FIREFOX)`);
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-web-test-'));
  server = await startServer(dist, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  plainServer = await startServer(dist, 0, { isolated: false });
  plainBase = `http://127.0.0.1:${plainServer.address().port}/`;
  const common = { headless: true, acceptDownloads: true, viewport: { width: 1366, height: 768 } };
  context = inFirefox
    ? await firefox.launchPersistentContext(path.join(tmp, 'profile'), {
        ...common,
        channel: 'moz-firefox',
        executablePath: firefoxPath,
      })
    : await chromium.launchPersistentContext(path.join(tmp, 'profile'), {
        ...common,
        executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
      });
  if (inFirefox) await context.addInitScript(keepLinksInPage);
});

after(async () => {
  // A browser that died mid-test never answers its close: the test ends anyway.
  await Promise.race([context?.close().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 10_000).unref())]);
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

// A workbook as openpyxl reads it (tests/workbook/xlsx_tool.py): its sheets,
// the findings on its raw XML, and every cell by "sheet!A1" with its kind
// (n number, s text, b blank), bold, thin border and value.
const python = process.env.CORVANE_TEST_PYTHON ?? '/usr/bin/python3';
const xlsxTool = path.join(web, '..', 'tests', 'workbook', 'xlsx_tool.py');
function readWorkbook(file) {
  const unhex = (h) => Buffer.from(h, 'hex').toString('utf8');
  const book = { sheets: [], problems: [], cells: new Map() };
  for (const line of execFileSync(python, ['-B', xlsxTool, 'dump', file], { encoding: 'utf8' }).split('\n')) {
    const [what, ...f] = line.split('\t');
    if (what === 'problem') book.problems.push(unhex(f[0]));
    if (what === 'sheet') book.sheets.push(unhex(f[0]));
    if (what === 'cell') book.cells.set(`${unhex(f[0])}!${f[1]}`, { kind: f[2], bold: f[3], border: f[4], value: f[2] === 'n' ? Number(f[5]) : unhex(f[5]) });
  }
  return book;
}

// The 0-based column of a cell reference's letters ("AB7" -> 27).
const columnOf = (ref) => [...ref.match(/!([A-Z]+)/)[1]].reduce((n, ch) => n * 26 + ch.charCodeAt(0) - 64, 0) - 1;

// The reference of the cell right of `ref` ("Result!A18" -> "Result!B18").
function rightOf(ref) {
  const [, sheet, , row] = ref.match(/^(.*)!([A-Z]+)(\d+)$/);
  let letters = '';
  for (let n = columnOf(ref) + 2; n > 0; n = Math.floor((n - 1) / 26)) letters = String.fromCharCode(65 + ((n - 1) % 26)) + letters;
  return `${sheet}!${letters}${row}`;
}

// The page's workbook against the desktop's: the same sheets, the same cells
// at the same places with the same formats and texts, and the same numbers
// to the three decimals the tables round to (a value on a rounding edge may
// differ in its last decimal, as the module's run differs from the native
// one in the eighth digit). A run's "Runtime (s)" is its own computation time.
function compareWorkbooks(page, desk, what) {
  assert.deepEqual(page.sheets, desk.sheets, `${what}: sheets`);
  assert.deepEqual(page.problems, [], `${what}: the page's workbook as a spreadsheet program reads it`);
  assert.deepEqual(desk.problems, [], `${what}: the desktop's workbook`);
  assert.deepEqual([...page.cells.keys()].sort(), [...desk.cells.keys()].sort(), `${what}: the cells' places`);
  const runtimes = new Set([...desk.cells].filter(([, c]) => c.value === 'Runtime (s)').map(([ref]) => rightOf(ref)));
  for (const [ref, d] of desk.cells) {
    const p = page.cells.get(ref);
    assert.deepEqual([p.kind, p.bold, p.border], [d.kind, d.bold, d.border], `${what}: ${ref} kind, bold, border`);
    if (d.kind !== 'n') assert.equal(p.value, d.value, `${what}: ${ref}`);
    else if (runtimes.has(ref)) assert.ok(p.value >= 0, `${what}: ${ref} a computation time`);
    else assert.ok(Math.abs(p.value - d.value) <= 1.0000001e-3, `${what}: ${ref} page ${p.value}, desktop ${d.value}`);
  }
}

// The desktop's results workbook of a native session of `runs` (its files
// saved under a folder of its own): its path.
function nativeWorkbook(runs) {
  const dir = fs.mkdtempSync(path.join(tmp, 'native-files-'));
  const scenario = path.join(dir, 'scenario.json');
  fs.writeFileSync(scenario, JSON.stringify(runs));
  execFileSync(batch, ['--scenario', scenario, '--base', dir, '--quiet'], { stdio: 'pipe' });
  const books = fs.readdirSync(dir, { recursive: true }).filter((f) => f.endsWith('.xlsx'));
  assert.equal(books.length, 1, `one workbook saved natively: ${books}`);
  return path.join(dir, books[0]);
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
    // A clean start: no settings kept from an earlier test, no runs.
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30_000 });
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
                .map(({ id, report: p }) => ({ id, runNumber: p.run, mode: p.mode, tolerance: p.settings.tolerance, xD: p.xD, D: p.D, xB: p.xB, B: p.B, lastTime: p.t_last, stopReason: p.stop_reason, stopDetail: p.stop_detail, Ns: p.stages, intervention: p.intervention ? p.t_intervention_actual : null })),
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

// The files a click saves, [{ name, bytes }]. In Chromium the browser's
// downloads; in Firefox, whose WebDriver BiDi here reports no downloads, the
// file the page's download link hands over, read in the page.
async function savedFiles(page, click, count = 1) {
  if (!inFirefox) {
    const files = [];
    const heard = new Promise((resolve) => {
      const on = async (d) => {
        files.push({ name: d.suggestedFilename(), bytes: fs.readFileSync(await d.path()) });
        if (files.length === count) { page.off('download', on); resolve(); }
      };
      page.on('download', on);
    });
    await click();
    await heard;
    return files;
  }
  await page.evaluate(() => (window.__saved = []));
  await click();
  await page.waitForFunction((n) => window.__saved.length >= n, count, { timeout: 30_000 });
  const files = await page.evaluate(() => Promise.all(window.__saved));
  return files.map(({ name, b64 }) => ({ name, bytes: Buffer.from(b64, 'base64') }));
}

// Firefox: each download link's file kept in the page (as base64) instead of downloaded.
function keepLinksInPage() {
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (!this.download || !window.__saved) return click.call(this);
    window.__saved.push(
      fetch(this.href)
        .then((r) => r.arrayBuffer())
        .then((b) => ({ name: this.download, b64: btoa(Array.from(new Uint8Array(b), (c) => String.fromCharCode(c)).join('')) })),
    );
  };
}

// The stage colours the page shows (its stage buttons), as [r, g, b].
async function stageColours(page) {
  return page.locator('.figure:not([hidden]) .chip').evaluateAll((chips) =>
    chips.map((c) => {
      const probe = document.createElement('span');
      probe.style.color = c.style.getPropertyValue('--c');
      document.body.append(probe);
      const rgb = getComputedStyle(probe).color.match(/\d+/g).slice(0, 3).map(Number);
      probe.remove();
      return rgb;
    }),
  );
}

const hex = ([r, g, b]) => '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('');

// Every curve of a saved SVG has a colour, the stages' colours all appear.
function assertSvgCurves(text, colours, count, what) {
  const strokes = [...text.matchAll(/<polyline [^>]*stroke="([^"]*)"/g)].map((m) => m[1].toLowerCase());
  assert.equal(strokes.length, count, what);
  const wanted = colours.map(hex);
  for (const s of strokes) assert.ok(wanted.includes(s), `a curve's stroke ${s.slice(0, 40)} is one of the stage colours`);
  for (const c of wanted) assert.ok(strokes.includes(c), `stage colour ${c} drawn`);
}

// The curves of a saved PNG drawn: pixels of every stage's colour.
async function assertPngCurves(page, bytes, colours, what) {
  assert.deepEqual([...bytes.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47], `${what} is a PNG`);
  const counts = await page.evaluate(async ({ b64, colours }) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const img = await createImageBitmap(blob);
    const c = new OffscreenCanvas(img.width, img.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, img.width, img.height).data;
    const n = colours.map(() => 0);
    for (let i = 0; i < d.length; i += 4)
      colours.forEach(([r, g, b], k) => {
        if (Math.abs(d[i] - r) + Math.abs(d[i + 1] - g) + Math.abs(d[i + 2] - b) < 24) n[k]++;
      });
    return n;
  }, { b64: bytes.toString('base64'), colours });
  counts.forEach((n, k) => assert.ok(n > 100, `${what}: ${n} pixels of stage ${k + 1}'s colour ${hex(colours[k])}`));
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

  const [download] = await savedFiles(page, () => page.locator('ol.runs li').last().getByRole('button', { name: 'Series CSV' }).click());
  // The desktop's own name for the run's series file.
  assert.equal(download.name, `Varn_Distillation_${await page.locator('input[data-key="name"]').inputValue()}_Run1_Startup_Series.csv`);
  const csv = parseCsv(download.bytes.toString('utf8'));
  const want = parseCsv(nat.csv);
  assert.equal(csv.header, want.header);
  assert.equal(csv.rows.length, want.rows.length);
  csv.rows.forEach((row, i) => {
    assert.equal(row.length, want.rows[i].length, `row ${i}`);
    row.forEach((v, j) => close(v, want.rows[i][j], `row ${i} column ${j}`));
  });

  // The shown figure saved as SVG and as PNG: its curves in the stages' colours.
  const colours = await stageColours(page);
  assert.equal(colours.length, 7);
  const tools = page.locator('.figure:not([hidden]) .stage-legend');
  const [svg] = await savedFiles(page, () => tools.getByRole('button', { name: 'Save SVG' }).click());
  assert.match(svg.name, /^Varn_Distillation_Data_Run1_Startup_Flows_Compositions_Holdups\.svg$/);
  const svgText = svg.bytes.toString('utf8');
  assert.match(svgText, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assertSvgCurves(svgText, colours, 2 * 7 + 2 * 7 + 6, 'L, V, x, y of 7 stages and 6 holdups');
  assert.match(svgText, /EtOH Molar Composition vs\. Time/);
  const [png] = await savedFiles(page, () => tools.getByRole('button', { name: 'Save PNG' }).click());
  await assertPngCurves(page, png.bytes, colours, 'Save PNG');
  // The runs list's "Figures PNG": both time figures and the diagram.
  const saved = await savedFiles(page, () => page.locator('ol.runs li').last().getByRole('button', { name: 'Figures PNG' }).click(), 3);
  assert.deepEqual(saved.map((f) => f.name.replace(/^Varn_Distillation_Data_Run1_Startup_/, '')), ['Flows_Compositions_Holdups.png', 'Heights_Pressures_Temperatures.png', 'McCabe_Thiele.png']);
  for (const f of saved.slice(0, 2)) await assertPngCurves(page, f.bytes, colours, f.name);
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
  // (The options read in the page: Firefox ESR closes a page whose options
  // inside a closed <details> were read through WebDriver BiDi's locator.)
  assert.deepEqual(await select.evaluate((e) => [...e.options].map((o) => o.textContent)), ['Precise', 'As specified']);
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
  // The options read in the page: a locator on an <option> closes Firefox's page.
  const modeTitles = await modes.evaluate((e) => [...e.options].map((o) => [o.value, o.title]));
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

test('bad input is named with its range and corrected', async () => {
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

  // The panel opens from the keyboard: Return on the focused check button.
  await page.getByLabel('Intervention Options').focus();
  await page.keyboard.press('Enter');
  assert.ok(await page.getByLabel('Intervention Options').isChecked());
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('bounds that follow another input follow the value in force, also after a correction', async () => {
  const page = await openPage({ clear: true });
  const caption = (key) => page.locator(`.field[data-key="${key}"] label`).textContent();
  const value = (key) => page.locator(`input[data-key="${key}"]`).inputValue();
  const error = (key) => page.locator(`.field[data-key="${key}"] .error`).textContent();
  // The simulated time's caption shows its bounds, as every other input's does.
  assert.equal(await caption('time'), 'Simulation Time (1-25 min)');
  // The feed tray on the stage count: each step [entry, text, stage count, feed tray caption, feed tray].
  for (const [key, text, stages, trayCaption, tray] of [
    ['stages', '10', '10', 'Feed Tray (2-9)', '3'],
    ['feed-tray', '9', '10', 'Feed Tray (2-9)', '9'],
    ['stages', 'abc', '7', 'Feed Tray (2-6)', '6'],
    ['stages', '10', '10', 'Feed Tray (2-9)', '6'],
    ['stages', '3', '5', 'Feed Tray (2-4)', '4'],
  ]) {
    await setInput(page, key, text);
    assert.equal(await value('stages'), stages, `${key} ${text}: stages`);
    assert.equal(await caption('feed-tray'), trayCaption, `${key} ${text}: the feed tray's caption`);
    assert.equal(await value('feed-tray'), tray, `${key} ${text}: the feed tray`);
  }
  await page.locator('input[data-key="feed-tray"]').fill('6');
  assert.equal(await error('feed-tray'), 'Range: 2-4');
  await page.locator('input[data-key="feed-tray"]').blur();

  // The intervention time on the simulated time: clamped into a shorter run,
  // the time asked for given back by a longer one.
  await page.getByLabel('Intervention Options').check();
  for (const [key, text, captionLine, at] of [
    ['intervene-at', '550', 'Intervene at Time (s) (10-600.0)', '550'],
    ['time', '5', 'Intervene at Time (s) (10-300.0)', '300.0'],
    ['time', '10', 'Intervene at Time (s) (10-600.0)', '550'],
    ['time', '0.5', 'Intervene at Time (s) (10-60.0)', '60.0'],
    ['time', 'abc', 'Intervene at Time (s) (10-600.0)', '550'],
  ]) {
    await setInput(page, key, text);
    assert.equal(await caption('intervene-at'), captionLine, `${key} ${text}: the intervention time's caption`);
    assert.equal(await value('intervene-at'), at, `${key} ${text}: the intervention time`);
  }
  await setInput(page, 'time', '5');
  await page.locator('input[data-key="intervene-at"]').fill('550');
  assert.equal(await error('intervene-at'), 'Range: 10-300.0');
  await page.locator('input[data-key="intervene-at"]').blur();
  // The run uses what the page shows.
  const run = await runOnPage(page);
  assert.equal(run.Ns, 5);
  assert.equal(run.intervention, 300);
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

  // The same run again, stopped early (so that the Stop lands within the run
  // on a busy machine too): it is kept and shown with what it has.
  await page.locator('button.run').click();
  await page.waitForFunction(() => document.querySelector('progress').value > 0.05, null, { timeout: 120_000, polling: 20 });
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
  await page.waitForFunction(() => document.querySelector('progress').value > 0.05, null, { timeout: 120_000, polling: 20 });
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

test('two tabs of one profile share one session: one run counter, each other\'s runs listed, one Clear', async () => {
  const a = await openPage({ clear: true });
  const b = await openPage();
  const listed = (page) => page.locator('ol.runs li[data-id] .run-title').allTextContents();
  const numbers = async (page) => (await listed(page)).map((t) => Number(t.match(/^Run #(\d+)/)[1]));
  const waitListed = (page, n) => page.waitForFunction((n) => document.querySelectorAll('ol.runs li[data-id]').length === n, n, { timeout: 30_000 });
  for (const page of [a, b]) await settle(page, { ...EVERYDAY, time: 2 });

  await runOnPage(a);
  await waitListed(b, 1);
  assert.deepEqual(await numbers(b), [1], 'the other tab lists the run');
  const second = await runOnPage(b);
  assert.equal(second.runNumber, 2, 'the counter goes on across tabs');
  await waitListed(a, 2);

  // Both tabs start a run at once: the runs are made one after the other.
  await Promise.all([a.locator('button.run').click(), b.locator('button.run').click()]);
  await Promise.all([waitListed(a, 4), waitListed(b, 4)]);
  await Promise.all([a, b].map((p) => p.waitForFunction(() => !document.body.dataset.running)));
  assert.deepEqual(await numbers(a), [1, 2, 3, 4]);
  assert.deepEqual(await numbers(b), [1, 2, 3, 4]);

  // A Transient run in one tab continues the other tab's last run.
  await setInput(a, 'reflux', 3.5);
  await runOnPage(a);
  await waitListed(b, 5);
  await choose(b, 'Operation Mode', 'Transient');
  const transient = await runOnPage(b);
  assert.equal(transient.runNumber, 6);
  assert.equal(transient.mode, 'Transient');
  const nat = native([{ ...EVERYDAY, time: 2, reflux: 3.5 }, { ...EVERYDAY, time: 2, mode: 'transient' }]);
  compareProducts(transient, nat.runs[1], 'transient after the other tab\'s run');

  await b.reload();
  await b.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await numbers(b), [1, 2, 3, 4, 5, 6], 'each run once after a reload');

  // "Clear runs" in one tab empties every tab's list; the next run is #1.
  await a.getByRole('button', { name: 'Clear runs' }).click();
  await waitListed(b, 0);
  await choose(b, 'Operation Mode', 'Startup');
  assert.equal((await runOnPage(b)).runNumber, 1);
  await waitListed(a, 1);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await a.close();
  await b.close();
});

test('a reload keeps the inputs, the open intervention panel and the figure shown', async () => {
  const page = await openPage({ clear: true });
  await choose(page, 'Simulation Mode', 'Design Simulation');
  const settings = { stages: 30, 'feed-tray': 20, reflux: 3.3, time: 2 };
  await settle(page, settings);
  await setInput(page, 'name', 'Class_A');
  await page.getByLabel('Intervention Options').check();
  await setInput(page, 'intervene-at', 100);
  await setInput(page, 'after-reflux', 2);
  await runOnPage(page);
  await page.getByRole('tab', { name: 'Heights, pressures, temperatures' }).click();
  await choose(page, 'Operation Mode', 'Transient');
  const entries = () => page.locator('.settings input[type=text]').evaluateAll((es) => Object.fromEntries(es.map((e) => [e.dataset.key, e.value])));
  const before = await entries();
  assert.equal(before['after-reflux'], '2');

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await entries(), before);
  assert.equal(await page.getByLabel('Simulation Mode', { exact: true }).inputValue(), 'Design Simulation');
  assert.equal(await page.getByLabel('Operation Mode', { exact: true }).inputValue(), 'Transient');
  assert.ok(await page.locator('input[data-key="stages"]').isDisabled(), 'the Transient run\'s stage count is locked');
  assert.ok(await page.getByLabel('Intervention Options').isChecked());
  assert.equal(await page.locator('.field[data-key="feed-tray"] label').textContent(), 'Feed Tray (2-29)');
  assert.equal(await page.getByRole('tab', { selected: true }).textContent(), 'Heights, pressures, temperatures');
  // The next run is made with what the page shows.
  const next = await runOnPage(page);
  assert.equal(next.mode, 'Transient');
  assert.equal(next.Ns, 30);
  assert.equal(next.intervention, 100);
  // The choices are kept by their keys; settings an older page kept by their texts (and its "simMode") come back the same.
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('corvane-page-settings')));
  assert.deepEqual([kept.system, kept['sim-mode'], kept.mode], ['ethanol-water', 'design', 'transient']);
  const { 'sim-mode': _key, ...rest } = kept;
  await page.evaluate((older) => localStorage.setItem('corvane-page-settings', JSON.stringify(older)),
    { ...rest, system: 'Ethanol-Water System', simMode: 'Design Simulation', mode: 'Transient' });
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await entries(), before);
  assert.equal(await page.getByLabel('Simulation Mode', { exact: true }).inputValue(), 'Design Simulation');
  assert.equal(await page.getByLabel('Operation Mode', { exact: true }).inputValue(), 'Transient');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the keyboard: Return runs from an entry, the focus comes back to Run, arrow keys move between the figures', async () => {
  const page = await openPage({ clear: true });
  await settle(page, { ...EVERYDAY, time: 1 });
  // With the intervention panel open, Run is on the screen without scrolling.
  await page.getByLabel('Intervention Options').check();
  const seen = await page.locator('button.run').evaluate((b) => {
    const r = b.getBoundingClientRect();
    return r.bottom <= innerHeight && document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b;
  });
  assert.ok(seen, 'Run is on the screen at 1366x768 with the panel open');
  await page.getByLabel('Intervention Options').uncheck();

  const runs = () => page.evaluate(() => Number(document.body.dataset.runs));
  const ran = (n) => page.waitForFunction((n) => Number(document.body.dataset.runs) === n && !document.body.dataset.running, n, { timeout: 60_000 });
  await page.locator('input[data-key="reflux"]').fill('3.1');
  await page.keyboard.press('Enter');
  await ran(1);
  assert.equal((await storedRuns(page))[0].runNumber, 1);
  assert.equal(await page.evaluate(() => document.activeElement?.className), 'run', 'the focus is back on Run');
  await page.keyboard.press('Space');
  await ran(2);
  await page.getByLabel('Operation Mode', { exact: true }).focus();
  await page.keyboard.press('Enter');
  await ran(3);
  assert.equal(await runs(), 3);

  const selected = () => page.getByRole('tab', { selected: true }).textContent();
  const focused = () => page.evaluate(() => document.activeElement?.textContent);
  await page.getByRole('tab', { name: 'Flows, compositions, holdups' }).focus();
  for (const [key, tab] of [
    ['ArrowRight', 'Heights, pressures, temperatures'],
    ['ArrowRight', 'McCabe-Thiele'],
    ['ArrowRight', 'Step test'],
    ['ArrowRight', 'Flows, compositions, holdups'],
    ['ArrowLeft', 'Step test'],
    ['ArrowLeft', 'McCabe-Thiele'],
    ['Home', 'Flows, compositions, holdups'],
    ['End', 'Step test'],
    ['ArrowLeft', 'McCabe-Thiele'],
  ]) {
    await page.keyboard.press(key);
    assert.equal(await selected(), tab, key);
    assert.equal(await focused(), tab, `${key}: the focus follows`);
  }
  assert.ok(await page.locator('.mccabe').isVisible());
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a settings link carries every setting to a fresh page, checked as typed values, and runs on open', async () => {
  const page = await openPage({ clear: true });
  await choose(page, 'Binary Distillation System', 'Methanol-Isopropanol System');
  await choose(page, 'Simulation Mode', 'Design Simulation');
  await settle(page, { stages: 12, 'feed-tray': 8, 'feed-flow': 120, zf: 0.5, 'feed-temp': 30, reflux: 2.2, 'reboiler-power': 30, 'reboiler-eff': 58, time: 3 });
  await chooseTolerance(page, 'precise');
  await setInput(page, 'name', 'Lab_3');
  await page.getByLabel('Intervention Options').check();
  for (const [key, v] of Object.entries({ 'after-feed-flow': 150, 'after-zf': 0.4, 'after-feed-temp': 35, 'after-reboiler-power': 28, 'after-reflux': 3, 'after-reboiler-eff': 52, 'intervene-at': 90 })) await setInput(page, key, v);
  const state = (p) =>
    p.evaluate(() => ({
      entries: Object.fromEntries([...document.querySelectorAll('.settings .field input')].map((e) => [e.dataset.key, e.value])),
      lists: [...document.querySelectorAll('.settings select')].map((e) => e.value),
      intervention: document.querySelector('.check input').checked,
    }));
  const want = await state(page);
  assert.equal(want.entries['after-reflux'], '3');
  await page.getByRole('button', { name: 'Copy link' }).click();
  const link = await page.locator('input.share-link').inputValue();
  // The link's entries are the run keys of a settings file and of corvane-batch --scenario, the choices by their
  // keys: those of the settings file the window opens and saves unchanged (tests/settings/, test_window).
  const linkKeys = Object.fromEntries(new URLSearchParams(new URL(link).hash.slice(1)));
  const [file] = JSON.parse(fs.readFileSync(path.join(web, '..', 'tests', 'settings', 'every_setting.json'), 'utf8'));
  assert.deepEqual(linkKeys, Object.fromEntries(Object.entries(file).map(([k, v]) => [k, String(v)])));
  await page.close();

  // Opened where nothing is kept: the same settings.
  const fresh = async (address) => {
    const p = await context.newPage();
    await p.goto(base);
    await p.evaluate(() => localStorage.clear());
    await p.goto('about:blank');
    await p.goto(address);
    await p.waitForSelector('body[data-ready="true"]');
    p.errors = [];
    p.on('pageerror', (e) => p.errors.push(String(e)));
    return p;
  };
  const opened = await fresh(link);
  assert.deepEqual(await state(opened), want);
  assert.equal(new URL(opened.url()).hash, '', 'the settings leave the address once filled');
  await opened.close();

  // Values beyond the bounds are corrected with the messages of typed values, and such a link does not run.
  const bad = new URL(link);
  const p = new URLSearchParams(bad.hash.slice(1));
  p.set('feed-flow', '5000');
  p.set('stages', 'abc');
  p.set('name', 'a b');
  p.set('run', '1');
  bad.hash = p.toString();
  const corrected = await fresh(bad.href);
  const got = await state(corrected);
  assert.equal(got.entries['feed-flow'], '1000');
  assert.equal(got.entries.stages, '7');
  assert.equal(got.entries.name, 'Data');
  assert.equal(await corrected.locator('.line.info').textContent(),
    "The link's settings were corrected:\nNumber of Stages (5-50): Invalid Number\nFeed Flow Rate (40-1000 L/h): Range: 40-1000\nFeed Tray (2-6): Range: 2-6\nEnter Simulation File Name: Use only (A-Z), (0-9), (-), (_)");
  await corrected.waitForTimeout(300);
  assert.equal(await corrected.evaluate(() => document.body.dataset.runs), '0');
  await corrected.close();

  // "Run on open": the run is made as the page opens.
  const runs = new URL(link);
  runs.hash = `${runs.hash.slice(1)}&run=1`;
  const ran = await fresh(runs.href);
  await ran.waitForFunction(() => Number(document.body.dataset.runs) === 1 && !document.body.dataset.running, null, { timeout: 60_000 });
  const [run] = await storedRuns(ran);
  assert.equal(run.Ns, 12);
  assert.equal(run.intervention, 90);
  assert.deepEqual(ran.errors, []);
  await ran.close();
  // The same keys as the batch program's scenario: the same run.
  const { runs: [batchRun] } = native([linkKeys]);
  assert.equal(batchRun.system, 'Methanol-Isopropanol System');
  assert.equal(batchRun.sim_mode, 'Design Simulation');
  assert.equal(batchRun.stages, 12);
  assert.equal(batchRun.t_intervention, 90);
  for (const q of ['xD', 'D', 'xB', 'B', 'lastTime']) close(run[q], q === 'lastTime' ? batchRun.t_last : batchRun[q], q);

  // A link written before the choices had keys (the modes by their texts, the panel by "intervention=1") opens the same settings.
  const old = new URLSearchParams();
  for (const [k, v] of Object.entries(linkKeys)) if (k !== 'sim-mode') old.set(k, v);
  old.set('sim', 'Design Simulation');
  old.set('mode', 'Startup');
  old.set('intervention', '1');
  const oldLink = new URL(link);
  oldLink.hash = old.toString();
  const openedOld = await fresh(oldLink.href);
  assert.deepEqual(await state(openedOld), want);
  await openedOld.close();
});

test('after a first visit the page opens and runs offline; a new version says so and waits for the run', async () => {
  // The page on a server of its own, taken down and brought back at the same address.
  const root = fs.mkdtempSync(path.join(tmp, 'site-'));
  fs.cpSync(dist, root, { recursive: true });
  let site = await startServer(root, 0);
  const port = site.address().port;
  const down = () => new Promise((resolve) => { site.close(resolve); site.closeAllConnections(); });
  const page = await context.newPage();
  try {
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForSelector('body[data-ready="true"][data-offline-ready="true"]', { timeout: 30_000 });

    await down();
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30_000 });
    assert.equal(await page.evaluate(() => crossOriginIsolated), true, 'isolated from the kept responses too');
    await settle(page, { ...EVERYDAY, time: 1 });
    const offline = await runOnPage(page);
    assert.equal(offline.stopReason, 'end');
    assert.equal(offline.lastTime, 60);

    assert.ok(await page.locator('.update').isHidden(), 'no new version announced yet');
    // Another version on the server: the page says so, and the new version
    // is taken only by Reload, which waits while a run computes.
    fs.appendFileSync(path.join(root, 'sw.js'), '\n// another version\n');
    site = await startServer(root, port);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForSelector('body[data-update-ready="true"]', { timeout: 30_000 });
    const banner = page.locator('.update');
    assert.ok(await banner.isVisible());
    assert.equal(await banner.locator('span').textContent(), 'A new version of the page is ready.');
    const reload = banner.getByRole('button', { name: 'Reload' });
    await choose(page, 'Simulation Mode', 'Design Simulation');
    await settle(page, { stages: 50, 'feed-tray': 25, time: 25 });
    await page.locator('button.run').click();
    assert.ok(await reload.isDisabled(), 'no reload during a run');
    await reload.click({ force: true });
    await page.waitForFunction(() => Number(document.body.dataset.runs) === 2 && !document.body.dataset.running, null, { timeout: 120_000 });
    assert.equal((await storedRuns(page)).at(-1).lastTime, 1500, 'the run went to its end');
    assert.equal(await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => Boolean(r.waiting))), true, 'the new version still waits');
    assert.ok(await reload.isEnabled());
    await reload.click();
    await page.waitForFunction(() => document.body.dataset.ready === 'true' && !document.body.dataset.updateReady, null, { timeout: 30_000 });
    assert.equal(await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => Boolean(r.waiting))), false, 'the new version in use');
    assert.equal(await page.locator('ol.runs li[data-id]').count(), 2);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
    await down();
  }
});

test('one run deleted from every tab; the storage used shown; a kept run\'s series read when it is shown', async () => {
  const a = await openPage({ clear: true });
  await settle(a, { ...EVERYDAY, time: 1 });
  for (let i = 0; i < 3; i++) await runOnPage(a);
  const b = await openPage();
  const numbers = async (page) => (await page.locator('ol.runs li[data-id] .run-title').allTextContents()).map((t) => Number(t.match(/^Run #(\d+)/)[1]));
  assert.deepEqual(await numbers(b), [1, 2, 3]);
  assert.match(await b.locator('.storage').textContent(), /^Stored: \d+\.\d MB$/);

  // The list is read without the series: they are kept apart and read for the run shown.
  const kept = await b.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('corvane');
    open.onsuccess = () => {
      const tx = open.result.transaction(['runs', 'series']);
      const runs = tx.objectStore('runs').getAll();
      const series = tx.objectStore('series').getAll();
      tx.oncomplete = () => resolve({ listed: runs.result.map((r) => r.report.series.length), apart: series.result.map((s) => s.series.length) });
    };
  }));
  assert.deepEqual(kept.listed, [0, 0, 0]);
  assert.equal(kept.apart.length, 3);
  await b.getByRole('button', { name: 'Show run #1' }).click();
  await b.waitForFunction(() => document.querySelector('ol.runs li.shown .run-title')?.textContent.startsWith('Run #1 '));
  await b.waitForTimeout(200);
  await assertFigureDrawn(b, 'a kept run shown after a reload');
  const [csv] = await savedFiles(b, () => b.getByRole('button', { name: 'Series CSV of run #2' }).click());
  assert.equal(parseCsv(csv.bytes.toString('utf8')).rows.length, 61, 'the series file of a run not shown');

  // Deleting run #2 in one tab takes it out of both lists; the session goes on.
  await a.getByRole('button', { name: 'Delete run #2' }).click();
  await b.waitForFunction(() => document.querySelectorAll('ol.runs li[data-id]').length === 2);
  assert.deepEqual(await numbers(a), [1, 3]);
  assert.deepEqual(await numbers(b), [1, 3]);
  assert.deepEqual((await storedRuns(b)).map((r) => r.runNumber), [1, 3]);
  await b.getByRole('button', { name: 'Delete run #3' }).click();
  await a.waitForFunction(() => document.querySelectorAll('ol.runs li[data-id]').length === 1);
  assert.equal((await runOnPage(a)).runNumber, 4, 'the counter goes on past deleted runs');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await a.close();
  await b.close();
});

test('"Download workbook" writes the session\'s runs as the desktop\'s workbook: the same sheet, blocks, cells, texts and formats', async () => {
  const page = await openPage({ clear: true });
  const button = page.getByRole('button', { name: 'Download workbook' });
  assert.ok(await button.isDisabled(), 'nothing to write before a run');
  // Three runs of one session: a plain run, a Transient run continuing it
  // with an intervention (a block with two setting columns and the first
  // phase's tables), and a taller column (its tables further down).
  const S = { ...EVERYDAY, time: 2, tolerance: 'precise' };
  await settle(page, S);
  await runOnPage(page);
  await choose(page, 'Operation Mode', 'Transient');
  await page.getByLabel('Intervention Options').check();
  await settle(page, { time: 1 });
  await setInput(page, 'intervene-at', 30);
  await setInput(page, 'after-reflux', 4);
  await runOnPage(page);
  await page.getByLabel('Intervention Options').uncheck();
  await choose(page, 'Operation Mode', 'Startup');
  await settle(page, { stages: 9, 'feed-tray': 4, time: 1 });
  await runOnPage(page);
  const desk = nativeWorkbook([
    S,
    { ...S, time: 1, mode: 'transient', 'intervene-at': 30, 'after-reflux': 4 },
    { ...S, stages: 9, 'feed-tray': 4, time: 1 },
  ]);
  const saveFrom = async (p) => {
    const [book] = await savedFiles(p, () => p.getByRole('button', { name: 'Download workbook' }).click());
    const file = path.join(tmp, `page-${Date.now()}-${book.name}`);
    fs.writeFileSync(file, book.bytes);
    return { name: book.name, book: readWorkbook(file) };
  };
  const saved = await saveFrom(page);
  assert.equal(saved.name, path.basename(desk), 'the desktop\'s name of the workbook');
  const want = readWorkbook(desk);
  assert.deepEqual(want.sheets, ['Result']);
  assert.ok(want.cells.get('Result!AD1')?.value === 'x (EtOH)' && want.cells.get('Result!O15')?.value === 'Intervention', 'the desktop\'s three blocks');
  compareWorkbooks(saved.book, want, 'three runs');

  // A run deleted is left out; the others keep their places. Another tab of
  // the session writes the same workbook.
  await page.getByRole('button', { name: 'Delete run #2' }).click();
  await page.waitForFunction(() => document.querySelectorAll('ol.runs li[data-id]').length === 2);
  const other = await openPage();
  const withoutSecond = { ...want, cells: new Map([...want.cells].filter(([ref]) => columnOf(ref) < 14 || columnOf(ref) >= 28)) };
  for (const p of [page, other]) compareWorkbooks((await saveFrom(p)).book, withoutSecond, 'run #2 deleted');
  assert.deepEqual([...page.errors, ...other.errors], []);
  await other.close();
  await page.close();
});

test('stage buttons readable on their colours; on a phone touch-sized buttons and 16 px entries', async () => {
  const page = await openPage({ clear: true });
  await settle(page, { ...EVERYDAY, time: 1 });
  await runOnPage(page);
  const contrasts = await page.locator('.figure:not([hidden]) .chip').evaluateAll((chips) => {
    const lum = (c) => {
      const [r, g, b] = c.match(/\d+/g).slice(0, 3).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    return chips.map((c) => {
      const s = getComputedStyle(c);
      const [l1, l2] = [lum(s.color), lum(s.backgroundColor)].sort((x, y) => y - x);
      return (l1 + 0.05) / (l2 + 0.05);
    });
  });
  assert.equal(contrasts.length, 7);
  contrasts.forEach((c, i) => assert.ok(c >= 4.5, `stage ${i + 1}: contrast ${c.toFixed(2)}:1`));
  await page.setViewportSize({ width: 390, height: 844 });
  const chip = await page.locator('.figure:not([hidden]) .chip').first().boundingBox();
  assert.ok(chip.width >= 32 && chip.height >= 32, `a stage button of ${chip.width}x${chip.height} px`);
  assert.equal(await page.locator('input[data-key="reflux"]').evaluate((e) => getComputedStyle(e).fontSize), '16px');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.close();
});

test('runs kept whole by an earlier page are split on opening, listed, shown and continued', async () => {
  const page = await openPage({ clear: true });
  await settle(page, { ...EVERYDAY, time: 1 });
  await runOnPage(page);
  // On a file of the page's origin without the page: the store rewritten as
  // the earlier page kept it (one store, each run whole with its session).
  await page.goto(`${base}corvane_icon.svg`);
  const whole = await page.evaluate(async () => {
    const req = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
    const db = await req(indexedDB.open('corvane'));
    const tx = db.transaction(['runs', 'series']);
    const [runs, series] = await Promise.all([req(tx.objectStore('runs').getAll()), req(tx.objectStore('series').getAll())]);
    db.close();
    await req(indexedDB.deleteDatabase('corvane'));
    const open = indexedDB.open('corvane', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('runs', { keyPath: 'id' });
    const old = await req(open);
    const w = old.transaction('runs', 'readwrite');
    for (const run of runs) {
      const s = series.find((x) => x.id === run.id);
      delete run.seriesKept;
      // The earlier page kept no workbook block either.
      delete run.report.workbook;
      w.objectStore('runs').put({ ...run, report: { ...run.report, t: s.t, series: s.series }, replayRows: s.replayRows });
    }
    await new Promise((resolve) => (w.oncomplete = resolve));
    old.close();
    return runs.length;
  });
  assert.equal(whole, 1);
  await page.goto(base);
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.locator('ol.runs li[data-id]').count(), 1);
  await assertFigureDrawn(page, 'a run kept whole, shown');
  // Its workbook cannot be written, and the page says why.
  await page.getByRole('button', { name: 'Download workbook' }).click();
  assert.match(await page.locator('.line.info').textContent(), /^No run of this session has a workbook block: the runs were kept by an earlier version of the page\.$/);
  assert.equal((await runOnPage(page)).runNumber, 2, 'the session it left goes on');
  // The workbook then holds the new run's block alone, and says which run it leaves out.
  const [book] = await savedFiles(page, () => page.getByRole('button', { name: 'Download workbook' }).click());
  const file = path.join(tmp, `earlier-${book.name}`);
  fs.writeFileSync(file, book.bytes);
  const columns = [...readWorkbook(file).cells.keys()].map(columnOf);
  assert.ok(columns.length > 100 && columns.every((c) => c >= 14 && c < 28), 'run #2\'s block alone');
  assert.match(await page.locator('.line.info').textContent(), /^The workbook leaves out run #1: kept by an earlier version of the page/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('runs and the session kept under the module\'s former names are renamed once, listed, shown and continued', async () => {
  const page = await openPage({ clear: true });
  await settle(page, { ...EVERYDAY, time: 1 });
  await page.getByLabel('Intervention Options').check();
  await setInput(page, 'intervene-at', 30);
  await setInput(page, 'after-reflux', 3);
  await runOnPage(page);
  const listed = await page.locator('ol.runs li[data-id]').first().textContent();
  const [before] = await storedRuns(page);
  // On a file of the page's origin without the page: the store rewritten as
  // the page kept it before its reports took the run codec's names (store version 2).
  await page.goto(`${base}corvane_icon.svg`);
  await page.evaluate(async () => {
    const req = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
    const db = await req(indexedDB.open('corvane'));
    const tx = db.transaction(['runs', 'series', 'session']);
    const [runs, series, session] = await Promise.all([req(tx.objectStore('runs').getAll()), req(tx.objectStore('series').getAll()),
      req(tx.objectStore('session').get('current'))]);
    db.close();
    await req(indexedDB.deleteDatabase('corvane'));
    // The former names: settings as the module's fields, the report's members in camelCase.
    const formerSettings = (s) => ({ name: s.name, tolerance: s.tolerance, feedFlow: s['feed-flow'], zF: s.zf, feedTemp: s['feed-temp'],
      feedTray: s['feed-tray'], reboilerPower: s['reboiler-power'], reflux: s.reflux, reboilerEff: s['reboiler-eff'], stages: s.stages, time: s.time });
    const formerSession = (s) => ({ runCounter: s.run_counter, warnings: s.warnings, steadyProfile: { Ns: s.steady_profile.stages, values: s.steady_profile.values },
      lastRun: { ...formerSettings(s.last_run), system: 'Ethanol-Water System', simMode: 'Lab Simulation', mode: 'Startup' } });
    const former = (r) => {
      const { after_intervention: afterIntervention, ideal_stages: idealStages, ...lines } = r.mccabe_thiele;
      const st = r.settings;
      return {
        refused: false, runNumber: r.run, settings: { ...formerSettings(st), system: r.system, simMode: r.sim_mode, mode: r.mode },
        intervention: r.intervention && { at: st['intervene-at'], feedFlow: st['after-feed-flow'], zF: st['after-zf'], feedTemp: st['after-feed-temp'],
          reflux: st['after-reflux'], reboilerPower: st['after-reboiler-power'], reboilerEff: st['after-reboiler-eff'], t2: r.t_intervention_actual,
          phase1LastRow: r.intervention.phase1_last_row, phase1StopReason: r.intervention.phase1_stop_reason },
        interventionLine: r.intervention_line, xD: r.xD, D: r.D, xB: r.xB, B: r.B, F: r.F, TFs: r.TFs, lastTime: r.t_last,
        stopReason: r.stop_reason, stopDetail: r.stop_detail, limitPassed: null,
        warnings: { first: r.warning === 'Yes', second: r.warning_2 === 'Yes', lines: r.warning_lines }, summary: r.info,
        evaluations: r.rhs_evaluations, runtime: r.runtime_s, t: r.t, Ns: r.stages, series: r.series,
        mccabeThiele: { ...lines, afterIntervention, idealStages }, diagramTexts: r.diagram_texts, replayTexts: [], tablesText: r.tables_text,
      };
    };
    const open = indexedDB.open('corvane', 2);
    open.onupgradeneeded = () => {
      open.result.createObjectStore('runs', { keyPath: 'id' });
      open.result.createObjectStore('series', { keyPath: 'id' });
      open.result.createObjectStore('session');
    };
    const old = await req(open);
    const w = old.transaction(['runs', 'series', 'session'], 'readwrite');
    for (const run of runs) w.objectStore('runs').put({ ...run, report: former(run.report), session: formerSession(run.session) });
    for (const s of series) w.objectStore('series').put(s);
    w.objectStore('session').put(formerSession(session), 'current');
    await new Promise((resolve) => (w.oncomplete = resolve));
    old.close();
  });
  await page.goto(base);
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.locator('ol.runs li[data-id]').first().textContent(), listed, 'listed as before');
  assert.deepEqual((await storedRuns(page))[0], before, 'the same run under the codec\'s names');
  await assertFigureDrawn(page, 'a run kept under the former names, shown');
  // The session it left goes on: a Transient run continues its column.
  await page.getByLabel('Intervention Options').uncheck();
  await choose(page, 'Operation Mode', 'Transient');
  const next = await runOnPage(page);
  assert.equal(next.runNumber, 2);
  assert.equal(next.mode, 'Transient');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('"Show trays" draws the end state\'s trays and the ideal stages on the McCabe-Thiele diagram, names the point under the pointer, and saves them', async () => {
  const page = await openPage({ clear: true });
  await settle(page, { ...EVERYDAY, time: 1 });
  await runOnPage(page);
  await page.getByRole('tab', { name: 'McCabe-Thiele' }).click();
  const drawn = () => page.locator('.mccabe-picture svg').evaluate((svg) => ({
    trays: svg.querySelectorAll('circle').length,
    stages: [...svg.querySelectorAll('polyline')].filter((p) => p.querySelector('title')?.textContent === 'ideal stages').length,
  }));
  assert.deepEqual(await drawn(), { trays: 0, stages: 0 }, 'off at first');
  await page.getByLabel('Show trays').check();
  assert.deepEqual(await drawn(), { trays: 7, stages: 1 });
  assert.deepEqual(await page.locator('.mccabe-legend li').allTextContents(),
    ['q-line', 'diagonal', 'equilibrium curve', 'stripping operating line', 'rectifying operating line', 'ideal stages', 'trays']);
  // Each line in the figure description's colour (the module's test holds the description to these).
  const strokes = await page.locator('.mccabe-picture svg').evaluate((svg) => [
    ...[...svg.querySelectorAll('polyline')].map((p) => p.getAttribute('stroke')),
    svg.querySelector('circle').getAttribute('fill'),
  ]);
  assert.deepEqual(strokes, ['#000000', '#D55E00', '#0072B2', '#CC79A7', '#009E73', '#555555', '#E69F00']);
  // Hover: near a tray its name and the point's x and y, as the window's tooltip.
  const tip = page.locator('.mccabe-tip');
  const trays = await page.evaluate(() => new Promise((resolve) => {
    indexedDB.open('corvane').onsuccess = (e) => {
      const r = e.target.result.transaction('runs').objectStore('runs').getAll();
      r.onsuccess = () => resolve(r.result.at(-1).report.mccabe_thiele.trays);
    };
  }));
  const five = (v) => String(Number(v.toPrecision(5)));
  for (const i of [3, 6]) {
    const dot = await page.locator('.mccabe-picture svg circle').nth(i).boundingBox();
    await page.mouse.move(dot.x + dot.width / 2, dot.y + dot.height / 2);
    assert.equal(await tip.textContent(), `${i === 6 ? 'Tray 7 (Reboiler)' : `Tray ${i + 1}`}  x (EtOH): ${five(trays.x[i])}  y (EtOH): ${five(trays.y[i])}`);
    assert.ok(await tip.isVisible());
  }
  // Near a line its name and the point under the pointer, on the line: the diagonal at x = 0.25.
  const at = async (x, y) => page.locator('.mccabe-picture svg').evaluate((svg, [x, y]) => {
    const frame = svg.querySelector('rect[fill="none"][stroke="#333"]');
    const [fx, fy, fw, fh] = ['x', 'y', 'width', 'height'].map((k) => Number(frame.getAttribute(k)));
    const p = new DOMPoint(fx + x * fw, fy + fh - y * fh).matrixTransform(svg.getScreenCTM());
    return [p.x, p.y];
  }, [x, y]);
  await page.mouse.move(...(await at(0.25, 0.25)));
  const onDiagonal = (await tip.textContent()).match(/^diagonal  x \(EtOH\): ([\d.]+)  y \(EtOH\): ([\d.]+)$/);
  assert.ok(onDiagonal, `the diagonal named: ${await tip.textContent()}`);
  assert.ok(Math.abs(onDiagonal[1] - 0.25) < 0.01 && onDiagonal[1] === onDiagonal[2], `a point of the diagonal: ${onDiagonal[0]}`);
  await page.mouse.move(...(await at(0.6, 0.1)));
  assert.ok(await tip.isHidden(), 'nothing named away from the lines');
  const [svg] = await savedFiles(page, () => page.locator('.mccabe').getByRole('button', { name: 'Save SVG' }).click());
  assert.equal((svg.bytes.toString('utf8').match(/<circle /g) ?? []).length, 7);
  await page.getByLabel('Show trays').uncheck();
  assert.deepEqual(await drawn(), { trays: 0, stages: 0 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The column with a reflux drum, a reboiler sump and their controllers: the
// model chosen, the control panel set up (a bad event told as typed and
// refused), a closed-loop run and a Transient run continuing it against the
// native session, the Control figure drawn and saved with the others, the
// series file with the closed-loop columns, and the panel kept by a reload.
test('a closed-loop run from the control panel equals the native session, with its Control figure and series', async () => {
  const page = await openPage({ clear: true });
  const model = page.getByLabel('Column Model', { exact: true });
  // (The options read in the page: a locator on an <option> closes Firefox's page.)
  assert.deepEqual(await model.evaluate((e) => [...e.options].map((o) => o.textContent)), ['As built', 'With drum, sump and controllers']);
  assert.ok(await page.locator('.control-panel').isHidden());
  await page.getByLabel('Intervention Options').check();
  await model.selectOption('With drum, sump and controllers');
  assert.ok(await page.locator('.control-panel').isVisible());
  assert.ok(!(await page.getByLabel('Intervention Options').isChecked()), 'the closed-loop column takes events, not an intervention');
  assert.ok(await page.getByLabel('Intervention Options').isDisabled());
  // The temperature loop's stage is bounded by the stage count in force.
  const stageCaption = () => page.locator('.field[data-key="temperature-stage"] label').textContent();
  assert.equal(await stageCaption(), 'Stage (0: default) (0-7)');
  await setInput(page, 'stages', 9);
  assert.equal(await stageCaption(), 'Stage (0: default) (0-9)');
  await setInput(page, 'stages', 7);
  assert.equal(await stageCaption(), 'Stage (0: default) (0-7)');
  // A gain's unit follows what its loop moves.
  assert.equal(await page.locator('.field[data-key="sump-gain"] label').textContent(), 'Gain (0-100 (mol/s)/mol)');
  await page.locator('select[data-key="bottom"]').selectOption('Bottoms flow');
  assert.equal(await page.locator('.field[data-key="sump-gain"] label').textContent(), 'Gain (0-100 kW/mol)');
  assert.equal(await page.locator('input[data-key="sump-gain"]').inputValue(), '2.0', 'the default of the duty');
  assert.ok(!(await page.locator('input[data-key="bottoms-flow"]').isDisabled()));
  await page.locator('select[data-key="bottom"]').selectOption('Reboiler power');
  assert.equal(await page.locator('input[data-key="sump-gain"]').inputValue(), '0.05');

  await settle(page, { ...EVERYDAY, time: 3, tolerance: 'precise' });
  await setInput(page, 'drum-reset', 60);
  // An event that does not read is told under it as it is typed, and refuses the run.
  await page.getByRole('button', { name: 'Add Event' }).click();
  await page.locator('input[data-key="event"]').fill('60 feed-colour 0.2');
  assert.notEqual((await page.locator('li.event .error').textContent()).trim(), '');
  await page.locator('button.run').click();
  await page.waitForFunction(() => document.querySelector('.line.info')?.textContent.startsWith('Events Do Not Read: '));
  assert.equal((await storedRuns(page)).length, 0);
  await page.locator('input[data-key="event"]').fill('60 reflux-ratio 3.5');
  assert.equal(await page.locator('li.event .error').textContent(), '');

  // A closed-loop run with a reflux-ratio step, then a Transient run with the
  // temperature loop on and a feed-composition step.
  const keys = { model: 'closed-loop', 'drum-reset': 60, tolerance: 'precise' };
  const nat = native([
    { ...EVERYDAY, time: 3, ...keys, events: '60 reflux-ratio 3.5' },
    { ...EVERYDAY, time: 2, mode: 'transient', ...keys, 'temperature-loop': 'on', events: '30 feed-composition 0.2' },
  ]);
  const first = await runOnPage(page);
  compareProducts(first, nat.runs[0], 'closed-loop run');
  assert.match(await page.locator('ol.runs li').last().locator('.run-setting').textContent(), /Column Model: With drum, sump and controllers/);
  // The Control figure: its tab, three panels with their curves drawn.
  await page.getByRole('tab', { name: 'Control' }).click();
  await page.waitForFunction(() => document.querySelectorAll('.control-figure canvas').length === 3);
  const titles = await page.locator('.control-figure .u-title').allTextContents();
  assert.deepEqual(titles, ['Drum and Sump Levels vs. Time', 'Manipulated Flows and Duty vs. Time', 'Drum and Sump Compositions vs. Time']);
  const coloured = await page.evaluate(() =>
    [...document.querySelectorAll('.control-figure canvas')].map((c) => {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (Math.max(d[i], d[i + 1], d[i + 2]) - Math.min(d[i], d[i + 1], d[i + 2]) > 60) n++;
      return n;
    }));
  for (const n of coloured) assert.ok(n > 300, `a Control panel shows ${n} coloured pixels`);
  // The runs list's "Figures PNG": the Control figure with the other three.
  const saved = await savedFiles(page, () => page.locator('ol.runs li').last().getByRole('button', { name: 'Figures PNG' }).click(), 4);
  assert.deepEqual(saved.map((f) => f.name.replace(/^Varn_Distillation_Data_Run1_Startup_/, '')),
    ['Flows_Compositions_Holdups.png', 'Heights_Pressures_Temperatures.png', 'McCabe_Thiele.png', 'Control.png']);
  assert.deepEqual([...saved[3].bytes.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);

  // The Transient run continues the drum, the sump and the loops.
  await choose(page, 'Operation Mode', 'Transient');
  await setInput(page, 'time', 2);
  await page.locator('input[data-key="temperature-loop"]').check();
  await page.locator('input[data-key="event"]').fill('30 feed-composition 0.2');
  const second = await runOnPage(page);
  compareProducts(second, nat.runs[1], 'Transient after the closed-loop run');
  await page.waitForFunction(() => document.querySelectorAll('.control-figure .u-title').length === 3);
  assert.equal(await page.locator('.control-figure .u-title').nth(2).textContent(), 'Controlled Temperature vs. Time');
  const [download] = await savedFiles(page, () => page.locator('ol.runs li').last().getByRole('button', { name: 'Series CSV' }).click());
  const csv = parseCsv(download.bytes.toString('utf8'));
  const want = parseCsv(nat.csv);
  assert.equal(csv.header, want.header);
  assert.match(csv.header, /,MDrum \(mol\),.*,temperature set point \(degC\),temperature output \(kW\)$/);
  assert.equal(csv.rows.length, want.rows.length);
  csv.rows.forEach((row, i) => row.forEach((v, j) => close(v, want.rows[i][j], `row ${i} column ${j}`)));

  // A reload keeps the panel as it was left.
  const panel = () => page.locator('.control-panel input').evaluateAll((es) => es.map((e) => (e.type === 'checkbox' ? e.checked : e.value)));
  const before = await panel();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.ok(await page.locator('.control-panel').isVisible());
  assert.deepEqual(await panel(), before);
  // A run of the built-in column has no Control figure.
  await model.selectOption('As built');
  await choose(page, 'Operation Mode', 'Startup');
  await setInput(page, 'time', 1);
  await runOnPage(page);
  assert.ok(await page.getByRole('tab', { name: 'Control' }).isHidden());
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Pixels of the shown figure's panels within a small distance of any of `colours` ("#rrggbb" or "rgb(r,g,b)").
async function pixelsOf(page, colours) {
  return page.evaluate((colours) => {
    const rgb = colours.map((c) => (c.startsWith('#') ? [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)) : c.match(/\d+/g).map(Number)));
    let n = 0;
    for (const c of document.querySelectorAll('.figure:not([hidden]) .panel canvas')) {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < d.length; i += 4)
        if (rgb.some(([r, g, b]) => Math.abs(d[i] - r) + Math.abs(d[i + 1] - g) + Math.abs(d[i + 2] - b) < 24)) n++;
    }
    return n;
  }, colours);
}

test('runs ticked to compare are drawn together, each run its colours and toggle, with their end values side by side', async () => {
  const page = await openPage({ clear: true });
  await settle(page, { ...EVERYDAY, time: 2 });
  const first = await runOnPage(page);
  await setInput(page, 'reflux', 4);
  const second = await runOnPage(page);
  for (const n of [1, 2]) await page.getByLabel(`Compare run #${n}`).check();
  await page.waitForSelector('body[data-compared="2"]');
  await assertFigureDrawn(page, 'two runs');
  assert.equal(await page.locator('.figure:not([hidden]) .run-entry').count(), 2, 'one legend entry per run');

  // The saved view names each curve with its run; the two runs' colours differ.
  const [svg] = await savedFiles(page, () => page.locator('.figure:not([hidden])').getByRole('button', { name: 'Save SVG' }).click());
  const curves = [...svg.bytes.toString('utf8').matchAll(/<polyline [^>]*stroke="([^"]*)"[^>]*><title>([^<]*)<\/title>/g)].map((m) => ({ colour: m[1], run: m[2].split(' ')[0] }));
  const coloursOf = (run) => [...new Set(curves.filter((c) => c.run === run).map((c) => c.colour))];
  const [one, two] = [coloursOf('#1'), coloursOf('#2')];
  assert.equal(curves.filter((c) => c.run === '#1').length, curves.filter((c) => c.run === '#2').length, 'the same curves of each 7-stage run');
  assert.equal(curves.length, 2 * curves.filter((c) => c.run === '#1').length, 'every curve is of one of the runs');
  const stagesShown = await page.locator('.figure:not([hidden]) .chip[aria-pressed="true"]').count();
  assert.ok(stagesShown >= 3, `the stages shown at first (${stagesShown})`);
  assert.deepEqual([one.length, two.length], [stagesShown, stagesShown], 'each run a shade per stage shown');
  assert.deepEqual(one.filter((c) => two.includes(c)), [], 'no colour shared by the runs');
  // Both runs' curves are on the panels, and a run's toggle hides and shows its own.
  const drawnOne = await pixelsOf(page, one), drawnTwo = await pixelsOf(page, two);
  assert.ok(drawnOne > 200 && drawnTwo > 200, `curves of both runs drawn (${drawnOne}, ${drawnTwo} pixels)`);
  const entry = page.locator('.figure:not([hidden]) .run-entry').nth(1);
  await entry.click();
  assert.equal(await entry.getAttribute('aria-pressed'), 'false');
  assert.ok((await pixelsOf(page, two)) < drawnTwo / 10, 'run #2 hidden');
  assert.ok((await pixelsOf(page, one)) > drawnOne / 2, 'run #1 still drawn');
  await entry.click();
  assert.ok((await pixelsOf(page, two)) > drawnTwo / 2, 'run #2 shown again');

  // The end values side by side, the second run's with its difference from the first.
  const rows = await page.locator('.comparison tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.children].map((c) => c.firstChild.textContent)));
  const differences = await page.locator('.comparison tbody tr:nth-child(2) .difference').allTextContents();
  assert.deepEqual(await page.locator('.comparison thead th').allTextContents(), ['Run', 'xD', 'D (mol/s)', 'xB', 'B (mol/s)', 't (s)']);
  ['xD', 'D', 'xB', 'B'].forEach((k, j) => {
    close(Number(rows[0][j + 1]), first[k], `run #1 ${k}`, 1e-3);
    close(Number(rows[1][j + 1]), second[k], `run #2 ${k}`, 1e-3);
    close(Number(differences[j]), second[k] - first[k], `difference of ${k}`, 1e-3);
  });
  // The table fits the runs' column at 1366x768: every column in sight, none cut.
  const fit = await page.locator('.comparison').evaluate((c) => ({ scroll: c.scrollWidth, client: c.clientWidth, right: c.querySelector('th:last-child').getBoundingClientRect().right, column: c.closest('.middle').getBoundingClientRect().right }));
  assert.ok(fit.scroll <= fit.client && fit.right <= fit.column, `end values fit: ${JSON.stringify(fit)}`);
  // One run unticked: the figures are the shown run's alone again.
  await page.getByLabel('Compare run #1').uncheck();
  await page.waitForSelector('body[data-compared="0"]');
  assert.equal(await page.locator('.figure:not([hidden]) .run-entry').count(), 0);
  assert.ok(await page.locator('.comparison').isHidden());
  await assertFigureDrawn(page, 'one run');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A step test from the page's panel (the output a stage's temperature), run and shown in its tab.
async function stepTestOnPage(page, { input, size, at, stage }) {
  await page.locator('[data-key="step-input"]').selectOption(input);
  if (size !== undefined) await page.locator('[data-key="step-size"]').fill(size);
  await page.locator('[data-key="step-at"]').fill(at);
  await page.locator('[data-key="step-output"]').selectOption('T');
  await page.locator('[data-key="step-stage"]').fill(stage);
  const before = (await storedRuns(page)).length;
  await page.getByRole('button', { name: 'Run Step Test' }).click();
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n && !document.body.dataset.running, before, { timeout: 120_000, polling: 200 });
  assert.equal(await page.getByRole('tab', { selected: true }).textContent(), 'Step test');
}

// The closed-loop column's step test: the step an event of the run, the fit
// as corvane-batch's for the same settings, and "Use these settings" putting
// the fitted temperature loop into the control panel.
test('a closed-loop step test fits as corvane-batch does, and "Use these settings" fills the temperature loop', async () => {
  const json = path.join(tmp, 'closed-loop-step-test.json');
  const settings = { ...EVERYDAY, time: 5 };
  const options = Object.entries({ ...settings, mode: 'startup', model: 'closed-loop' }).flatMap(([k, v]) => [`--${k}`, String(v)]);
  execFileSync(batch, [...options, '--no-files', '--quiet', '--json', json, '--step-test', 'reflux', '--step-size', '0.5', '--step-at', '60', '--response', 'T4'], { stdio: 'pipe' });
  const native = JSON.parse(fs.readFileSync(json, 'utf8'));
  const page = await openPage({ clear: true });
  await settle(page, settings);
  await page.locator('details.step-test summary').click();
  // (The options read in the page: a locator on an <option> closes Firefox's page.)
  const offered = () => page.evaluate(() => [...document.querySelector('[data-key="step-input"]').options].map((o) => [o.value, o.textContent]));
  assert.deepEqual((await offered()).map(([key]) => key), ['feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reboiler-eff']);
  await page.getByLabel('Column Model', { exact: true }).selectOption('With drum, sump and controllers');
  // The closed-loop column steps its events' inputs, its set flows captioned as the control panel's entries.
  const closedLoop = await offered();
  assert.deepEqual(closedLoop.map(([key]) => key), ['feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reflux-flow', 'distillate-flow', 'bottoms-flow']);
  assert.deepEqual(closedLoop.at(-1), ['bottoms-flow', 'Bottoms Flow (mol/s)']);
  await stepTestOnPage(page, { input: 'reflux', size: '0.5', at: '60', stage: '4' });
  const ran = await page.evaluate(() => new Promise((resolve) => {
    indexedDB.open('corvane').onsuccess = (e) => {
      const r = e.target.result.transaction('runs').objectStore('runs').getAll();
      r.onsuccess = () => resolve(r.result.at(-1).report.settings);
    };
  }));
  assert.equal(ran.model, 'closed-loop');
  assert.match(ran.closedLoop.events, /^60 reflux-ratio 3\.37$/, 'the step is the run\'s event');
  assert.equal(await page.locator('li.event').count(), 0, 'and not one of the panel\'s');
  const number = async (cls) => Number((await page.locator(`.step-figure .${cls}`).textContent()).match(/= (-?[\d.e+-]+)/)[1]);
  const m = native.model;
  close(await number('fit-gain'), m.gain, 'gain', 2e-3);
  close(await number('fit-tau'), m.time_constant, 'time constant', 2e-3);
  assert.ok(Math.abs((await number('fit-theta')) - m.dead_time) <= 2e-3 * m.time_constant, `dead time: native ${m.dead_time}`);
  close(await number('simc-settings'), native.simc.gain, 'Kc', 2e-3);
  assert.match(await page.locator('.step-figure .fit-residual').textContent(), new RegExp(`\\(${native.residual.points} points\\)`));
  // The temperature loop's settings as the core gives them, and "Use these settings".
  const keys = native.temperature_loop.keys;
  const four = (v) => String(Number(v.toPrecision(4)));
  const loop = (await page.locator('.step-figure .loop-tuning').textContent()).match(/on the (\w+), stage (\d+), gain ([\d.e+-]+), reset time ([\d.e+-]+) s/);
  assert.ok(loop, await page.locator('.step-figure .loop-tuning').textContent());
  assert.deepEqual([loop[1], Number(loop[2])], [keys['temperature-on'], keys['temperature-stage']]);
  close(Number(loop[3]), keys['temperature-gain'], 'loop gain', 2e-3);
  close(Number(loop[4]), keys['temperature-reset'], 'loop reset time', 2e-3);
  const panel = () => page.evaluate(() => ({
    on: document.querySelector('[data-key="temperature-loop"]').checked,
    handle: document.querySelector('select[data-key="temperature-on"]').value,
    stage: document.querySelector('input[data-key="temperature-stage"]').value,
    gain: document.querySelector('input[data-key="temperature-gain"]').value,
    reset: document.querySelector('input[data-key="temperature-reset"]').value,
  }));
  assert.equal((await panel()).on, false);
  await page.getByRole('button', { name: 'Use these settings' }).click();
  const used = await panel();
  assert.deepEqual({ ...used, gain: Number(used.gain), reset: Number(used.reset) },
    { on: true, handle: 'Reflux', stage: '4', gain: Number(four(keys['temperature-gain'])), reset: Number(four(keys['temperature-reset'])) });
  close(Number(used.gain), keys['temperature-gain'], 'gain typed', 1e-3);
  assert.ok(await page.locator('.control-panel').isVisible());
  assert.ok(!(await page.locator('input[data-key="temperature-gain"]').isDisabled()), 'the loop\'s entries take input');
  // Back on the built-in column: its inputs again.
  await page.getByLabel('Column Model', { exact: true }).selectOption('As built');
  assert.deepEqual((await offered()).map(([key]) => key), ['feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reboiler-eff']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a step test shows the response with its fitted model, the model\'s numbers as corvane-batch gives them and the SIMC settings', async () => {
  const json = path.join(tmp, 'step-test.json');
  const options = Object.entries({ ...EVERYDAY, mode: 'startup' }).flatMap(([k, v]) => [`--${k}`, String(v)]);
  execFileSync(batch, [...options, '--no-files', '--quiet', '--json', json, '--step-test', 'reboiler-power', '--step-size', '1', '--step-at', '300', '--response', 'T4'], { stdio: 'pipe' });
  const native = JSON.parse(fs.readFileSync(json, 'utf8'));
  const page = await openPage({ clear: true });
  await settle(page, EVERYDAY);
  await page.locator('details.step-test summary').click();
  // The inputs a step test steps, from the core, captioned as the settings are.
  const inputs = await page.evaluate(() => [...document.querySelector('[data-key="step-input"]').options].map((o) => o.value));
  assert.deepEqual(inputs, ['feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reboiler-eff']);
  await stepTestOnPage(page, { input: 'reboiler-power', at: '300', stage: '4' });
  const number = async (cls) => Number((await page.locator(`.step-figure .${cls}`).textContent()).match(/= (-?[\d.e+-]+)/)[1]);
  close(await number('fit-gain'), native.model.gain, 'gain', 2e-3);
  close(await number('fit-tau'), native.model.time_constant, 'time constant', 2e-3);
  close(await number('fit-theta'), native.model.dead_time, 'dead time', 2e-3);
  assert.match(await page.locator('.step-figure .fit-residual').textContent(), new RegExp(`Residual: [\\d.e-]+ rms, [\\d.]+ % of the change \\(${native.residual.points} points\\)`));
  close(await number('simc-settings'), native.simc.gain, 'Kc', 2e-3);
  // The response and the fit drawn in the colours of their legend.
  const drawn = await page.evaluate(() => {
    const colours = [...document.querySelectorAll('.step-figure .u-legend .u-marker')].map((m) => getComputedStyle(m).borderColor.match(/\d+/g).map(Number));
    const c = document.querySelector('.step-figure canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return colours.map(([r, g, b]) => {
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i] - r) + Math.abs(d[i + 1] - g) + Math.abs(d[i + 2] - b) < 24) n++;
      return n;
    });
  });
  assert.equal(drawn.length, 2);
  for (const n of drawn) assert.ok(n > 200, `response and fit drawn (${drawn})`);
  // Another closed-loop time constant: the rule's settings for it, from the core.
  const m = native.model;
  await page.locator('[data-key="simc-tauc"]').fill('10');
  await page.locator('[data-key="simc-tauc"]').dispatchEvent('change');
  close(await number('simc-settings'), m.time_constant / (m.gain * (10 + m.dead_time)), 'Kc for tauc 10 s', 2e-3);
  assert.match(await page.locator('.step-figure .loop-tuning').textContent(), /grows colder with more boil-up/);
  assert.match(await page.locator('ol.runs li').last().textContent(), /Step test: T4 after a step of reboiler-power/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
