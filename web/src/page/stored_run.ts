// A run as the page keeps it in IndexedDB: the core's report with the
// session as the run left it (so a reload continues the session).
import type { DiagramText, RunReport, SessionState } from '../core/corvane-core';

export interface StoredRun {
  id: number;
  savedAt: string;
  name: string;
  /** The short name of the more volatile component ("EtOH"), for the figures' captions. */
  mvc: string;
  report: RunReport;
  /** The replay's texts per output second, each second's texts in one line (see replayTexts). */
  replayRows?: string[];
  session: SessionState;
  /** The series are kept apart (RunStore) and read when the run is shown; until then report.t and report.series are empty. */
  seriesKept?: boolean;
}

/** What a run keeps apart from its summary. */
export interface RunSeries {
  t: Float64Array;
  series: RunReport['series'];
  replayRows: string[];
}


// The run without its series, as the runs list keeps it (the series are kept apart).
export function summaryOf(run: StoredRun): StoredRun {
  const { replayRows: _kept, ...rest } = run;
  return { ...rest, report: { ...run.report, t: new Float64Array(0), series: [] }, seriesKept: true };
}

export const REPLAY_SEPARATOR = '\u0001';

// The column picture's texts at output row `row`: the end texts' tags and
// places with that second's texts.
export function replayTexts(run: StoredRun, row: number): DiagramText[] {
  const end = run.report.diagramTexts;
  const line = run.replayRows?.[row];
  if (line === undefined) return end;
  const texts = line.split(REPLAY_SEPARATOR);
  return end.map((t, i) => ({ ...t, text: texts[i] ?? t.text }));
}
