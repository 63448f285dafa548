// A run as the page keeps it in IndexedDB: the core's report with the
// session as the run left it (so a reload continues the session).
import type { InputTable, RunReport, SessionState } from '../core/corvane-core';

export interface StoredRun {
  id: number;
  savedAt: string;
  name: string;
  /** The short name of the more volatile component, as the feed composition's caption names it. */
  mvc: string;
  report: RunReport;
  session: SessionState;
}

export const mvcOf = (table: InputTable) =>
  /^Feed (\S+) mole fraction/.exec(table.inputs.find((s) => s.key === 'zf')?.caption ?? '')?.[1] ?? '';
