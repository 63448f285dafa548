// A run as the page keeps it in IndexedDB: the core's report with the
// session as the run left it (so a reload continues the session).
import type { RunReport, SessionState } from '../core/corvane-core';

export interface StoredRun {
  id: number;
  savedAt: string;
  name: string;
  /** The short name of the more volatile component ("EtOH"), for the figures' captions. */
  mvc: string;
  report: RunReport;
  session: SessionState;
}

