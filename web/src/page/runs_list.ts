// The session's runs as a list: each run's title and products, and its
// actions (compare, show, series file, figures, delete), each control named
// with its run for a screen reader ("Series CSV of run #3").
import type { LoopScore } from '../core/corvane-core';
import type { StoredRun } from './stored_run';

export interface RunActions {
  show(run: StoredRun): void;
  seriesCsv(run: StoredRun): void;
  figures(run: StoredRun): void;
  remove(run: StoredRun): void;
  /** Whether the run is ticked to be drawn with the others ticked, and its tick changed. */
  compared(run: StoredRun): boolean;
  compare(run: StoredRun, on: boolean): void;
  /** The run's setting line shown under its products (its integration tolerance), if it has one. */
  settingLine(run: StoredRun): string | undefined;
}

function compareBox(run: StoredRun, act: RunActions): HTMLLabelElement {
  const label = document.createElement('label');
  label.className = 'compare';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = act.compared(run);
  box.setAttribute('aria-label', `Compare run #${run.report.run}`);
  box.addEventListener('change', () => act.compare(run, box.checked));
  label.append(box, ' Compare');
  return label;
}

function actionButton(text: string, label: string, onClick: () => void): HTMLButtonElement {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.setAttribute('aria-label', label);
  b.addEventListener('click', onClick);
  return b;
}

export function runTitle(run: StoredRun): string {
  const r = run.report;
  return `Run #${r.run} · ${r.mode}${r.intervention ? ' with intervention' : ''} · ${r.system} · ${r.sim_mode} · ${r.stages} stages · ${Math.round(r.t_last)} s${r.stop_reason === 'end' ? '' : ` (${r.stop_reason})`}`;
}

// A closed-loop run's loops scored after its first event, one line each.
function loopScoresLines(scores: LoopScore[]): HTMLElement {
  const box = document.createElement('div');
  box.className = 'loop-scores';
  const n = (v: number | null, unit = '') => (v === null ? '–' : `${Number(v.toPrecision(4))}${unit}`);
  for (const l of scores) {
    const line = document.createElement('div');
    line.textContent = `${l.loop} loop, ${l.kind} at ${n(l.eventTime, ' s')}: IAE ${n(l.iae)} · ISE ${n(l.ise)} · overshoot ${n(l.overshootPercent, ' %')} · rise ${n(l.riseTime, ' s')} · settling (2 %) ${n(l.settlingTime, ' s')}`;
    box.append(line);
  }
  return box;
}

export function renderRunsList(list: HTMLElement, runs: StoredRun[], shown: StoredRun | null, act: RunActions): void {
  const items = runs.map((run) => {
    const r = run.report;
    const li = document.createElement('li');
    if (run === shown) li.className = 'shown';
    li.dataset.id = String(run.id);
    const f = (v: number) => v.toFixed(4);
    const head = document.createElement('div');
    head.className = 'run-title';
    head.textContent = runTitle(run);
    const values = document.createElement('div');
    values.className = 'run-values';
    values.textContent = `xD ${f(r.xD)} · D ${f(r.D)} mol/s · xB ${f(r.xB)} · B ${f(r.B)} mol/s`;
    const setting = document.createElement('div');
    setting.className = 'run-setting';
    setting.textContent = act.settingLine(run) ?? '';
    setting.hidden = !setting.textContent;
    const actions = document.createElement('div');
    actions.className = 'run-actions';
    const of = `of run #${r.run}`;
    actions.append(
      compareBox(run, act),
      actionButton('Show', `Show run #${r.run}`, () => act.show(run)),
      actionButton('Series CSV', `Series CSV ${of}`, () => act.seriesCsv(run)),
      actionButton('Figures PNG', `Figures PNG ${of}`, () => act.figures(run)),
      actionButton('Delete', `Delete run #${r.run}`, () => act.remove(run)),
    );
    li.append(head, values, setting);
    if (r.step_test) {
      const step = document.createElement('div');
      step.className = 'run-setting';
      step.textContent = `Step test: ${r.step_test.output} after a step of ${r.step_test.input}`;
      li.append(step);
    }
    if (r.loop_scores?.length) li.append(loopScoresLines(r.loop_scores));
    li.append(actions);
    return li;
  });
  list.replaceChildren(...items);
  if (!items.length) {
    const none = document.createElement('li');
    none.className = 'none';
    none.textContent = 'No runs yet.';
    list.append(none);
  }
}
