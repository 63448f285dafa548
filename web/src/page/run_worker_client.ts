// The page's side of the run worker. Stop: when the page is cross-origin
// isolated the worker reads a shared stop flag in the core's progress
// callback and reports the run with what it has. Otherwise the worker is
// ended at once and a fresh one, given the session as it was before the
// run, computes the same run again up to the simulated time reached, so the
// run is shown with what it had at the Stop.
import type { RunSettings, SessionState, StepTestRequest } from '../core/corvane-core';
import type { StoredRun } from './stored_run';
import type { FromWorker, ToWorker } from '../worker/protocol';

export type RunOutcome =
  | { kind: 'result'; run: StoredRun; notKept: string | null }
  | { kind: 'refused'; message: string }
  | { kind: 'failed'; message: string };

export class RunWorker {
  private worker: Worker | null;
  private ready: Promise<void> | null = null;
  private session: SessionState | undefined;
  private stopFlag: Int32Array | null = null;
  private reached = 0;
  private stopping = false;
  private pending: ((m: FromWorker) => void) | null = null;

  // The worker starts loading the module at once; `start` hands it the session.
  constructor(private readonly onProgress: (t: number) => void) {
    this.worker = this.newWorker();
  }

  private newWorker(): Worker {
    return new Worker(new URL('../worker/run_worker.ts', import.meta.url), { type: 'module' });
  }

  private spawn(session?: SessionState, worker?: Worker): Promise<void> {
    this.worker?.terminate();
    const w = worker ?? this.newWorker();
    this.worker = w;
    this.ready = new Promise<void>((resolve, reject) => {
      w.onmessage = (e: MessageEvent<FromWorker>) => {
        const m = e.data;
        if (m.type === 'ready') resolve();
        else if (m.type === 'progress') {
          this.reached = m.t;
          this.onProgress(m.t);
        } else if (m.type === 'failed' && !this.pending) reject(new Error(m.message));
        else this.pending?.(m);
      };
      w.onerror = (e) => {
        const message = e.message || 'The run worker stopped';
        if (this.pending) this.pending({ type: 'failed', message });
        else reject(new Error(message));
      };
    });
    this.post({ type: 'init', session });
    return this.ready;
  }

  private post(m: ToWorker): void {
    this.worker!.postMessage(m);
  }

  // Starts the worker with the session kept from earlier (a reload).
  start(session?: SessionState): Promise<void> {
    this.session = session;
    const first = this.worker!;
    this.worker = null;
    return this.spawn(session, first);
  }

  get sessionState(): SessionState | undefined {
    return this.session;
  }

  // The session another tab's run left: what the next run's fixes follow.
  adopt(session: SessionState | undefined): void {
    this.session = session;
  }

  // A run continuing `session` (null: the first of a new session), a step test with `stepTest`.
  async run(settings: RunSettings, session: SessionState | null, endTime?: number, stepTest?: StepTestRequest): Promise<RunOutcome> {
    await this.ready;
    this.stopping = false;
    this.reached = 0;
    const shared = globalThis.crossOriginIsolated ? new SharedArrayBuffer(4) : undefined;
    this.stopFlag = shared ? new Int32Array(shared) : null;
    const answer = new Promise<FromWorker>((resolve) => (this.pending = resolve));
    this.post({ type: 'run', settings, session, stopFlag: shared, endTime, stepTest });
    const m = await answer;
    this.pending = null;
    if (m.type === 'result') {
      this.session = m.run.session;
      return { kind: 'result', run: m.run, notKept: m.kept };
    }
    if (m.type === 'refused') return { kind: 'refused', message: m.message };
    if (m.type === 'failed' && this.stopping && !this.stopFlag) {
      // The worker was ended by Stop: the same run again, to the time reached.
      await this.spawn(session ?? undefined);
      return this.run(settings, session, Math.max(this.reached, 1), stepTest);
    }
    return { kind: 'failed', message: m.type === 'failed' ? m.message : 'Unexpected answer from the run worker' };
  }

  stop(): void {
    this.stopping = true;
    if (this.stopFlag) Atomics.store(this.stopFlag, 0, 1);
    else if (this.pending) {
      this.worker?.terminate();
      this.pending({ type: 'failed', message: 'stopped' });
    }
  }
}
