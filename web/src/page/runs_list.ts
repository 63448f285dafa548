// The session's runs as a list: each run's title and products, and its
// actions (show, series file, figures, delete), each button named with its
// run for a screen reader ("Series CSV of run #3").
import type { StoredRun } from './stored_run';

export interface RunActions {
  show(run: StoredRun): void;
  seriesCsv(run: StoredRun): void;
  figures(run: StoredRun): void;
  remove(run: StoredRun): void;
  /** The run's setting line shown under its products (its integration tolerance), if it has one. */
  settingLine(run: StoredRun): string | undefined;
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
      actionButton('Show', `Show run #${r.run}`, () => act.show(run)),
      actionButton('Series CSV', `Series CSV ${of}`, () => act.seriesCsv(run)),
      actionButton('Figures PNG', `Figures PNG ${of}`, () => act.figures(run)),
      actionButton('Delete', `Delete run #${r.run}`, () => act.remove(run)),
    );
    li.append(head, values, setting, actions);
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
