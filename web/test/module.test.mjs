// The core's WebAssembly module alone, in node: its runs against the native
// corvane-batch's, computed here and now (CORVANE_BATCH, or build/ beside
// web/), its refusals and its errors.
//
//   node --no-experimental-fetch --test web/test/module.test.mjs

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, '..');
const batch = process.env.CORVANE_BATCH ?? path.join(web, '..', 'build', 'src', 'app', 'corvane-batch');
const modulePath = path.join(web, 'src', 'core', 'generated', 'corvane-core.mjs');

// The everyday run: ethanol-water, Lab, 7 stages, feed tray 3, 45 L/h,
// zF 0.15, 25 degC, reflux 2.87, 21.1 kW, 55 %, 10 min, Startup, integrated
// as specified (the Precise runs have a test of their own).
const everyday = {
  system: 'ethanol-water', 'sim-mode': 'lab', mode: 'startup', stages: 7, 'feed-tray': 3,
  'feed-flow': 45, zf: 0.15, 'feed-temp': 25, reflux: 2.87, 'reboiler-power': 21.1, 'reboiler-eff': 55, time: 10,
  tolerance: 'specified',
};
const everydayOptions = ['--system', 'ethanol-water', '--sim-mode', 'lab', '--mode', 'startup', '--stages', '7',
  '--feed-tray', '3', '--feed-flow', '45', '--zf', '0.15', '--feed-temp', '25', '--reflux', '2.87',
  '--reboiler-power', '21.1', '--reboiler-eff', '55', '--time', '10', '--tolerance', 'specified'];


// The double next to x, one unit in the last place up (step 1) or down (-1).
function lastPlaceStep(x, step) {
  const bits = new BigInt64Array(new Float64Array([x]).buffer);
  bits[0] += BigInt(step);
  return new Float64Array(bits.buffer)[0];
}

let createCorvaneCore;

// The McCabe-Thiele diagram's colours: its five lines in drawing order, the ideal stages, the trays.
const DIAGRAM_COLOURS = ['#000000', '#D55E00', '#0072B2', '#CC79A7', '#009E73', '#555555', '#E69F00'];
let tmp;

before(async () => {
  assert.ok(fs.existsSync(modulePath), `no module at ${modulePath}: build it with web/core/build.sh`);
  assert.ok(fs.existsSync(batch), `no native program at ${batch} (set CORVANE_BATCH)`);
  // Node before 20.16: the module's loader takes node's require from here.
  if (typeof process.getBuiltinModule !== 'function') globalThis.require ??= createRequire(import.meta.url);
  ({ default: createCorvaneCore } = await import(modulePath));
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-module-test-'));
});

// The native program's runs: its JSON summary and the last run's series.
function nativeRuns(options, name) {
  const json = path.join(tmp, `${name}.json`);
  const series = path.join(tmp, `${name}.csv`);
  execFileSync(batch, ['--no-files', '--quiet', '--json', json, '--series', series, ...options], { cwd: tmp });
  return { runs: JSON.parse(fs.readFileSync(json, 'utf8')).runs, series: fs.readFileSync(series, 'utf8') };
}

function nativeScenario(runs, name) {
  const file = path.join(tmp, `${name}-scenario.json`);
  fs.writeFileSync(file, JSON.stringify(runs));
  return nativeRuns(['--scenario', file], name);
}

function assertClose(actual, expected, what, rel = 1e-4) {
  const scale = Math.max(Math.abs(expected), 1e-12);
  assert.ok(Math.abs(actual - expected) <= rel * scale,
    `${what}: wasm ${actual}, native ${expected} (relative difference ${Math.abs(actual - expected) / scale})`);
}

function assertProducts(report, native, what) {
  for (const key of ['xD', 'D', 'xB', 'B']) assertClose(report[key], native[key], `${what} ${key}`);
  assert.equal(report.t_last, native.t_last, `${what} last time`);
  assert.equal(report.stop_reason, native.stop_reason, `${what} stop reason`);
}

// The largest relative difference of two runs' end products.
function largestEndDifference(actual, expected) {
  return Math.max(...['xD', 'D', 'xB', 'B'].map((k) => Math.abs(actual[k] - expected[k]) / Math.max(Math.abs(expected[k]), 1e-12)));
}

// Two series files of the same header and rows: their largest relative
// difference (of values above 1e-9; below it, absolute) and where it is.
function largestSeriesDifference(actualCsv, expectedCsv) {
  const a = actualCsv.trim().split('\n');
  const b = expectedCsv.trim().split('\n');
  assert.equal(a[0], b[0], 'series header');
  assert.equal(a.length, b.length, 'series rows');
  let largest = { difference: 0, where: 'nowhere' };
  for (let i = 1; i < a.length; ++i) {
    const x = a[i].split(',').map(Number);
    const y = b[i].split(',').map(Number);
    assert.equal(x.length, y.length, `row ${i} columns`);
    for (let j = 0; j < x.length; ++j) {
      const difference = Math.abs(x[j] - y[j]) / Math.max(Math.abs(y[j]), 1e-9);
      if (difference > largest.difference) largest = { difference, where: `row ${i}, column ${b[0].split(',')[j]}: ${x[j]} vs ${y[j]}` };
    }
  }
  return largest;
}

// Two series files: the same header, rows and numbers within 1e-4 relative.
function assertSameSeries(actualCsv, expectedCsv) {
  const { difference, where } = largestSeriesDifference(actualCsv, expectedCsv);
  assert.ok(difference <= 1e-4, where);
}

test('the everyday run gives the native program\'s products and series file', async () => {
  const native = nativeRuns(everydayOptions, 'everyday');
  const core = await createCorvaneCore();
  const session = new core.Session();
  let calls = 0;
  let last = 0;
  const report = session.run({
    settings: everyday,
    progress: (t) => { calls += 1; assert.ok(t >= last, 'progress moves forward'); last = t; return true; },
  });
  assert.equal(report.refused, false);
  assertProducts(report, native.runs[0], 'everyday');
  assert.equal(report.run, 1);
  assert.equal(report.stages, 7);
  assert.equal(report.t.length, 601);
  assert.ok(calls > 100 && calls <= 601, `progress called about once per simulated second (${calls})`);
  assert.match(report.info, /^Run #1 {2}Simulation Time: 600s {2}Runtime: \d+s$/);
  assert.deepEqual(report.warning_lines, ['Warning: None']);
  // The report is the batch program's summary of the run, member for member
  // (in its order, its names and its words), the runtime apart.
  const summary = native.runs[0];
  assert.deepEqual(Object.keys(report).filter((k) => k in summary), Object.keys(summary));
  const same = (a, b, what) => {
    if (typeof b === 'number') assert.ok(Math.abs(a - b) <= 1e-4 * Math.max(Math.abs(b), 1e-3), `${what}: wasm ${a}, native ${b}`);
    else if (b && typeof b === 'object') for (const k of Object.keys(b)) same(a[k], b[k], `${what}.${k}`);
    else assert.equal(a, b, what);
  };
  // (The computation's effort, its time and evaluations, is the module's own.)
  for (const [key, value] of Object.entries(summary)) if (!['runtime_s', 'rhs_evaluations'].includes(key)) same(report[key], value, key);
  // Its settings are the run keys it was given, the choices by their keys (beside the control panel's own "closedLoop").
  const { closedLoop: _panel, ...keys } = report.settings;
  assert.deepEqual(keys, { ...everyday, name: 'Data', model: 'as-built' });
  // The series as typed arrays, described by the core's fields.
  const x = report.series.find((f) => f.name === 'x');
  assert.equal(x.extent, 'stages');
  assert.equal(x.values.length, 7);
  assert.ok(x.values[0] instanceof Float64Array);
  assertClose(x.values[0].at(-1), native.runs[0].trays[0].x, 'x1 at the end');
  assert.equal(report.series.find((f) => f.name === 'hcl').unit, 'mm');
  // The McCabe-Thiele lines and the column picture's texts.
  assert.deepEqual(report.mccabe_thiele.lines.map((l) => l.name),
    ['q-line', 'diagonal', 'equilibrium curve', 'stripping operating line', 'rectifying operating line']);
  assertClose(report.mccabe_thiele.q, native.runs[0].q, 'q');
  // "Show trays": the trays at the end, the native end state's, and the
  // staircase from (xD, xD) across to the equilibrium curve and down to the
  // operating lines, its last corner on the diagonal at or below xB.
  const { trays, ideal_stages: steps, xD, xB } = report.mccabe_thiele;
  assert.equal(trays.x.length, 7);
  assert.deepEqual(trays.names, ['Tray 1', 'Tray 2', 'Tray 3', 'Tray 4', 'Tray 5', 'Tray 6', 'Tray 7 (Reboiler)']);
  trays.x.forEach((v, n) => assertClose(v, native.runs[0].trays[n].x, `tray ${n + 1}'s x`));
  assert.ok(steps.x.length >= 4);
  assert.deepEqual([steps.x[0], steps.y[0]], [xD, xD]);
  const eq = report.mccabe_thiele.lines[2];
  const onCurve = (x) => { const j = Math.min(99, Math.floor(x * 100)); return eq.y[j] + (eq.y[j + 1] - eq.y[j]) * (x * 100 - j); };
  for (let k = 1; k < steps.x.length - 1; k += 2) assert.ok(Math.abs(steps.y[k] - onCurve(steps.x[k])) < 5e-3, `corner ${k} on the equilibrium curve`);
  assert.equal(steps.x.at(-1), steps.y.at(-1));
  assert.ok(steps.x.at(-1) <= xB);
  assert.ok(report.diagram_texts.some((d) => d.text === 'Number of Stages: 7'));
  assert.equal(report.replay_texts.length, report.t.length);
  assert.deepEqual(report.replay_texts.at(-1), report.diagram_texts);
  // The series file, from the writer of the desktop's.
  const csv = session.lastSeriesCsv();
  assertSameSeries(csv, native.series);
  assert.equal(core.seriesCsv(report), csv, 'a report handed back writes the same file');
});

test('an intervention run and a Transient run after it follow the native session', async () => {
  const after = { 'after-reflux': 4.0, 'after-reboiler-power': 25 };
  const native = nativeScenario([
    { mode: 'startup', reflux: 2.87, 'reboiler-power': 21.1, time: 5, 'intervene-at': 120, ...after, tolerance: 'specified' },
    { mode: 'transient', reflux: 4.0, 'reboiler-power': 25, time: 3, tolerance: 'specified' },
  ], 'session');
  const core = await createCorvaneCore();
  const session = new core.Session();
  // The after-values not given are the system's defaults, as in the batch program.
  const first = session.run({ settings: { ...everyday, time: 5, 'intervene-at': 120, ...after } });
  assertProducts(first, native.runs[0], 'intervention run');
  assert.equal(first.t_intervention_actual, 120);
  assert.equal(first.t_intervention_actual, native.runs[0].t_intervention_actual);
  const d = core.systems()[0].defaults;
  assert.equal(first.settings['after-feed-flow'], d['feed-flow']);
  assert.deepEqual(first.warning_lines, ['Warning 1: None', 'Warning 2: None', 'Intervention Time: 120s']);
  assert.equal(first.intervention_line, 'Intervention Time: 120s');
  const second = session.run({ settings: { ...everyday, mode: 'transient', reflux: 4.0, 'reboiler-power': 25, time: 3 } });
  assertProducts(second, native.runs[1], 'Transient after it');
  assert.equal(second.run, 2);

  // The session's state taken out and back into a new module instance
  // (a Worker ended by a Stop) continues the same way.
  const state = JSON.parse(JSON.stringify(session.state()));
  assert.equal(state.run_counter, 2);
  const other = await createCorvaneCore();
  const otherSession = new other.Session();
  otherSession.restore(state);
  const a = session.run({ settings: { ...everyday, mode: 'transient', time: 1 } });
  const b = otherSession.run({ settings: { ...everyday, mode: 'Transient', time: 1 } });
  assert.equal(b.run, 3);
  assert.equal(b.xD, a.xD);
  assert.equal(b.B, a.B);
});

// Precise runs, the tall design columns among them. The module's exp and pow
// differ from glibc's in the last bit for some arguments, so a run can differ
// from the native one by as much as the native run moves itself when an input
// moves by one unit in the last place: that spread is measured here on the
// native program (each operating input up and down), and each run is held to
// 1e-6 or to its spread where that is larger.
const PRECISE_RUNS = [
  ['the everyday run', {}],
  ['a 20-stage design run, feed tray 10, 5 min', { 'sim-mode': 'design', stages: 20, 'feed-tray': 10, time: 5 }],
  ['a 50-stage design run, feed tray 25, 5 min', { 'sim-mode': 'design', stages: 50, 'feed-tray': 25, time: 5 }],
];

// One module instance for the tests of the integration tolerance (each adds
// process listeners; node warns beyond ten).
let toleranceCore;
const toleranceTestCore = async () => (toleranceCore ??= await createCorvaneCore());

test('Precise runs give the native end values and series file to 1e-6, or to the native one-ulp spread', async (t) => {
  const core = await toleranceTestCore();
  const session = new core.Session();
  for (const [what, over] of PRECISE_RUNS) {
    const settings = { ...everyday, ...over, tolerance: 'precise' };
    const name = `precise-${settings.stages}`;
    const native = nativeScenario([settings], name);
    const run = native.runs[0];
    let endSpread = 0;
    let seriesSpread = 0;
    for (const key of ['feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reboiler-eff']) {
      for (const step of [1, -1]) {
        const moved = nativeScenario([{ ...settings, [key]: lastPlaceStep(settings[key], step) }], `${name}-${key}${step}`);
        // A Precise run is deterministic: one unit in the last place does not move where it ends.
        assert.equal(moved.runs[0].t_last, run.t_last, `${what}, ${key} moved: last time`);
        endSpread = Math.max(endSpread, largestEndDifference(moved.runs[0], run));
        seriesSpread = Math.max(seriesSpread, largestSeriesDifference(moved.series, native.series).difference);
      }
    }
    const report = session.run({ settings });
    assert.equal(report.settings.tolerance, 'precise', what);
    assertProducts(report, run, what);
    const end = largestEndDifference(report, run);
    const series = largestSeriesDifference(session.lastSeriesCsv(), native.series);
    t.diagnostic(`${what}: module against native ${end.toExponential(2)} at the end, ${series.difference.toExponential(2)} in the series; ` +
      `native one-ulp spread ${endSpread.toExponential(2)} and ${seriesSpread.toExponential(2)}`);
    assert.ok(end <= Math.max(1e-6, endSpread), `${what}: end values ${end} apart, the native spread ${endSpread}`);
    assert.ok(series.difference <= Math.max(1e-6, seriesSpread),
      `${what}: series ${series.difference} apart (${series.where}), the native spread ${seriesSpread}`);
  }
});

test('the integration tolerance is taken and reported by its key, and kept by the session', async () => {
  const core = await toleranceTestCore();
  const session = new core.Session();
  assert.deepEqual(core.integrationTolerances(), {
    caption: 'Integration tolerance',
    choices: [
      { key: 'precise', text: 'Precise', line: 'Integration tolerance: Precise' },
      { key: 'specified', text: 'As specified', line: 'Integration tolerance: As specified' },
    ],
  });
  // By its key or by the window's text; the report and the session give the key.
  const results = {};
  for (const [given, key] of [['precise', 'precise'], ['As specified', 'specified']]) {
    const report = session.run({ settings: { ...everyday, tolerance: given, time: 1 } });
    assert.equal(report.settings.tolerance, key, given);
    assert.equal(session.state().last_run.tolerance, key, given);
    results[key] = report;
  }
  // They are two integrations: the evaluations differ.
  assert.notEqual(results.precise.rhs_evaluations, results.specified.rhs_evaluations);
  // A session taken out and back (as into a new Worker) keeps the last run's tolerance.
  const state = JSON.parse(JSON.stringify(session.state()));
  session.reset();
  assert.equal(session.state().last_run, undefined);
  session.restore(state);
  assert.equal(session.state().last_run.tolerance, 'specified');
  assert.throws(() => session.run({ settings: { ...everyday, tolerance: 'loose' } }),
    (e) => e instanceof Error && e.message === '--tolerance: "loose" is not one of precise, specified');
});

test('what an operation mode fixes follows the session, as the window\'s selector does', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  // Before any run: a Transient run starts from the built-in profile, as a Transient from Default run does.
  assert.deepEqual(core.startFixes('Startup', undefined), {});
  assert.deepEqual(core.startFixes('Transient', undefined), { stages: 7 });
  assert.deepEqual(core.startFixes('Transient from Default', undefined), { stages: 7 });
  session.run({ settings: { ...everyday, system: 'methanol-isopropanol', 'sim-mode': 'Design Simulation', stages: 12,
    'feed-tray': 5, time: 1 } });
  const state = session.state();
  // After it a Transient run continues its column; the other modes are as before.
  assert.deepEqual(core.startFixes('Transient', state), { system: 'methanol-isopropanol', 'sim-mode': 'design', stages: 12 });
  assert.deepEqual(core.startFixes('transient', state), core.startFixes('Transient', state), 'a mode by its key or its text');
  assert.deepEqual(core.startFixes('Transient from Default', state), { stages: 7 });
  assert.deepEqual(core.startFixes('Startup', state), {});
  assert.throws(() => core.startFixes('Sideways', state), /unknown operation mode "Sideways"/);
});

test('a refused run returns the core\'s message, as the window shows it', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  const expected = 'Feed Tray 9 Does Not Fit 7 Stages!\n Please Change Feed Tray (2-6) or Number of Stages!';
  assert.equal(session.checkSettings({ ...everyday, 'feed-tray': 9 }), expected);
  const refused = session.run({ settings: { ...everyday, 'feed-tray': 9 } });
  assert.equal(refused.refused, true);
  assert.equal(refused.message, expected);
  assert.equal(session.checkSettings(everyday), null);
  // The intervention time outside the run.
  assert.match(session.checkSettings({ ...everyday, 'intervene-at': 900 }), /^Intervention Time Outside the Run!/);
  assert.equal(session.run({ settings: { ...everyday, 'intervene-at': 900 } }).refused, true);
  // A refused run leaves the session as it was.
  assert.equal(session.state().run_counter, 0);
});

test('the inputs carry the window\'s captions, bounds and messages', async () => {
  const core = await createCorvaneCore();
  const table = core.inputTable('Lab Simulation', 'Ethanol-Water System', 7, 10);
  const flow = table.inputs.find((i) => i.key === 'feed-flow');
  assert.equal(flow.captionLine, 'Feed Flow Rate (15-100 L/h)');
  assert.equal(table.inputs.find((i) => i.key === 'feed-tray').captionLine, 'Feed Tray (2-6)');
  assert.equal(table.intervention.find((i) => i.key === 'intervene-at').captionLine, 'Intervene at Time (s) (10-600.0)');
  // The simulated time's caption shows its bounds on the page, its caption the window's.
  const time = table.inputs.find((i) => i.key === 'time');
  assert.deepEqual([time.caption, time.captionLine], ['Simulation Time (min)', 'Simulation Time (1-25 min)']);
  assert.deepEqual(core.checkInput('abc', flow), { ok: false, message: 'Invalid Number' });
  assert.equal(core.checkInput('120', flow).message, 'Range: 15-100');
  assert.equal(core.checkInput(' 45 ', flow).ok, true);
  assert.equal(core.correctInput('120', flow), '100');
  assert.equal(core.correctInput('', flow), flow.defaultText);
  assert.deepEqual(core.checkName('Week3_a-b'), { ok: true, message: '' });
  assert.deepEqual(core.checkName('a b'), { ok: false, message: 'Use only (A-Z), (0-9), (-), (_)' });
  assert.deepEqual(core.checkName(''), { ok: false, message: 'Empty Filename' });
  assert.equal(core.pageLines(false).info, 'Run #1  Simulation Time: 0s  Runtime: 0s');
  assert.deepEqual(core.pageCaptions(), {
    system: 'Binary Distillation System', simMode: 'Simulation Mode',
    frames: { feed: 'Feed Settings', column: 'Column Settings', simulation: 'Simulation Settings' },
    operationMode: 'Operation Mode', intervention: 'Intervention Options', simulationName: 'Enter Simulation File Name',
    restore: 'Restore Settings', run: 'Run Simulation', interventionRun: 'Run Simulation with Intervention', stop: 'Stop',
    afterFrames: { feed: 'Feed Settings after Intervention', column: 'Column Settings after Intervention' },
  });
  // Downloads are named as the desktop names its saved files, the mode as shown.
  for (const [name, run, mode, stem] of [
    ['Week3', 2, 'Startup', 'Varn_Distillation_Week3_Run2_Startup_'],
    ['Data', 1, 'Transient from Default', 'Varn_Distillation_Data_Run1_Transient from Default_'],
  ]) assert.equal(core.runFileStem(name, run, mode), stem);
  assert.throws(() => core.runFileStem('Data', 1, 'Steady'), /"Steady" is not an operation mode/);
  assert.equal(core.runEndTime(2.5), 150);
  const design = core.inputTable('Design Simulation', 'methanol-isopropanol', 50, 25);
  assert.equal(design.inputs.find((i) => i.key === 'stages').max, 50);
  assert.equal(design.inputs.find((i) => i.key === 'zf').caption, 'Feed MeOH mole fraction');
});

// The page's keys: the run keys its contract declares and its frames lay out.
function pageKeys() {
  const contract = fs.readFileSync(path.join(web, 'src', 'core', 'corvane-core.d.ts'), 'utf8');
  const union = (name) => [...contract.match(new RegExp(`export type ${name} =([^;]+);`))[1].matchAll(/'([^']+)'/g)].map((m) => m[1]);
  const page = fs.readFileSync(path.join(web, 'src', 'main.ts'), 'utf8');
  const frames = [...page.match(/const FRAMES[^=]*=\s*\[([\s\S]*?)\];/)[1].matchAll(/keys: \[([^\]]*)\]/g)]
    .flatMap((m) => [...m[1].matchAll(/'([^']+)'/g)].map((k) => k[1]));
  return { inputs: union('InputKey'), intervention: union('InterventionKey'), frames };
}

test('the page\'s keys are the core\'s input table\'s, and a run\'s settings come back under them', async () => {
  const core = await createCorvaneCore();
  const keys = pageKeys();
  for (const [system, simMode] of [['ethanol-water', 'lab'], ['methanol-isopropanol', 'design']]) {
    const table = core.inputTable(simMode, system, 7, 10);
    assert.deepEqual(keys.inputs, table.inputs.map((i) => i.key), 'InputKey');
    assert.deepEqual(keys.intervention, table.intervention.map((i) => i.key), 'InterventionKey');
    assert.deepEqual([...keys.frames].sort(), [...keys.inputs].sort(), 'every input in one of the page\'s frames');
    assert.deepEqual(Object.keys(core.systems().find((s) => s.id === system).defaults).sort(),
      keys.inputs.filter((k) => k !== 'time').sort(), 'a system\'s defaults');
  }
  const start = core.startSettings();
  assert.deepEqual(Object.keys(start).filter((k) => keys.inputs.includes(k)).sort(), [...keys.inputs].sort());
  // Every page key taken and given back as it was given, the intervention's too.
  const settings = { ...everyday, time: 1, 'intervene-at': 30, 'after-feed-flow': 50, 'after-zf': 0.2, 'after-feed-temp': 30,
    'after-reboiler-power': 20, 'after-reflux': 3, 'after-reboiler-eff': 60 };
  assert.deepEqual(Object.keys(settings).filter((k) => [...keys.inputs, ...keys.intervention].includes(k)).sort(),
    [...keys.inputs, ...keys.intervention].sort());
  const { closedLoop: _panel, ...back } = core.run({ settings }).settings;
  assert.deepEqual(back, { ...settings, name: 'Data', model: 'as-built' });
  assert.deepEqual(core.choiceKeys(), {
    simModes: [{ key: 'lab', text: 'Lab Simulation' }, { key: 'design', text: 'Design Simulation' }],
    operationModes: [{ key: 'startup', text: 'Startup' }, { key: 'transient', text: 'Transient' },
      { key: 'transient-from-default', text: 'Transient from Default' }],
  });
});

test('the inputs and the choices carry the window\'s help, the inputs\' with the range in force', async () => {
  const core = await createCorvaneCore();
  const lab = core.inputTable('Lab Simulation', 'Ethanol-Water System', 7, 10);
  const design = core.inputTable('Design Simulation', 'methanol-isopropanol', 50, 25);
  const help = (table, key) => [...table.inputs, ...table.intervention].find((i) => i.key === key).help;
  const cases = [
    [lab, 'feed-flow', /^Feed flow rate: .+\nUnit: L\/h\. Range now: 15-100\.$/s],
    [lab, 'zf', /Here: EtOH\.\nRange now: 0\.1-0\.6\.$/],
    [lab, 'intervene-at', /\nUnit: s\. Range now: 10-600\.0\.$/],
    [design, 'feed-flow', /Range now: 40-1000\.$/],
    [design, 'zf', /Here: MeOH\.\nRange now: 0\.1-0\.8\.$/],
    [design, 'feed-tray', /Range now: 2-49\.$/],
  ];
  for (const [table, key, expected] of cases) assert.match(help(table, key), expected, `${table.simMode} ${key}`);
  for (const table of [lab, design])
    for (const input of [...table.inputs, ...table.intervention]) assert.ok(input.help.includes('\n'), input.key);

  const texts = core.helpTexts();
  assert.deepEqual(Object.keys(texts.simModes), core.simModes());
  assert.deepEqual(Object.keys(texts.operationModes), core.operationModes());
  for (const [mode, text] of Object.entries({ ...texts.simModes, ...texts.operationModes }))
    assert.ok(text.length > mode.length, mode);
  assert.match(texts.simModes['Design Simulation'], /^Design Simulation: /);
  assert.match(texts.restore, /last run/);
  assert.ok(texts.system && texts.intervention && texts.simulationName);
  assert.deepEqual(texts.abbreviations.slice(0, 2).map((a) => a.term), ['L', 'V']);
  assert.ok(texts.abbreviations.find((a) => a.term === 'hFe').meaning.startsWith('froth height'));
});

test('a run stopped from the progress callback, or at its end time, reports what it has', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  const stopped = session.run({ settings: everyday, progress: (t) => t < 100 });
  assert.deepEqual(core.stopKeys(), { end: 'end', user: 'stopped by the user' });
  assert.equal(stopped.stop_reason, core.stopKeys().user);
  assert.ok(stopped.t_last >= 100 && stopped.t_last < 110, `stopped at ${stopped.t_last} s`);
  assert.match(stopped.stop_detail, /^Stopped at 10\d s of 600 s by the user$/);
  assert.equal(stopped.t.length, stopped.series[0].values[0].length);
  const ended = session.run({ settings: everyday, endTime: 60 });
  assert.equal(ended.stop_reason, core.stopKeys().user);
  assert.ok(ended.t_last >= 60 && ended.t_last < 62);
  assert.equal(ended.run, 2);
});

test('a mistake becomes a readable error', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  assert.throws(() => session.run({ settings: { ...everyday, mode: 'Sideways' } }),
    (e) => e instanceof Error && e.message === '--mode: "Sideways" is not one of startup, transient, transient-from-default');
  assert.throws(() => session.run({ settings: { ...everyday, feedFlow: 45 } }),
    (e) => e instanceof Error && e.message === '"feedFlow" is not a run key');
  assert.throws(() => core.inputTable('Lab Simulation', 'Benzene-Toluene', 7, 10),
    (e) => e instanceof Error && /unknown binary system "Benzene-Toluene"/.test(e.message));
  assert.throws(() => session.restore({ run_counter: 1, steady_profile: { stages: 7, values: [1, 2, 3] } }),
    (e) => e instanceof Error && /the steady profile has 3 values/.test(e.message));
  assert.throws(() => core.seriesCsv({ stages: 7, t: [0], series: [] }),
    (e) => e instanceof Error && /the series has no "x"/.test(e.message));
  // The module still runs after them.
  assert.equal(session.run({ settings: { ...everyday, time: 1 } }).refused, false);
});

test('every value of a run and its intervention is held to the window\'s bounds, with the window\'s words', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  const iv = { 'intervene-at': 60 };
  const time = 'Simulation Time (min) Outside Range: 1-25!\n Please Change Simulation Time (min)!';
  const cases = [
    { settings: { time: Infinity }, message: time },
    { settings: { time: 1e308 }, message: time },
    { settings: { time: 2 ** 31 }, message: time },
    { settings: { time: 2 ** 53 }, message: time },
    { settings: { stages: NaN }, message: 'Number of Stages: Invalid Number!\n Please Change Number of Stages!' },
    { settings: { stages: 2 ** 40 }, message: 'Number of Stages Outside Range: 5-10!\n Please Change Number of Stages!' },
    { settings: { 'feed-flow': 500 }, message: 'Feed Flow Rate Outside Range: 15-100!\n Please Change Feed Flow Rate!' },
    { settings: { reflux: -Infinity }, message: 'Reflux Ratio Outside Range: 0.5-4.5!\n Please Change Reflux Ratio!' },
    { intervention: { 'after-feed-flow': NaN },
      message: 'After Intervention: Feed Rate Flow: Invalid Number!\n Please Change Feed Rate Flow!' },
    { intervention: { 'after-zf': 1e9 }, message: 'After Intervention: Feed EtOH mole fraction Outside Range: 0.1-0.6!\n '
      + 'Please Change Feed EtOH mole fraction!' },
    { intervention: { 'intervene-at': NaN }, message: 'Intervene at Time (s): Invalid Number!\n Please Change Intervene at Time (s)!' },
  ];
  for (const c of cases) {
    const settings = { ...everyday, ...(c.settings ?? {}), ...(c.intervention ? { ...iv, ...c.intervention } : {}) };
    const what = JSON.stringify(c.settings ?? c.intervention, (k, v) => (typeof v === 'number' ? String(v) : v));
    assert.equal(session.checkSettings(settings), c.message, what);
    const refused = session.run({ settings });
    assert.equal(refused.refused, true, what);
    assert.equal(refused.message, c.message, what);
  }
  assert.equal(session.state().run_counter, 0, 'no refused run counts');
  assert.throws(() => session.run({ settings: everyday, endTime: NaN }), /"endTime" must be a time in seconds/);
});

test('a call the module rejects holds no handle afterwards', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  const before = core.count_emval_handles();
  const rejected = [
    () => session.run({ settings: { ...everyday, system: 5 } }),
    () => session.run({ settings: { ...everyday, 'feed-flow': 10n } }),
    () => session.run({ settings: everyday, progress: 'not a function' }),
    () => session.checkSettings({ ...everyday, reflux: '2.87' }),
    () => session.checkSettings({ ...everyday, 'intervene-at': 60n }),
    () => core.checkInput('45', { min: 15n, max: 100 }),
    () => core.correctInput('abc', { min: 15, max: 100, defaultText: 45 }),
    () => core.startFixes('Transient', { run_counter: 'one' }),
    () => core.inputTable('Lab Simulation', 'Ethanol-Water System', NaN, 10),
    () => session.restore({ run_counter: 1.5 }),
    () => session.restore({ run_counter: 1, steady_profile: { stages: 7, values: [1n] } }),
    () => core.seriesCsv({ stages: 7n, t: [0], series: [] }),
    () => core.seriesCsv({ stages: 7, t: 'zero', series: [] }),
    () => session.run({ settings: { ...everyday, feedFlow: 45 } }),
  ];
  for (let round = 0; round < 20; ++round) {
    for (const call of rejected) assert.throws(call, (e) => e instanceof Error && e.message.length > 0, String(call));
  }
  assert.equal(core.count_emval_handles(), before);
  assert.equal(session.run({ settings: { ...everyday, time: 1 } }).refused, false, 'the module still runs');
});

test('the progress callback cannot start a run nor change the session under the running one', async () => {
  const core = await createCorvaneCore();
  const session = new core.Session();
  const clean = session.run({ settings: { ...everyday, time: 2 } });
  session.reset();
  const refusals = [];
  const calls = [
    () => session.run({ settings: everyday }),
    () => session.reset(),
    () => session.restore({ run_counter: 0 }),
  ];
  const report = session.run({
    settings: { ...everyday, time: 2 },
    progress: (t) => {
      if (t > 30 && refusals.length === 0) {
        for (const call of calls) {
          try { call(); refusals.push('not refused'); } catch (e) { refusals.push(e.message); }
        }
      }
      return true;
    },
  });
  assert.deepEqual(refusals, ['run()', 'reset()', 'restore()'].map(
    (name) => `${name} cannot be called while a run is being computed (from its progress callback)`));
  assert.equal(report.run, 1);
  assert.equal(report.xD, clean.xD);
  assert.equal(report.t_last, clean.t_last);
  // A callback that throws stops the run, and its error comes out of run().
  assert.throws(() => session.run({ settings: everyday, progress: () => { throw new Error('the page gave up'); } }),
    /the page gave up/);
  assert.equal(session.run({ settings: { ...everyday, time: 1 } }).refused, false, 'the module runs after it');
});

test('the sessions a page makes are independent of each other', async () => {
  const core = await createCorvaneCore();
  const first = new core.Session();
  const second = new core.Session();
  const short = { settings: { ...everyday, time: 1 } };
  const alone = first.run(short);
  assert.equal(alone.run, 1);
  assert.equal(second.state().run_counter, 0);
  assert.equal(second.lastSeriesCsv(), '');
  // A run in one session from inside another's progress callback is a run of its own.
  let inner = null;
  const outer = first.run({ ...short, progress: (t) => { if (t > 30 && !inner) inner = second.run(short); return true; } });
  assert.equal(outer.run, 2);
  assert.equal(inner.run, 1);
  assert.equal(inner.xD, alone.xD);
  assert.equal(inner.B, alone.B);
  assert.equal(inner.t_last, alone.t_last);
  // The calls on the module itself are made in the module's own session.
  assert.equal(core.sessionState().run_counter, 0);
  assert.equal(core.run(short).run, 1);
  assert.equal(core.lastSeriesCsv(), second.lastSeriesCsv());
  assert.equal(core.sessionState().run_counter, 1);
  assert.equal(first.state().run_counter, 2);
  first.delete();
  assert.equal(second.state().run_counter, 1, 'a session let go takes nothing of another with it');
  second.delete();
  assert.throws(() => second.state(), Error, 'a session let go cannot be used');
});

// The column with a reflux drum, a reboiler sump and their controllers:
// a closed-loop run with the temperature loop on and an event, then a
// Transient run that continues it in another module instance (the session
// handed over, as the page's worker is given it), against the native
// program's scenario of the same two runs.
test('a closed-loop run and its continuation give the native program\'s products and series files', async () => {
  const closedLoop = {
    top: 'reflux-ratio', bottom: 'reboiler-power', temperatureLoop: true, temperatureOn: 'duty',
    values: { 'drum-reset': 60, 'sump-gain': 0.08 }, events: '60 feed-composition 0.2',
  };
  const settings = { ...everyday, tolerance: 'precise', time: 3, model: 'closed-loop', closedLoop };
  const native = nativeScenario([
    { ...({ ...everyday, time: 3 }), tolerance: 'precise', model: 'closed-loop', 'drum-reset': 60, 'sump-gain': 0.08,
      'temperature-loop': 'on', events: '60 feed-composition 0.2' },
    { ...({ ...everyday, time: 2 }), tolerance: 'precise', mode: 'Transient', model: 'closed-loop', 'drum-reset': 60,
      'sump-gain': 0.08, 'temperature-loop': 'on', events: '30 temperature set-point 87' },
  ], 'closed-loop');
  assert.equal(native.runs[0].model, 'closed-loop');
  const core = await createCorvaneCore();
  const first = core.run({ settings });
  assert.equal(first.refused, false, first.message);
  assertProducts(first, native.runs[0], 'closed-loop run');
  // The settings come back as the core holds them: the model, the choices,
  // the values set (the unset gains and set point stay unset) and the events.
  assert.equal(first.settings.model, 'closed-loop');
  assert.deepEqual(first.settings.closedLoop.values['drum-reset'], 60);
  assert.equal(first.settings.closedLoop.values['drum-gain'], undefined);
  assert.equal(first.settings.closedLoop.values['temperature-set-point'], undefined);
  assert.equal(first.settings.closedLoop.temperatureLoop, true);
  assert.equal(first.settings.closedLoop.events, '60 feed-composition 0.2');
  // The Control figure: three panels, each curve named by a series of the report.
  assert.equal(first.control.title, 'Control');
  assert.deepEqual(first.control.panels.map((p) => p.title),
    ['Drum and Sump Levels vs. Time', 'Manipulated Flows and Duty vs. Time', 'Controlled Temperature vs. Time']);
  assert.equal(first.control.panels[2].yLabel, 'Reboiler Temperature (°C)');
  assert.equal(first.control.panels[1].rightLabel, 'Duty (kW)');
  const described = core.figureDescription().control;
  assert.deepEqual(first.control.panels.map((p) => p.curves.map((c) => [c.name, c.series, c.dashed, c.colour, c.rightAxis])),
    [described.levels, described.flows, described.temperature].map((p) =>
      p.curves.map((c) => [c.label, c.field, c.style === 'dashed', c.colour, c.axis === 'right'])), 'the run\'s Control figure is the description\'s');
  for (const p of first.control.panels)
    for (const c of p.curves) {
      const s = first.series.find((f) => f.name === c.series);
      assert.ok(s && s.values[0].length === first.t.length, `the curve ${c.name} has its series ${c.series}`);
    }
  const measured = first.series.find((f) => f.name === 'temperature measured (degC)').values[0];
  const setPoint = first.series.find((f) => f.name === 'temperature set point (degC)').values[0];
  assert.ok(Math.abs(measured.at(-1) - setPoint.at(-1)) < 1, 'the loop holds the reboiler near its set point');
  // The series file with the closed-loop columns, from the run and from the report handed back.
  const csv = core.lastSeriesCsv();
  assert.match(csv.split('\n')[0], /,xDrum,MDrum \(mol\),.*,temperature output \(kW\)$/);
  assertSameSeries(csv, nativeScenario([native.runs[0] && {
    ...({ ...everyday, time: 3 }), tolerance: 'precise', model: 'closed-loop', 'drum-reset': 60, 'sump-gain': 0.08,
    'temperature-loop': 'on', events: '60 feed-composition 0.2' }], 'closed-loop-first').series);
  assert.equal(core.seriesCsv(first), csv, 'a report handed back writes the same file');

  // The Transient run continues the drum, the sump and the loops in another instance.
  const state = JSON.parse(JSON.stringify(core.sessionState()));
  assert.ok(state.closed_loop_end.state.length > 2 * 7 + 2);
  assert.equal(state.closed_loop_end.pressures.length, 7);
  assert.equal(state.last_run.model, 'closed-loop');
  const other = await createCorvaneCore();
  other.restoreSession(state);
  const second = other.run({ settings: { ...settings, mode: 'Transient', time: 2, closedLoop: { ...closedLoop, events: '30 temperature set-point 87' } } });
  assert.equal(second.refused, false, second.message);
  assertProducts(second, native.runs[1], 'Transient after the closed-loop run');
  assertSameSeries(other.lastSeriesCsv(), native.series);
  // Continued: the drum starts where the first run's ended.
  const drum = (r) => r.series.find((f) => f.name === 'MDrum (mol)').values[0];
  assert.equal(drum(second)[0], drum(first).at(-1));
});

test('the control panel\'s table follows the stage count and the configuration; refused settings say why', async () => {
  const core = await createCorvaneCore();
  const spec = (table, key) => table.inputs.find((i) => i.key === key);
  const seven = core.controlTable(7, {});
  assert.equal(seven.modelCaption, 'Column Model');
  assert.deepEqual(seven.models.map((m) => m.key), ['as-built', 'closed-loop']);
  assert.deepEqual(seven.groups, ['Configuration', 'Drum Level Loop', 'Sump Level Loop', 'Temperature Loop', 'Events']);
  assert.equal(spec(seven, 'temperature-stage').max, 7);
  assert.equal(spec(core.controlTable(20, {}), 'temperature-stage').maxText, '20');
  assert.equal(spec(seven, 'drum-gain').captionLine, 'Gain (0-100 (mol/s)/mol)');
  assert.equal(spec(seven, 'drum-set-point').defaultText, '5.0');
  // A gain's unit and default follow what its loop moves.
  const bottoms = core.controlTable(7, { bottom: 'bottoms-flow' });
  assert.equal(spec(bottoms, 'sump-gain').unitSuffix, ' kW/mol');
  assert.equal(spec(bottoms, 'sump-gain').defaultValue, 2);
  assert.equal(spec(core.controlTable(7, { temperatureOn: 'reflux' }), 'temperature-gain').unitSuffix, ' /°C');
  assert.throws(() => core.controlTable(7, { top: 'sideways' }), /unknown top configuration "sideways"/);
  // The events entry's check, as the core reads events.
  assert.deepEqual(core.checkEvents('60 reflux-ratio 3.5'), { ok: true, message: '', refusal: '', text: '60 reflux-ratio 3.5' });
  const bad = core.checkEvents('60 feed-colour 0.2');
  assert.equal(bad.ok, false);
  assert.ok(bad.message.length > 0);
  assert.match(bad.refusal, /^Events Do Not Read: /);

  const closed = (closedLoop, over = {}) => ({ ...everyday, time: 2, model: 'closed-loop', closedLoop, ...over });
  const cases = [
    ['a gain below zero', closed({ values: { 'drum-gain': -1 } }), 'Drum Level Loop Gain Outside Range: 0-100!\n Please Change Drum Level Loop Gain!'],
    ['a stage beyond the column', closed({ temperatureLoop: true, values: { 'temperature-stage': 9 } }),
      'Temperature Loop Stage (0: default) Outside Range: 0-7!\n Please Change Temperature Loop Stage (0: default)!'],
    ['an event at the end of the run', closed({ events: '120 feed-flow 50' }), /^Control Settings Do Not Fit: .*\n Please Change the Control Panel!$/],
    ['events that do not read', closed({ events: '30 feed-colour 0.2' }), /^Events Do Not Read: /],
    ['the temperature loop on a flow a level loop moves', closed({ bottom: 'bottoms-flow', temperatureLoop: true }),
      /^Control Settings Do Not Fit: the temperature loop cannot move the duty/],
    ['an intervention on the closed-loop column', null, /^No Intervention on the Column with Drum and Sump/],
  ];
  for (const [what, settings, says] of cases) {
    const given = settings ?? closed({}, { 'intervene-at': 30, 'after-reflux': 3 });
    const refused = core.run({ settings: given });
    assert.equal(refused.refused, true, what);
    if (typeof says === 'string') assert.equal(refused.message, says, what);
    else assert.match(refused.message, says, what);
    assert.equal(core.checkSettings(given), refused.message, `${what}: checked before the run`);
  }
  assert.equal(core.sessionState().run_counter, 0, 'nothing ran');
  // The closed-loop column integrates with the Precise tolerance, as the batch program runs it.
  assert.equal(core.run({ settings: closed({}, { tolerance: 'specified' }) }).settings.tolerance, 'precise');
});

test('a step test is fitted by the core as corvane-batch --step-test fits it; SIMC settings for another closed-loop time constant', async () => {
  const options = [...everydayOptions.map((o) => (o === 'specified' ? 'precise' : o)),
    '--step-test', 'reboiler-power', '--step-size', '1', '--step-at', '300', '--response', 'T4', '--closed-loop-time-constant', '5'];
  const json = path.join(tmp, 'step-test.json');
  execFileSync(batch, ['--no-files', '--quiet', '--json', json, ...options], { cwd: tmp });
  const native = JSON.parse(fs.readFileSync(json, 'utf8'));
  const core = await createCorvaneCore();
  const report = core.run({
    settings: { ...everyday, tolerance: 'precise' },
    stepTest: { input: 'reboiler-power', size: 1, at: 300, output: 'T4', closedLoopTimeConstant: 5 },
  });
  assert.equal(report.refused, false);
  // The step is the run's intervention, every other value kept.
  assert.equal(report.settings['intervene-at'], 300);
  assert.equal(report.settings['after-reboiler-power'], 22.1);
  assert.equal(report.settings['after-reflux'], 2.87);
  const fit = report.step_test;
  assert.equal(fit.fault, undefined, fit.fault);
  assert.deepEqual([fit.input, fit.output, fit.at, fit.size, fit.before], ['reboiler-power', 'T4', 300, 1, 21.1]);
  assertClose(fit.model.gain, native.model.gain, 'gain', 1e-3);
  assertClose(fit.model.timeConstant, native.model.time_constant, 'time constant', 1e-3);
  assertClose(fit.model.deadTime, native.model.dead_time, 'dead time', 1e-3);
  assertClose(fit.residualRms, native.residual.rms, 'residual', 1e-2);
  assert.equal(fit.points, native.residual.points);
  assertClose(fit.simc.gain, native.simc.gain, 'Kc', 1e-3);
  assertClose(fit.simc.resetTime, native.simc.reset_time, 'tauI', 1e-3);
  assert.equal(fit.simc.closedLoopTimeConstant, 5);
  // The response is the run's T4; the fitted curve is drawn from the first point fitted.
  const T = report.series.find((s) => s.name === 'T').values[3];
  assert.deepEqual([...fit.response], [...T]);
  const first = [...report.t].findIndex((t) => t >= fit.firstTime);
  assert.ok(Number.isNaN(fit.fitted[first - 1]) && Number.isFinite(fit.fitted[first]));
  const fittedAtEnd = native.curve.fitted.at(-1);
  assertClose(fit.fitted.at(-1), fittedAtEnd, 'the fitted curve at the end', 1e-4);
  assert.match(fit.temperatureLoop.fault, /grows colder with more boil-up/);
  assert.deepEqual(report.loop_scores, [], 'the built-in column has no loops to score');

  // SIMC for another closed-loop time constant, and the rule's default.
  const m = { gain: 2, timeConstant: 100, deadTime: 10 };
  for (const [tauc, Kc, tauI] of [[20, 100 / (2 * 30), 100], [5, 100 / (2 * 15), 60], [undefined, 100 / (2 * 20), 80]]) {
    const s = core.simcSettings(m, tauc);
    assertClose(s.gain, Kc, `Kc for tauc ${tauc}`, 1e-12);
    assertClose(s.resetTime, tauI, `tauI for tauc ${tauc}`, 1e-12);
  }
  assertClose(core.simcSettings({ gain: -1, timeConstant: 90, deadTime: 0 }).closedLoopTimeConstant, 30, 'a third of tau without dead time', 1e-12);

  // What the core refuses, in its words.
  const refused = core.run({ settings: { ...everyday, 'intervene-at': 60 }, stepTest: { input: 'reflux', size: 0.5, at: 60, output: 'xD' } });
  assert.equal(refused.refused, true);
  assert.match(refused.message, /has an intervention already/);
  assert.match(core.run({ settings: everyday, stepTest: { input: 'reflux', size: 0.5, at: 60, output: 'T9' } }).message, /names stage 9, outside the column's 1 to 7/);
  assert.throws(() => core.run({ settings: everyday, stepTest: { input: 'reflux-drum', size: 1, at: 60, output: 'xD' } }), /not one of feed-flow, zf/);
  assert.throws(() => core.run({ settings: everyday, stepTest: { input: 'reflux', size: NaN, at: 60, output: 'xD' } }), /must be numbers/);
  assert.throws(() => core.simcSettings({ gain: 0, timeConstant: 10, deadTime: 1 }), /gain must be a number other than 0/);
  assert.throws(() => core.simcSettings(m, -1), /0 s or more/);
  // A run that ends before the step is reported with why there is no fit.
  const early = core.run({ settings: { ...everyday, time: 1 }, stepTest: { input: 'reflux', size: 0.5, at: 59, output: 'xD' } });
  assert.equal(early.refused, false);
  assert.ok(early.step_test.fault, 'no fit of a step one second before the end');
  assert.deepEqual(core.stepInputs(), ['feed-flow', 'zf', 'feed-temp', 'reflux', 'reboiler-power', 'reboiler-eff']);
  assert.deepEqual(core.stepInputs(everyday), core.stepInputs(), 'the built-in column steps the same inputs at any settings');
  assert.throws(() => core.stepInputs({ ...everyday, mode: 'Sideways' }), /--mode: "Sideways" is not one of/);
});

test('the figures\' description is the one the window draws from, with the colours of every stage', async () => {
  const core = await createCorvaneCore();
  const d = core.figureDescription();
  assert.equal(d.timeAxisLabel, 'Time (s)');
  assert.deepEqual(d.timeFigures.map((f) => [f.number, f.name, f.panels.length]),
    [[1, 'Flows_Compositions_Holdups', 3], [2, 'Heights_Pressures_Temperatures', 3]]);
  const [flows, heights] = d.timeFigures;
  assert.equal(flows.panels[1].title.replace(d.componentMark, 'EtOH'), 'EtOH Molar Composition vs. Time');
  assert.deepEqual(flows.panels[0].families, [{ field: 'L', label: 'L', style: 'solid' }, { field: 'V', label: 'V', style: 'dashed' }]);
  assert.deepEqual([flows.panels[0].yLo, flows.panels[0].yHi], [{ kind: 'fixed', value: 0 }, { kind: 'greatest', field: 'L', value: 0 }]);
  assert.deepEqual([heights.panels[0].yLo, heights.panels[0].yHi],
    [{ kind: 'least', field: 'hcl', value: -1 }, { kind: 'greatest', field: 'hFe', value: 1 }]);
  assert.equal(heights.panels[2].yLabel, 'Temperature (°C)');
  assert.deepEqual(d.diagram.lines.map((l) => l.name),
    ['q-line', 'diagonal', 'equilibrium curve', 'stripping operating line', 'rectifying operating line']);
  // The diagram's colours, the window's for its five lines, and those of "Show trays" on the page.
  assert.deepEqual([...d.diagram.lines.map((l) => l.colour), d.diagram.idealStagesColour, d.diagram.traysColour], DIAGRAM_COLOURS);

  // Every field a panel draws or ranges by is a series of a run.
  const report = core.run({ settings: everyday, endTime: 5 });
  const names = report.series.map((s) => s.name);
  for (const f of d.timeFigures)
    for (const p of f.panels) {
      for (const family of p.families) assert.ok(names.includes(family.field), family.field);
      for (const end of [p.yLo, p.yHi]) if (end.kind !== 'fixed') assert.ok(names.includes(end.field), end.field);
    }

  // The Control figure: its three panels, the duty on the right of the flows,
  // the third panel by the temperature loop.
  const c = d.control;
  assert.deepEqual([c.number, c.name], [4, 'Control']);
  assert.deepEqual([c.levels, c.flows, c.temperature, c.compositions].map((p) => p.title),
    ['Drum and Sump Levels vs. Time', 'Manipulated Flows and Duty vs. Time', 'Controlled Temperature vs. Time',
      'Drum and Sump Compositions vs. Time']);
  assert.equal(c.flows.rightLabel, 'Duty (kW)');
  assert.equal(c.levels.rightLabel, undefined);
  assert.deepEqual(c.flows.curves.filter((k) => k.axis === 'right').map((k) => [k.label, k.style]), [['Qreb', 'dashed']]);
  assert.equal(c.temperature.yLabel.replace(c.stageNames.mark, c.stageNames.trayPrefix + 4), 'Tray# 4 Temperature (°C)');
  assert.equal(c.stageNames.reboiler, 'Reboiler');
  assert.deepEqual(c.levels.curves.map((k) => [k.label, k.style, k.colour]),
    [['drum', 'solid', d.colours.series[4]], ['drum set point', 'dashed', d.colours.series[4]],
      ['sump', 'solid', d.colours.series[5]], ['sump set point', 'dashed', d.colours.series[5]]]);
  assert.deepEqual(c.room, { fraction: 0.05, least: 0.001 });
  // A run drawn alone: the list, then the cycle; from 11 stages the scale.
  const { series, cycle, stageScale } = d.colours;
  assert.equal(stageScale.from, 11);
  assert.deepEqual(core.stageColours(7), series.slice(0, 7));
  assert.deepEqual(core.stageColours(10).slice(8), cycle.slice(0, 2));
  const tall = core.stageColours(11);
  assert.equal(tall[0], stageScale.stops[0]);
  // The reboiler at 0.85 of the scale: halfway between its 9th and 10th stops.
  assert.equal(tall[10], '#FCBA2E');
  assert.equal(new Set(tall).size, 11);

  // Runs drawn together: a colour family each, dark at the top, the legend in the middle.
  const { families, allStagesUpTo } = d.overlay;
  const first = core.runColours(0, 3);
  assert.deepEqual([first.stages[0], first.stages[2], first.legend], [families[0].dark, families[0].light, first.stages[1]]);
  assert.equal(core.runColours(families.length, 1).stages[0], families[0].dark);
  assert.notEqual(core.runColours(1, 3).legend, first.legend);
  assert.equal(allStagesUpTo, 5);
  assert.deepEqual(core.defaultOverlayStages(5), [1, 2, 3, 4, 5]);
  assert.deepEqual(core.defaultOverlayStages(50), [1, 13, 26, 38, 50]);
  assert.deepEqual(core.defaultOverlayStages(7), [1, 3, 4, 6, 7]);
});
