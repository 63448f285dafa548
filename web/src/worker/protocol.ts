// Messages between the page and its run worker.
import type { RunSettings, SessionState, StepTestRequest } from '../core/corvane-core';
import type { StoredRun } from '../page/stored_run';

export type ToWorker =
  | { type: 'init'; session?: SessionState }
  | {
      type: 'run';
      settings: RunSettings;
      /** The session the run continues (null: a new session). */
      session: SessionState | null;
      /** Int32Array over shared memory: set to 1 to stop (when cross-origin isolated). */
      stopFlag?: SharedArrayBuffer;
      /** Stop once this simulated time, s, is reached (a re-run to a stopped run's time). */
      endTime?: number;
      /** A step test: the core adds the step to the run and fits the output's response. */
      stepTest?: StepTestRequest;
    };

export type FromWorker =
  | { type: 'ready' }
  | { type: 'progress'; t: number }
  | { type: 'refused'; message: string }
  | { type: 'failed'; message: string }
  | { type: 'result'; run: StoredRun; kept: string | null };
