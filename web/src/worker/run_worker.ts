// The run worker: holds the core module and the session of runs made in it,
// and computes runs off the page's thread, so the page never freezes. Progress goes to the page at
// most every 100 ms of wall time; a Stop is read from shared memory in the
// core's progress callback, which then returns false and the run is
// reported with what it has. The worker also keeps each run in IndexedDB
// before handing it to the page, so copying a tall column's series into
// the store never holds the page.
import createCorvaneCore, { type CorvaneCore, type RunReport, type Session } from '../core/generated/corvane-core.mjs';
import { RunStore } from '../page/run_store';
import { REPLAY_SEPARATOR, type StoredRun } from '../page/stored_run';
import type { FromWorker, ToWorker } from './protocol';

let core: CorvaneCore | null = null;
let session: Session | null = null;
const post = (m: FromWorker, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(m, transfer);

const wasmUrl = new URL('../core/generated/corvane-core.wasm', import.meta.url).href;

// The module starts loading as soon as the worker starts, while the page
// reads its kept runs; `init` then hands over the session to continue.
const loading = createCorvaneCore({ locateFile: (path) => (path.endsWith('.wasm') ? wasmUrl : path) });

async function init(m: ToWorker & { type: 'init' }) {
  core = await loading;
  session = new core.Session();
  if (m.session) session.restore(m.session);
  post({ type: 'ready' });
}

const store = RunStore.open();

// The replay's texts of every second are the end texts with other values:
// each second is kept as one line of its texts (in the end texts' order),
// a few thousand strings instead of tens of thousands of objects to copy.
function packReplay(r: RunReport): string[] {
  const rows = r.replay_texts.map((texts) => texts.map((t) => t.text).join(REPLAY_SEPARATOR));
  r.replay_texts = [];
  return rows;
}

// The series of a tall column are hundreds of arrays: copied into one
// buffer (each series a view of it) they cross to the page, and into the
// store, as one block instead of hundreds.
function packSeries(r: RunReport): void {
  let total = r.t.length;
  for (const s of r.series) for (const v of s.values) total += v.length;
  const all = new Float64Array(total);
  let at = 0;
  const take = (v: Float64Array) => {
    all.set(v, at);
    const view = all.subarray(at, at + v.length);
    at += v.length;
    return view;
  };
  r.t = take(r.t);
  for (const s of r.series) s.values = s.values.map(take);
}

async function run(m: ToWorker & { type: 'run' }) {
  if (!core || !session) throw new Error('The core module is not loaded');
  if (m.session) session.restore(m.session);
  else session.reset();
  const stop = m.stopFlag ? new Int32Array(m.stopFlag) : null;
  let lastPost = 0;
  const result = session.run({
    settings: m.settings,
    endTime: m.endTime,
    stepTest: m.stepTest,
    progress: (t) => {
      const now = performance.now();
      if (now - lastPost >= 100) {
        lastPost = now;
        post({ type: 'progress', t });
      }
      return !(stop && Atomics.load(stop, 0) === 1);
    },
  });
  if (result.refused) {
    post({ type: 'refused', message: result.message });
    return;
  }
  packSeries(result);
  const replayRows = packReplay(result);
  const s = result.settings;
  const kept: StoredRun = {
    id: Date.now(),
    savedAt: new Date().toISOString(),
    name: s.name,
    mvc: core.systems().find((sys) => sys.name === s.system || sys.id === s.system)?.lightComponent ?? '',
    report: result,
    replayRows,
    session: session.state(),
  };
  let problem: string | null = null;
  await (await store).put(kept).catch((e) => (problem = String(e)));
  const buffers = new Set<ArrayBuffer>([result.t.buffer as ArrayBuffer]);
  for (const v of result.series) for (const a of v.values) buffers.add(a.buffer as ArrayBuffer);
  post({ type: 'result', run: kept, kept: problem }, [...buffers]);
}

self.onmessage = async (e: MessageEvent<ToWorker>) => {
  const m = e.data;
  try {
    if (m.type === 'init') await init(m);
    else if (m.type === 'run') await run(m);
  } catch (err) {
    post({ type: 'failed', message: err instanceof Error ? err.message : String(err) });
  }
};
