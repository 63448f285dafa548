// A run as the page keeps it in IndexedDB: the core's report with the
// session as the run left it (so a reload continues the session).
import type { DiagramText, RunReport, RunSettingsKeys, SessionState } from '../core/corvane-core';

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
  const end = run.report.diagram_texts;
  const line = run.replayRows?.[row];
  if (line === undefined) return end;
  const texts = line.split(REPLAY_SEPARATOR);
  return end.map((t, i) => ({ ...t, text: texts[i] ?? t.text }));
}

// ---- runs kept before the run codec's names (the store's version 2) ----

type Old = Record<string, unknown>;

// The run keys of the settings an older report and session named by the
// module's former names (feedFlow, zF, ...).
const OLD_SETTING_KEYS: Record<string, string> = {
  name: 'name', system: 'system', simMode: 'sim-mode', mode: 'mode', tolerance: 'tolerance', feedFlow: 'feed-flow', zF: 'zf',
  feedTemp: 'feed-temp', feedTray: 'feed-tray', reboilerPower: 'reboiler-power', reflux: 'reflux', reboilerEff: 'reboiler-eff',
  stages: 'stages', time: 'time',
};
const OLD_AFTER_KEYS: Record<string, string> = {
  at: 'intervene-at', feedFlow: 'after-feed-flow', zF: 'after-zf', feedTemp: 'after-feed-temp', reboilerPower: 'after-reboiler-power',
  reflux: 'after-reflux', reboilerEff: 'after-reboiler-eff',
};

function renamed(old: Old | undefined, names: Record<string, string>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(old ?? {})) if (names[k] !== undefined) out[names[k]] = v;
  return out;
}

// A session as the module's former names kept it.
export function sessionFromVersion2(old: Old): SessionState {
  if (old.run_counter !== undefined) return old as unknown as SessionState;
  const profile = old.steadyProfile as { Ns: number; values: number[] } | undefined;
  const session: SessionState = { run_counter: old.runCounter as number, warnings: old.warnings as SessionState['warnings'] };
  if (profile) session.steady_profile = { stages: profile.Ns, values: profile.values };
  if (old.lastRun) session.last_run = renamed(old.lastRun as Old, OLD_SETTING_KEYS) as SessionState['last_run'];
  return session;
}

// A kept run whose report the module's former names wrote: the same run in
// the run codec's names (what the former report did not hold stays out).
export function storedRunFromVersion2(run: StoredRun): StoredRun {
  const old = run.report as unknown as Old;
  if (old.run !== undefined) return run;
  const settings = old.settings as Old;
  const iv = old.intervention as Old | undefined;
  const warnings = old.warnings as { first: boolean; second: boolean; lines: string[] };
  const mt = old.mccabeThiele as Old;
  const report: Old = {
    run: old.runNumber, system: settings.system, mode: settings.mode, sim_mode: settings.simMode, stages: old.Ns,
    tolerance: settings.tolerance, t_last: old.lastTime, F: old.F, xD: old.xD, D: old.D, xB: old.xB, B: old.B, TFs: old.TFs,
    q: mt.q, xint: mt.xint, warning: warnings.first ? 'Yes' : 'None',
  };
  if (iv) Object.assign(report, { warning_2: warnings.second ? 'Yes' : 'None', t_intervention: iv.at, t_intervention_actual: iv.t2 });
  Object.assign(report, { runtime_s: old.runtime, rhs_evaluations: old.evaluations, stop_reason: old.stopReason, stop_detail: old.stopDetail });
  if (old.limitPassed) report.limit_passed = old.limitPassed;
  const { afterIntervention, idealStages, ...lines } = mt;
  Object.assign(report, {
    trays: [], hydraulics: [], refused: false,
    settings: { ...renamed(settings, OLD_SETTING_KEYS), ...(iv ? renamed(iv, OLD_AFTER_KEYS) : {}) } as RunSettingsKeys,
    warning_lines: warnings.lines, info: old.summary, t: old.t, series: old.series,
    mccabe_thiele: { ...lines, after_intervention: afterIntervention, ideal_stages: idealStages },
    diagram_texts: old.diagramTexts, replay_texts: old.replayTexts ?? [], tables_text: old.tablesText,
  });
  if (iv) {
    report.intervention = { phase1_last_row: iv.phase1LastRow, phase1_stop_reason: iv.phase1StopReason };
    report.intervention_line = old.interventionLine;
  }
  return { ...run, report: report as unknown as RunReport, session: sessionFromVersion2(run.session as unknown as Old) };
}
