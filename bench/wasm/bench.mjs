// The core's WebAssembly module against the native program: the everyday
// run and a 50-stage 25-minute design run, warm and cold, in node and (with
// --chromium) in headless Chromium; and the module's size, raw and gzipped.
//
//   node bench/wasm/bench.mjs [--repeat N] [--chromium]
//
// Needs the module (web/core/build.sh) and build/src/app/corvane-batch
// (or CORVANE_BATCH). Chromium is driven with playwright-core from
// web/node_modules (npm ci in web/) and /usr/bin/chromium (or CORVANE_CHROMIUM).
//
// Times are the computation's own (the report's runtime, measured by the
// core around the run the same way in both builds). Warm: the median of N
// runs after one in the same process. Cold: a fresh process or page, from
// loading the module (node: import and instantiate; Chromium: the page's
// load) to the first run's result, and that first run's computation alone.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const generated = path.join(root, 'web', 'src', 'core', 'generated');
const modulePath = path.join(generated, 'corvane-core.mjs');
const wasmPath = path.join(generated, 'corvane-core.wasm');
const batch = process.env.CORVANE_BATCH ?? path.join(root, 'build', 'src', 'app', 'corvane-batch');

const args = process.argv.slice(2);
const repeat = Number(args[args.indexOf('--repeat') + 1] || 5) || 5;
const withChromium = args.includes('--chromium');

const cases = [
  {
    name: 'Lab, 7 stages, 10 min (everyday)',
    settings: { reflux: 2.87, reboilerPower: 21.1 },
    keys: { reflux: 2.87, 'reboiler-power': 21.1 },
  },
  {
    name: 'Design, 50 stages, feed tray 25, 25 min',
    settings: { simMode: 'Design Simulation', stages: 50, feedTray: 25, time: 25, reflux: 2.87, reboilerPower: 21.1 },
    keys: { 'sim-mode': 'design', stages: 50, 'feed-tray': 25, time: 25, reflux: 2.87, 'reboiler-power': 21.1 },
  },
];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (s) => `${(s * 1000).toFixed(0)} ms`;

// Native: one process per case, the run made 1 + N times (a scenario of
// Startup runs, each independent of the one before); the first is cold.
function native(c) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-bench-'));
  const scenario = path.join(tmp, 'runs.json');
  const json = path.join(tmp, 'summary.json');
  fs.writeFileSync(scenario, JSON.stringify(Array.from({ length: repeat + 1 }, () => ({ mode: 'startup', ...c.keys }))));
  const start = process.hrtime.bigint();
  // The process's processor time (user + system), when /usr/bin/time is there.
  const cpuFile = path.join(tmp, 'cpu');
  const command = fs.existsSync('/usr/bin/time') ? ['/usr/bin/time', ['-f', '%U %S', '-o', cpuFile, batch]] : [batch, []];
  execFileSync(command[0], [...command[1], '--no-files', '--quiet', '--scenario', scenario, '--json', json], { cwd: tmp });
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const runs = JSON.parse(fs.readFileSync(json, 'utf8')).runs;
  const cpu = fs.existsSync(cpuFile)
    ? fs.readFileSync(cpuFile, 'utf8').trim().split(/\s+/).map(Number).reduce((a, b) => a + b, 0) / runs.length : NaN;
  fs.rmSync(tmp, { recursive: true });
  return { cold: runs[0].runtime_s, warm: median(runs.slice(1).map((r) => r.runtime_s)), wall, cpu, xD: runs[0].xD };
}

// Node: a fresh process (with --no-experimental-fetch, which node needs to
// read the .wasm from a file): import and instantiate, the first run (cold),
// then N runs (warm).
function nodeRuns(c) {
  const script = `
    const t0 = performance.now();
    const { default: create } = await import(${JSON.stringify(modulePath)});
    const core = await create();
    const session = new core.Session();
    const first = session.run({ settings: ${JSON.stringify(c.settings)} });
    const toResult = (performance.now() - t0) / 1000;
    const times = [];
    const cpus = [];
    for (let i = 0; i < ${repeat}; ++i) {
      session.reset();
      const before = process.cpuUsage();
      times.push(session.run({ settings: ${JSON.stringify(c.settings)} }).runtime);
      const used = process.cpuUsage(before);
      cpus.push((used.user + used.system) / 1e6);
    }
    console.log(JSON.stringify({ toResult, cold: first.runtime, times, cpus, xD: first.xD }));`;
  const out = execFileSync(process.execPath, ['--no-experimental-fetch', '--input-type=module', '-e', script]);
  const r = JSON.parse(out.toString());
  return { toResult: r.toResult, cold: r.cold, warm: median(r.times), cpu: median(r.cpus), xD: r.xD };
}

// Chromium: a page served from 127.0.0.1 that loads the module and runs the
// case 1 + N times; cold is from the navigation's start to the first result.
async function chromium(c) {
  const require = createRequire(path.join(root, 'web', 'package.json'));
  const { chromium: browserType } = require('playwright-core');
  const page = `<!doctype html><meta charset="utf-8"><script type="module">
    import create from './corvane-core.mjs';
    const core = await create();
    const session = new core.Session();
    const first = session.run({ settings: ${JSON.stringify(c.settings)} });
    const toResult = performance.now() / 1000;
    const times = [];
    for (let i = 0; i < ${repeat}; ++i) { session.reset(); times.push(session.run({ settings: ${JSON.stringify(c.settings)} }).runtime); }
    window.result = { toResult, cold: first.runtime, times, xD: first.xD };
  </script>`;
  const server = http.createServer((req, res) => {
    const name = req.url.split('?')[0];
    if (name === '/') return res.writeHead(200, { 'content-type': 'text/html' }).end(page);
    const file = path.join(generated, path.basename(name));
    if (!fs.existsSync(file)) return res.writeHead(404).end();
    const type = file.endsWith('.wasm') ? 'application/wasm' : 'text/javascript';
    res.writeHead(200, { 'content-type': type }).end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await browserType.launch({
    executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
  try {
    const tab = await browser.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    await tab.waitForFunction(() => window.result, null, { timeout: 600_000 });
    const r = await tab.evaluate(() => window.result);
    return { toResult: r.toResult, cold: r.cold, warm: median(r.times), xD: r.xD };
  } finally {
    await browser.close();
    server.close();
  }
}

const wasm = fs.readFileSync(wasmPath);
const js = fs.readFileSync(modulePath);
console.log(`corvane-core.wasm: ${(wasm.length / 1024).toFixed(0)} KB raw, ` +
  `${(zlib.gzipSync(wasm, { level: 9 }).length / 1024).toFixed(0)} KB gzipped; ` +
  `corvane-core.mjs: ${(js.length / 1024).toFixed(0)} KB raw, ${(zlib.gzipSync(js, { level: 9 }).length / 1024).toFixed(0)} KB gzipped`);
console.log(`${repeat} warm runs each (median); computation times unless said otherwise\n`);

for (const c of cases) {
  const n = native(c);
  const w = nodeRuns(c);
  console.log(c.name);
  console.log(`  native:   warm ${ms(n.warm)}, first run ${ms(n.cold)} (process ${ms(n.wall)} for ${repeat + 1} runs, ` +
    `processor time ${ms(n.cpu)} a run)`);
  console.log(`  node:     warm ${ms(w.warm)} (${(w.warm / n.warm).toFixed(2)}x native), ` +
    `cold: first run ${ms(w.cold)} (${(w.cold / n.cold).toFixed(2)}x), import to result ${ms(w.toResult)}; ` +
    `processor time ${ms(w.cpu)} a warm run (${(w.cpu / n.cpu).toFixed(2)}x native's)`);
  if (withChromium) {
    const b = await chromium(c);
    console.log(`  chromium: warm ${ms(b.warm)} (${(b.warm / n.warm).toFixed(2)}x native), ` +
      `cold: first run ${ms(b.cold)} (${(b.cold / n.cold).toFixed(2)}x), page load to result ${ms(b.toResult)}`);
  }
  console.log(`  xD native ${n.xD}, wasm ${w.xD}`);
}
