// The run worker: holds the session's core module and computes runs off the
// page's thread, so the page never freezes. Progress goes to the page at
// most every 50 ms of wall time; a Stop is read from shared memory in the
// core's progress callback, which then returns false and the run is
// reported with what it has.
import createCorvaneCore, { type CorvaneCore } from '../core/generated/corvane-core.mjs';
import type { FromWorker, ToWorker } from './protocol';

let core: CorvaneCore | null = null;
const post = (m: FromWorker, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(m, transfer);

const wasmUrl = new URL('../core/generated/corvane-core.wasm', import.meta.url).href;

async function init(m: ToWorker & { type: 'init' }) {
  core = await createCorvaneCore({ locateFile: (path) => (path.endsWith('.wasm') ? wasmUrl : path) });
  if (m.session) core.restoreSession(m.session);
  post({ type: 'ready' });
}

function run(m: ToWorker & { type: 'run' }) {
  if (!core) throw new Error('The core module is not loaded');
  const stop = m.stopFlag ? new Int32Array(m.stopFlag) : null;
  let lastPost = 0;
  const result = core.run({
    settings: m.settings,
    intervention: m.intervention,
    endTime: m.endTime,
    progress: (t) => {
      const now = performance.now();
      if (now - lastPost >= 50) {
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
  const buffers = new Set<ArrayBuffer>([result.t.buffer as ArrayBuffer]);
  for (const s of result.series) for (const v of s.values) buffers.add(v.buffer as ArrayBuffer);
  post({ type: 'result', report: result, session: core.sessionState() }, [...buffers]);
}

self.onmessage = async (e: MessageEvent<ToWorker>) => {
  const m = e.data;
  try {
    if (m.type === 'init') await init(m);
    else if (m.type === 'run') run(m);
    else if (m.type === 'reset' && core) {
      core.resetSession();
      post({ type: 'session', session: core.sessionState() });
    }
  } catch (err) {
    post({ type: 'failed', message: err instanceof Error ? err.message : String(err) });
  }
};
