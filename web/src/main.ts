// The simulation page in the browser: the window's inputs (captions, bounds,
// corrections and refusals from the core module), runs computed in a worker,
// the result figures, the column picture with its replay, and the session's
// runs kept in IndexedDB.
import './style.css';
import createCorvaneCore, { type CorvaneCore, type InputKey, type InputTable, type InterventionKey, type InterventionSettings, type OperationMode, type RunSettings, type SimMode, type SystemInfo, type ToleranceChoice } from './core/generated/corvane-core.mjs';
import { ColumnPicture } from './page/column_picture';
import { Choice, NameInput, NumberInput } from './page/inputs';
import { McCabeThieleFigure } from './page/mccabe_thiele';
import { RunStore } from './page/run_store';
import { RunWorker } from './page/run_worker_client';
import { replayTexts, type StoredRun } from './page/stored_run';
import { download } from './page/svg_plot';
import { FIGURES, TimeFigure } from './page/time_figures';
import { showHelpTitles } from './page/help_titles';

const SETTING_OF: Record<InputKey, keyof RunSettings> = {
  'feed-flow': 'feedFlow', zf: 'zF', 'feed-temp': 'feedTemp', 'feed-tray': 'feedTray',
  'reboiler-power': 'reboilerPower', reflux: 'reflux', 'reboiler-eff': 'reboilerEff', stages: 'stages', time: 'time',
};
const AFTER_OF: Record<InterventionKey, keyof InterventionSettings> = {
  'after-feed-flow': 'feedFlow', 'after-zf': 'zF', 'after-feed-temp': 'feedTemp', 'after-reboiler-power': 'reboilerPower',
  'after-reflux': 'reflux', 'after-reboiler-eff': 'reboilerEff', 'intervene-at': 'at',
};
const FRAMES: { title: string; keys: InputKey[] }[] = [
  { title: 'Feed Settings', keys: ['feed-flow', 'zf', 'feed-temp', 'feed-tray'] },
  { title: 'Column Settings', keys: ['reboiler-power', 'reflux', 'reboiler-eff', 'stages'] },
  { title: 'Simulation Settings', keys: ['time'] },
];

const el = <K extends keyof HTMLElementTagNameMap>(tag: K, cls?: string, text?: string): HTMLElementTagNameMap[K] => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};
const button = (text: string, onClick: () => void, cls?: string) => {
  const b = el('button', cls, text);
  b.type = 'button';
  b.addEventListener('click', onClick);
  return b;
};

async function main() {
  const app = document.getElementById('app')!;
  const loadStart = performance.now();
  // The run worker loads its module while the page loads its own.
  const worker = new RunWorker((t) => page?.showProgress(t));
  let page: Page | undefined;
  const wasmUrl = new URL('./core/generated/corvane-core.wasm', import.meta.url).href;
  const [core, store] = await Promise.all([
    createCorvaneCore({ locateFile: (p) => (p.endsWith('.wasm') ? wasmUrl : p) }),
    RunStore.open<StoredRun>(),
  ]);
  performance.mark('corvane-core-loaded');
  page = new Page(app, core, store, worker, loadStart);
  await page.start();
}

class Page {
  private readonly systems: SystemInfo[];
  private table: InputTable;
  private readonly inputs = new Map<InputKey, NumberInput>();
  private after = new Map<InterventionKey, NumberInput>();
  private readonly simMode: Choice<SimMode>;
  private readonly system: Choice<string>;
  private readonly opMode: Choice<OperationMode>;
  private readonly name: NameInput;
  private readonly tolerances: ToleranceChoice[];
  private readonly tolerance: Choice<string>;
  private readonly toleranceSummary: HTMLElement;
  private readonly intervene: HTMLInputElement;
  private readonly panel: HTMLElement;
  private readonly runButton: HTMLButtonElement;
  private readonly stopButton: HTMLButtonElement;
  private readonly progress: HTMLProgressElement;
  private readonly progressText: HTMLElement;
  private readonly info: HTMLElement;
  private readonly warning: HTMLElement;
  private readonly picture = new ColumnPicture();
  private readonly figures = FIGURES.map((d) => new TimeFigure(d));
  private readonly mccabe = new McCabeThieleFigure();
  private readonly runsList: HTMLElement;
  private runs: StoredRun[] = [];
  private shown: StoredRun | null = null;
  private computing = false;
  private runTime = 0;

  constructor(root: HTMLElement, private readonly core: CorvaneCore, private readonly store: RunStore<StoredRun>, private readonly worker: RunWorker, private readonly loadStart: number) {
    this.systems = core.systems();
    const first = core.startSettings();
    this.table = core.inputTable(first.simMode, first.system, first.stages, first.time);

    // Settings column.
    const settings = el('section', 'settings');
    settings.setAttribute('aria-label', 'Settings');
    this.system = new Choice('Binary Distillation System', this.systems.map((s) => s.name), () => this.changeSystem());
    this.simMode = new Choice('Simulation Mode', core.simModes(), () => this.rebound());
    const header = el('div', 'frame header');
    header.append(this.system.element, this.simMode.element);
    settings.append(header);
    // The page opens with the window's start values.
    const start = core.startSettings();
    for (const spec of this.table.inputs) {
      const value = start[SETTING_OF[spec.key as InputKey]];
      const input = new NumberInput(core, spec, String(value), spec.key === 'stages' ? (v) => this.stagesTyped(v) : undefined);
      this.inputs.set(spec.key as InputKey, input);
    }
    this.opMode = new Choice('Operation Mode', core.operationModes(), (v) => this.changeOpMode(v));
    this.name = new NameInput(core, 'Enter Simulation File Name');
    // The integration tolerance, a setting a student need not touch: folded
    // away under the simulation settings, its summary naming the one in force.
    const tolerances = core.integrationTolerances();
    this.tolerances = tolerances.choices;
    this.tolerance = new Choice(tolerances.caption, this.tolerances.map((c) => c.text), () => this.showTolerance());
    this.tolerance.select.dataset.key = 'tolerance';
    this.tolerance.set(this.toleranceOf(start.tolerance)?.text ?? this.tolerances[0].text);
    const advanced = el('details', 'advanced');
    this.toleranceSummary = el('summary');
    advanced.append(this.toleranceSummary, this.tolerance.element);
    this.showTolerance();
    const intervene = el('label', 'check');
    this.intervene = el('input');
    this.intervene.type = 'checkbox';
    this.intervene.addEventListener('change', () => this.togglePanel());
    // Return on the focused check button ticks or unticks it, as a click does (and Space).
    this.intervene.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        this.intervene.click();
      }
    });
    intervene.append(this.intervene, ' Intervention Options');
    for (const frame of FRAMES) {
      const fs = el('fieldset', 'frame');
      fs.append(el('legend', '', frame.title));
      const grid = el('div', 'grid');
      for (const key of frame.keys) grid.append(this.inputs.get(key)!.element);
      if (frame.title === 'Column Settings') grid.append(this.opMode.element);
      if (frame.title === 'Simulation Settings') grid.append(intervene, this.name.element);
      fs.append(grid);
      if (frame.title === 'Simulation Settings') fs.append(advanced);
      settings.append(fs);
    }
    this.panel = el('div', 'intervention');
    this.panel.hidden = true;
    settings.append(this.panel);
    this.runButton = button('Run Simulation', () => void this.run(), 'run');
    this.stopButton = button('Stop', () => this.stop(), 'stop');
    this.stopButton.disabled = true;
    const runRow = el('div', 'frame run-row');
    runRow.append(this.runButton, this.stopButton);
    this.progress = el('progress');
    this.progress.max = 1;
    this.progress.value = 0;
    this.progressText = el('span', 'progress-text', '');
    const progressRow = el('div', 'progress-row');
    progressRow.append(this.progress, this.progressText);
    const lines = core.pageLines(false);
    this.info = el('div', 'line info', lines.info);
    this.info.setAttribute('role', 'status');
    this.warning = el('div', 'line warning', lines.warnings.join('\n'));
    this.warning.setAttribute('aria-live', 'polite');
    settings.append(runRow, progressRow, this.info, this.warning);

    // The column picture and the runs.
    const middle = el('section', 'middle');
    middle.setAttribute('aria-label', 'Column and runs');
    const runsHead = el('div', 'runs-head');
    runsHead.append(el('h2', '', 'Runs of this session'), button('Clear runs', () => void this.clearRuns(), 'clear'));
    this.runsList = el('ol', 'runs');
    middle.append(this.picture.element, runsHead, this.runsList);

    // The figures, one tab each.
    const results = el('section', 'results');
    results.setAttribute('aria-label', 'Figures');
    const tabs = el('div', 'tabs');
    tabs.setAttribute('role', 'tablist');
    const pages = [...this.figures.map((f) => f.element), this.mccabe.element];
    const names = ['Flows, compositions, holdups', 'Heights, pressures, temperatures', 'McCabe-Thiele'];
    pages.forEach((p, i) => {
      p.setAttribute('role', 'tabpanel');
      p.hidden = i !== 0;
      const t = button(names[i], () => {
        pages.forEach((q, j) => (q.hidden = j !== i));
        void this.figures[i]?.reveal();
        tabs.querySelectorAll('button').forEach((b, j) => b.setAttribute('aria-selected', String(j === i)));
      });
      t.setAttribute('role', 'tab');
      t.setAttribute('aria-selected', String(i === 0));
      tabs.append(t);
    });
    const empty = el('p', 'empty', 'Run a simulation to see its figures.');
    results.append(tabs, empty, ...pages);

    root.replaceChildren(settings, middle, results);
    showHelpTitles(root, core);
    this.rebound();
  }

  async start(): Promise<void> {
    this.runs = await this.store.all();
    const last = this.runs.at(-1);
    this.runButton.disabled = true;
    performance.mark('corvane-runs-read');
    await this.worker.start(last?.session);
    performance.mark('corvane-worker-ready');
    this.runButton.disabled = false;
    this.renderRuns();
    if (last) await this.showRun(last);
    document.body.dataset.runs = String(this.runs.length);
    document.body.dataset.ready = 'true';
    document.body.dataset.loadMs = String(Math.round(performance.now() - this.loadStart));
  }

  // ---- inputs and their behaviours ----

  private readTable(): InputTable {
    const stages = this.inputs.get('stages')?.get() ?? this.systems[0].defaults.stages;
    const time = this.inputs.get('time')?.get() ?? 10;
    return this.core.inputTable(this.simMode.value, this.system.value, stages, time);
  }

  // Bounds and captions of the mode and system in force; values stay where they fit.
  private rebound(): void {
    const stagesSpec = this.core.inputTable(this.simMode.value, this.system.value, 5, 10).inputs.find((s) => s.key === 'stages')!;
    this.inputs.get('stages')!.rebound(stagesSpec);
    this.table = this.readTable();
    for (const spec of this.table.inputs) this.inputs.get(spec.key as InputKey)!.rebound(spec);
    if (this.intervene.checked) {
      for (const spec of this.table.intervention)
        if (spec.key !== 'after-reboiler-eff' && spec.key !== 'intervene-at') this.after.get(spec.key as InterventionKey)?.rebound(spec);
    }
  }

  private stagesTyped(stages: number): void {
    const spec = this.core.inputTable(this.simMode.value, this.system.value, Math.trunc(stages), 10).inputs.find((s) => s.key === 'feed-tray')!;
    this.inputs.get('feed-tray')!.rebound(spec);
  }

  // Another system: its bounds, then its default operating point.
  // Another system: its bounds, then its default operating point, each
  // value written as the window writes it (the core's default texts).
  private changeSystem(): void {
    this.rebound();
    const spec = (k: InputKey) => this.table.inputs.find((s) => s.key === k)!;
    const set = (k: InputKey) => this.inputs.get(k)!.set(spec(k).defaultText);
    for (const k of ['reflux', 'reboiler-power', 'zf', 'feed-flow', 'feed-temp', 'stages'] as InputKey[]) set(k);
    this.table = this.readTable();
    this.inputs.get('feed-tray')!.rebound(spec('feed-tray'));
    set('feed-tray');
    set('reboiler-eff');
    if (this.intervene.checked) this.openPanel();
  }

  private changeOpMode(mode: OperationMode): void {
    const stages = this.inputs.get('stages')!;
    this.system.setDisabled(false);
    this.simMode.setDisabled(false);
    stages.setDisabled(false);
    const fixes = this.core.startFixes(mode, this.worker.sessionState);
    if (fixes.stages === undefined) return;
    // A Transient run continues the last run: its system, mode and stages.
    // Only the bounds follow the last run's system and mode: no value is
    // replaced. A run from the built-in steady profile takes its stage count.
    const continues = fixes.system !== undefined && fixes.simMode !== undefined;
    if (continues) {
      this.system.set(fixes.system!);
      this.simMode.set(fixes.simMode!);
      this.rebound();
    }
    stages.set(String(fixes.stages));
    this.stagesTyped(fixes.stages);
    if (continues) this.system.setDisabled(true);
    stages.setDisabled(true);
  }

  private togglePanel(): void {
    if (this.intervene.checked) this.openPanel();
    else {
      this.panel.hidden = true;
      this.panel.replaceChildren();
      this.after.clear();
      this.warning.textContent = this.core.pageLines(false).warnings.join('\n');
      this.runButton.textContent = 'Run Simulation';
    }
  }

  // The intervention panel opens with the system's defaults and the
  // intervention time bounded by the simulated time in force now.
  private openPanel(): void {
    this.table = this.readTable();
    this.after.clear();
    const feed = el('fieldset', 'frame');
    feed.append(el('legend', '', 'Feed Settings after Intervention'));
    const col = el('fieldset', 'frame');
    col.append(el('legend', '', 'Column Settings after Intervention'));
    const feedGrid = el('div', 'grid'), colGrid = el('div', 'grid');
    for (const spec of this.table.intervention) {
      const input = new NumberInput(this.core, spec, spec.defaultText);
      this.after.set(spec.key as InterventionKey, input);
      (['after-feed-flow', 'after-zf', 'after-feed-temp'].includes(spec.key) ? feedGrid : colGrid).append(input.element);
    }
    feed.append(feedGrid);
    col.append(colGrid);
    this.panel.replaceChildren(feed, col);
    this.panel.hidden = false;
    this.warning.textContent = this.core.pageLines(true).warnings.join('\n');
    this.runButton.textContent = 'Run Simulation with Intervention';
  }

  // A tolerance by its key (as a run's settings keep it) or none.
  private toleranceOf(key: string | undefined): ToleranceChoice | undefined {
    return this.tolerances.find((c) => c.key === key);
  }

  private chosenTolerance(): ToleranceChoice {
    return this.tolerances.find((c) => c.text === this.tolerance.value) ?? this.tolerances[0];
  }

  private showTolerance(): void {
    this.toleranceSummary.textContent = this.chosenTolerance().line;
  }

  private readSettings(): RunSettings {
    const s: RunSettings = {
      name: this.name.get(), system: this.system.value, simMode: this.simMode.value, mode: this.opMode.value,
      tolerance: this.chosenTolerance().key,
    };
    // Stages first: the feed tray's bound follows them.
    const stages = this.inputs.get('stages')!.get();
    this.stagesTyped(stages);
    for (const [key, input] of this.inputs) (s as Record<string, unknown>)[SETTING_OF[key]] = input.get();
    return s;
  }

  private readIntervention(): InterventionSettings | undefined {
    if (!this.intervene.checked) return undefined;
    const iv = {} as Record<string, number>;
    for (const [key, input] of this.after) iv[AFTER_OF[key]] = input.get();
    return iv as unknown as InterventionSettings;
  }

  private lock(locked: boolean): void {
    document.querySelectorAll<HTMLInputElement | HTMLSelectElement>('.settings input, .settings select').forEach((e) => {
      if (locked) {
        e.dataset.wasDisabled = String(e.disabled);
        e.disabled = true;
      } else if (e.dataset.wasDisabled !== undefined) {
        e.disabled = e.dataset.wasDisabled === 'true';
        delete e.dataset.wasDisabled;
      }
    });
  }

  // ---- runs ----

  private async run(): Promise<void> {
    if (this.computing) return;
    const settings = this.readSettings();
    const intervention = this.readIntervention();
    this.computing = true;
    const clicked = performance.now();
    this.runTime = this.core.runEndTime(settings.time ?? 10);
    this.lock(true);
    this.runButton.disabled = true;
    this.stopButton.disabled = false;
    this.picture.setComputing(true);
    this.showProgress(0);
    document.body.dataset.running = 'true';
    try {
      const outcome = await this.worker.run(settings, intervention);
      if (outcome.kind === 'result') {
        const run = outcome.run;
        this.showProgress(run.report.lastTime);
        this.runs.push(run);
        this.renderRuns();
        await this.showRun(run);
        // For timing by hand: from the click to the figures shown, and since the page's start.
        document.body.dataset.lastRunMs = String(Math.round(performance.now() - clicked));
        document.body.dataset.shownAtMs = String(Math.round(performance.now()));
        if (outcome.notKept) this.alert(`The run could not be kept in this browser: ${outcome.notKept}`);
      } else {
        this.alert(outcome.message);
      }
    } finally {
      this.computing = false;
      this.lock(false);
      this.runButton.disabled = false;
      this.stopButton.disabled = true;
      this.picture.setComputing(false);
      delete document.body.dataset.running;
      document.body.dataset.runs = String(this.runs.length);
    }
  }

  private stop(): void {
    if (!this.computing) return;
    this.stopButton.disabled = true;
    this.progressText.textContent += ' — stopping';
    this.worker.stop();
  }

  showProgress(t: number): void {
    this.progress.value = this.runTime > 0 ? Math.min(1, t / this.runTime) : 0;
    this.progressText.textContent = `Simulated time: ${Math.round(t)} s of ${Math.round(this.runTime)} s`;
  }

  private alert(message: string): void {
    this.info.textContent = message;
    this.info.classList.add('refused');
    this.info.setAttribute('role', 'alert');
  }

  private async showRun(run: StoredRun): Promise<void> {
    this.shown = run;
    const r = run.report;
    // A run the column stopped shows why on yellow in place of its summary,
    // so it never looks complete; one the user stopped shows its summary.
    const keys = this.core.stopKeys();
    const stopped = r.stopReason !== keys.end && r.stopReason !== keys.user && r.stopDetail !== '';
    this.info.textContent = stopped ? r.stopDetail : r.summary;
    this.info.classList.toggle('refused', stopped);
    this.info.setAttribute('role', stopped ? 'alert' : 'status');
    // The run's warning lines (an intervention run's with its intervention time).
    this.warning.textContent = r.warnings.lines.join('\n') || this.core.pageLines(false).warnings.join('\n');
    const stem = this.fileStem(run);
    this.picture.load({ report: r, mvc: run.mvc, textsAt: (row) => replayTexts(run, row) });
    await new Promise((resolve) => setTimeout(resolve, 0));
    document.body.classList.add('has-run');
    this.renderRuns();
    this.mccabe.show(r, run.mvc, stem);
    for (const f of this.figures) await f.show(r, run.mvc, stem);
  }

  private fileStem(run: StoredRun): string {
    const r = run.report;
    return this.core.runFileStem(run.name, r.runNumber, r.settings.mode);
  }

  private renderRuns(): void {
    const items = this.runs.map((run) => {
      const r = run.report;
      const li = el('li', run === this.shown ? 'shown' : '');
      li.dataset.id = String(run.id);
      const f = (v: number) => v.toFixed(4);
      const head = el('div', 'run-title', `Run #${r.runNumber} · ${r.settings.mode}${r.intervention ? ' with intervention' : ''} · ${r.settings.system} · ${r.settings.simMode} · ${r.Ns} stages · ${Math.round(r.lastTime)} s${r.stopReason === 'end' ? '' : ` (${r.stopReason})`}`);
      const values = el('div', 'run-values', `xD ${f(r.xD)} · D ${f(r.D)} mol/s · xB ${f(r.xB)} · B ${f(r.B)} mol/s`);
      // Runs kept before the setting existed have none to show.
      const tolerance = this.toleranceOf(r.settings.tolerance);
      const setting = el('div', 'run-setting', tolerance?.line ?? '');
      setting.hidden = !tolerance;
      const actions = el('div', 'run-actions');
      actions.append(
        button('Show', () => void this.showRun(run)),
        // The desktop's series file, written by the core from the kept series.
        button('Series CSV', () => download(`${this.fileStem(run)}Series.csv`, this.core.seriesCsv(run.report), 'text/csv')),
        button('Figures PNG', () => void this.saveFigures(run)),
      );
      li.append(head, values, setting, actions);
      return li;
    });
    this.runsList.replaceChildren(...items);
    if (!items.length) this.runsList.append(el('li', 'none', 'No runs yet.'));
  }

  private async saveFigures(run: StoredRun): Promise<void> {
    if (this.shown !== run) await this.showRun(run);
    for (const f of this.figures) await f.save('png');
    await this.mccabe.save('png');
  }

  private async clearRuns(): Promise<void> {
    if (this.computing) return;
    document.body.dataset.ready = 'false';
    await this.store.clear();
    this.runs = [];
    this.shown = null;
    await this.worker.reset();
    this.picture.clear();
    this.figures.forEach((f) => f.clear());
    this.mccabe.clear();
    document.body.classList.remove('has-run');
    const lines = this.core.pageLines(this.intervene.checked);
    this.info.textContent = lines.info;
    this.warning.textContent = lines.warnings.join('\n');
    this.renderRuns();
    document.body.dataset.runs = '0';
    document.body.dataset.ready = 'true';
  }
}

void main().catch((e) => {
  document.getElementById('app')!.textContent = `The page could not start: ${e instanceof Error ? e.message : e}`;
});
