// The simulation page in the browser: the window's inputs (captions, bounds,
// corrections and refusals from the core module), runs computed in a worker,
// the result figures, the column picture with its replay, and the session's
// runs kept in IndexedDB.
import './style.css';
import createCorvaneCore, { type CorvaneCore, type StepTestRequest, type InputKey, type InputTable, type InterventionKey, type OperationMode, type PageCaptions, type RunSettings, type RunSettingsKeys, type SimMode, type SystemInfo, type ToleranceChoice } from './core/generated/corvane-core.mjs';
import { ColumnPicture } from './page/column_picture';
import { Choice, NameInput, NumberInput } from './page/inputs';
import { FigureTabs } from './page/figure_tabs';
import { InterventionTime } from './page/intervention_time';
import { keepSettings, keptSettings, type PageSettings } from './page/kept_settings';
import { McCabeThieleFigure } from './page/mccabe_thiele';
import { OfflineUpdates } from './page/offline_updates';
import { settingsFromLink, settingsLink } from './page/settings_link';
import { RunStore, storageUsed } from './page/run_store';
import { renderRunsList } from './page/runs_list';
import { RunWorker, type RunOutcome } from './page/run_worker_client';
import { SharedSession, type SessionNews } from './page/shared_session';
import { replayTexts, summaryOf, type StoredRun } from './page/stored_run';
import { download } from './page/svg_plot';
import { TimeFigure } from './page/time_figures';
import { moduleFigures } from './page/figure_description';
import { RunComparison, runLabel } from './page/run_comparison';
import { StepTestPanel, type InputCaption } from './page/step_test_panel';
import { StepTestFigure, type TemperatureLoopSettings } from './page/step_test_figure';
import { showHelpTitles } from './page/help_titles';
import { ControlPanel } from './page/control_panel';
import { ControlFigure } from './page/control_figure';
import { WorkbookDownload } from './page/workbook_download';

// The settings frames (their titles are the core's) and the inputs in each.
const FRAMES: { frame: keyof PageCaptions['frames']; keys: InputKey[] }[] = [
  { frame: 'feed', keys: ['feed-flow', 'zf', 'feed-temp', 'feed-tray'] },
  { frame: 'column', keys: ['reboiler-power', 'reflux', 'reboiler-eff', 'stages'] },
  { frame: 'simulation', keys: ['time'] },
];

// The figure tab of the closed-loop column's Control figure, the last one.
const CONTROL_TAB = 4;

const el = <K extends keyof HTMLElementTagNameMap>(tag: K, cls?: string, text?: string): HTMLElementTagNameMap[K] => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};
// The text of the choice a link or kept settings name by its key or its text.
const shownChoice = <T extends string>(choices: { key: string; text: T }[], given: string | undefined): T | undefined =>
  given === undefined ? undefined : (choices.find((c) => c.key === given)?.text ?? (given as T));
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
    RunStore.open(),
  ]);
  performance.mark('corvane-core-loaded');
  page = new Page(app, core, store, worker, loadStart);
  await page.start();
}

class Page {
  private readonly systems: SystemInfo[];
  private readonly captions: PageCaptions;
  private table: InputTable;
  private readonly inputs = new Map<InputKey, NumberInput>();
  private after = new Map<InterventionKey, NumberInput>();
  private simMode!: Choice<SimMode>;
  private system!: Choice<string>;
  private opMode!: Choice<OperationMode>;
  private name!: NameInput;
  private tolerances!: ToleranceChoice[];
  private tolerance!: Choice<string>;
  private toleranceSummary!: HTMLElement;
  private intervene!: HTMLInputElement;
  private panel!: HTMLElement;
  private runButton!: HTMLButtonElement;
  private stopButton!: HTMLButtonElement;
  private progress!: HTMLProgressElement;
  private progressText!: HTMLElement;
  private info!: HTMLElement;
  private warning!: HTMLElement;
  private readonly picture = new ColumnPicture();
  private figures!: TimeFigure[];
  private mccabe!: McCabeThieleFigure;
  private control!: ControlPanel;
  private readonly controlFigure = new ControlFigure();
  private readonly comparison = new RunComparison();
  private stepTest!: StepTestPanel;
  private stepFigure!: StepTestFigure;
  private runsList!: HTMLElement;
  private storage!: HTMLElement;
  private tabs!: FigureTabs;
  private readonly interventionTime: InterventionTime;
  private runOnOpen!: HTMLInputElement;
  private readonly updates = new OfflineUpdates();
  private linkField!: HTMLInputElement;
  private linkStatus!: HTMLElement;
  private runs: StoredRun[] = [];
  private readonly workbook = new WorkbookDownload(() => this.runs, (message) => this.alert(message));
  private shown: StoredRun | null = null;
  private computing = false;
  private runTime = 0;
  private readonly shared = new SharedSession((news) => void this.heard(news));

  constructor(root: HTMLElement, private readonly core: CorvaneCore, private readonly store: RunStore, private readonly worker: RunWorker, private readonly loadStart: number) {
    this.systems = core.systems();
    this.captions = core.pageCaptions();
    this.interventionTime = new InterventionTime(core);
    const first = core.startSettings();
    this.table = core.inputTable(first['sim-mode'], first.system, first.stages, first.time);
    const settings = this.settingsColumn();
    const middle = this.columnAndRuns();
    const results = this.figurePages();
    this.runOnReturn(settings);
    this.keepChanges(settings);
    root.replaceChildren(settings, middle, results);
    showHelpTitles(root, core);
    this.rebound();
  }

  // ---- the page's sections ----

  // The settings column: the choices, the frames of inputs, the intervention
  // and control panels, Run with its lines, the link and the step test.
  private settingsColumn(): HTMLElement {
    const settings = el('section', 'settings');
    settings.setAttribute('aria-label', 'Settings');
    const header = this.choices();
    settings.append(header);
    // The page opens with the window's start values.
    const start = this.core.startSettings();
    this.numberInputs(start);
    // The column model's choice and the closed-loop column's control panel.
    this.control = new ControlPanel(this.core, () => this.inputs.get('stages')!.peek(), (closedLoop) => this.modelChosen(closedLoop));
    header.append(this.control.modelElement);
    this.frames(settings, start);
    this.panel = el('div', 'intervention');
    this.panel.hidden = true;
    settings.append(this.panel, this.control.element);
    const runBar = this.runBar();
    this.runLines();
    settings.append(this.updates.element, runBar, this.info, this.warning, this.shareLink());
    // The step test, a run of its own with its own button, after the run's lines.
    this.stepTest = new StepTestPanel(this.core, this.stepCaptions(), (request) => void this.run(request));
    settings.append(this.stepTest.element);
    return settings;
  }

  // The system and simulation mode, heading the settings.
  private choices(): HTMLElement {
    const captions = this.captions;
    this.system = new Choice(captions.system, this.systems.map((s) => s.name), () => this.changeSystem());
    this.simMode = new Choice(captions.simMode, this.core.simModes(), () => this.rebound());
    const header = el('div', 'frame header');
    header.append(this.system.element, this.simMode.element);
    return header;
  }

  // The number inputs of the run's settings, each with its start value.
  private numberInputs(start: RunSettingsKeys): void {
    for (const spec of this.table.inputs) {
      const value = start[spec.key as InputKey];
      const follows = spec.key === 'stages' ? (v: number) => this.stagesTyped(v) : spec.key === 'time' ? (v: number) => this.timeChanged(v) : undefined;
      const input = new NumberInput(this.core, spec, String(value), follows);
      this.inputs.set(spec.key as InputKey, input);
    }
  }

  // The settings frames with their inputs: the operation mode in the
  // column's; the intervention check, the name and the tolerance in the
  // simulation's.
  private frames(settings: HTMLElement, start: RunSettingsKeys): void {
    const captions = this.captions;
    this.opMode = new Choice(captions.operationMode, this.core.operationModes(), (v) => this.changeOpMode(v));
    this.name = new NameInput(this.core, captions.simulationName);
    const advanced = this.toleranceChoice(start);
    const intervene = this.interventionCheck();
    for (const frame of FRAMES) {
      const fs = el('fieldset', 'frame');
      fs.append(el('legend', '', captions.frames[frame.frame]));
      const grid = el('div', 'grid');
      for (const key of frame.keys) grid.append(this.inputs.get(key)!.element);
      if (frame.frame === 'column') grid.append(this.opMode.element);
      if (frame.frame === 'simulation') grid.append(intervene, this.name.element);
      fs.append(grid);
      if (frame.frame === 'simulation') fs.append(advanced);
      settings.append(fs);
    }
  }

  // The integration tolerance, a setting a student need not touch: folded
  // away under the simulation settings, its summary naming the one in force.
  private toleranceChoice(start: RunSettingsKeys): HTMLElement {
    const tolerances = this.core.integrationTolerances();
    this.tolerances = tolerances.choices;
    this.tolerance = new Choice(tolerances.caption, this.tolerances.map((c) => c.text), () => this.showTolerance());
    this.tolerance.select.dataset.key = 'tolerance';
    this.tolerance.set(this.toleranceOf(start.tolerance)?.text ?? this.tolerances[0].text);
    const advanced = el('details', 'advanced');
    this.toleranceSummary = el('summary');
    advanced.append(this.toleranceSummary, this.tolerance.element);
    this.showTolerance();
    return advanced;
  }

  // The check button that opens the intervention panel.
  private interventionCheck(): HTMLElement {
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
    intervene.append(this.intervene, ` ${this.captions.intervention}`);
    return intervene;
  }

  // Run and Stop with the run's progress, kept in sight at the foot of the
  // settings however long they grow.
  private runBar(): HTMLElement {
    this.runButton = button(this.captions.run, () => void this.run(), 'run');
    this.stopButton = button(this.captions.stop, () => this.stop(), 'stop');
    this.stopButton.disabled = true;
    const runRow = el('div', 'frame run-row');
    runRow.append(this.runButton, this.stopButton);
    this.progress = el('progress');
    this.progress.max = 1;
    this.progress.value = 0;
    this.progress.setAttribute('aria-label', 'Simulated time');
    this.progressText = el('span', 'progress-text', '');
    const progressRow = el('div', 'progress-row');
    progressRow.append(this.progress, this.progressText);
    const runBar = el('div', 'run-bar');
    runBar.append(runRow, progressRow);
    return runBar;
  }

  // The run's information and warning lines, the window's before any run.
  private runLines(): void {
    const lines = this.core.pageLines(false);
    this.info = el('div', 'line info', lines.info);
    this.info.setAttribute('role', 'status');
    this.warning = el('div', 'line warning', lines.warnings.join('\n'));
    this.warning.setAttribute('aria-live', 'polite');
  }

  // The settings as a link to hand out.
  private shareLink(): HTMLElement {
    const share = el('div', 'share');
    const runOnOpen = el('label', 'check');
    this.runOnOpen = el('input');
    this.runOnOpen.type = 'checkbox';
    runOnOpen.append(this.runOnOpen, ' Run on open');
    this.linkStatus = el('span', 'link-status');
    this.linkStatus.setAttribute('role', 'status');
    this.linkField = el('input', 'share-link');
    this.linkField.readOnly = true;
    this.linkField.hidden = true;
    this.linkField.setAttribute('aria-label', 'Link to these settings');
    share.append(button('Copy link', () => void this.copyLink()), runOnOpen, this.linkStatus, this.linkField);
    return share;
  }

  // The column picture and the runs.
  private columnAndRuns(): HTMLElement {
    const middle = el('section', 'middle');
    middle.setAttribute('aria-label', 'Column and runs');
    const runsHead = el('div', 'runs-head');
    this.storage = el('span', 'storage');
    const clear = el('span', 'clear-group');
    clear.append(this.workbook.element, this.storage, button('Clear runs', () => void this.clearRuns(), 'clear'));
    runsHead.append(el('h2', '', 'Runs of this session'), clear);
    this.runsList = el('ol', 'runs');
    middle.append(this.picture.element, runsHead, this.runsList, this.comparison.element);
    return middle;
  }

  // The figures, one tab each.
  private figurePages(): HTMLElement {
    const results = el('section', 'results');
    results.setAttribute('aria-label', 'Figures');
    const figures = moduleFigures(this.core);
    const described = this.core.figureDescription();
    this.mccabe = new McCabeThieleFigure(described.diagram, described.componentMark);
    this.controlFigure.describe(described);
    this.figures = figures.figures.map((d) => new TimeFigure(d, figures));
    this.stepFigure = new StepTestFigure(this.core, figures.xLabel, (loop) => this.useTemperatureLoop(loop));
    const pages = [...this.figures.map((f) => f.element), this.mccabe.element, this.stepFigure.element, this.controlFigure.element];
    const names = ['Flows, compositions, holdups', 'Heights, pressures, temperatures', 'McCabe-Thiele', 'Step test', 'Control'];
    this.tabs = new FigureTabs(names, pages, (i) => {
      void this.figures[i]?.reveal();
      this.keep();
    });
    this.tabs.setHidden(CONTROL_TAB, true);
    const empty = el('p', 'empty', 'Run a simulation to see its figures.');
    results.append(this.tabs.element, empty, ...pages);
    return results;
  }

  // Return in any entry or list of the settings runs, as the Run button does.
  private runOnReturn(settings: HTMLElement): void {
    settings.addEventListener('keydown', (e) => {
      const t = e.target as HTMLElement;
      if (e.key !== 'Enter' || e.defaultPrevented || !(t instanceof HTMLSelectElement || (t instanceof HTMLInputElement && t.type === 'text'))) return;
      e.preventDefault();
      void this.run();
    });
  }

  // Every change of the settings is kept (an entry's once it is left and corrected).
  private keepChanges(settings: HTMLElement): void {
    for (const type of ['change', 'focusout']) settings.addEventListener(type, () => this.keep());
  }

  async start(): Promise<void> {
    this.runs = await this.store.all();
    const last = this.runs.at(-1);
    this.runButton.disabled = true;
    performance.mark('corvane-runs-read');
    await this.worker.start((await this.store.session()) ?? last?.session);
    performance.mark('corvane-worker-ready');
    const kept = keptSettings();
    if (kept) this.apply(kept);
    this.runButton.disabled = false;
    this.renderRuns();
    if (last) await this.showRun(last);
    document.body.dataset.runs = String(this.runs.length);
    document.body.dataset.ready = 'true';
    // A settings link opened, now or later in this tab.
    this.openLink();
    window.addEventListener('hashchange', () => { if (!this.computing) this.openLink(); });
    document.body.dataset.loadMs = String(Math.round(performance.now() - this.loadStart));
  }

  // ---- inputs and their behaviours ----

  // The bounds of the system, mode, stage count and simulated time in force.
  private readTable(): InputTable {
    const stages = this.inputs.get('stages')?.peek() ?? this.systems[0].defaults.stages;
    const time = this.inputs.get('time')?.peek() ?? 10;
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

  // The intervention time's bounds follow the simulated time in force.
  private timeChanged(time: number): void {
    const input = this.after.get('intervene-at');
    if (!input) return;
    const stages = this.inputs.get('stages')!.peek();
    const spec = this.core.inputTable(this.simMode.value, this.system.value, stages, time).intervention.find((s) => s.key === 'intervene-at')!;
    this.interventionTime.follow(input, spec);
  }

  private stagesTyped(stages: number): void {
    const spec = this.core.inputTable(this.simMode.value, this.system.value, Math.trunc(stages), 10).inputs.find((s) => s.key === 'feed-tray')!;
    this.inputs.get('feed-tray')!.rebound(spec);
    this.control?.followStages();
  }

  // The closed-loop column takes events instead of an intervention.
  private modelChosen(closedLoop: boolean): void {
    if (closedLoop && this.intervene.checked) {
      this.intervene.checked = false;
      this.togglePanel();
    }
    this.intervene.disabled = closedLoop;
    // The step test steps what the column in force takes (the closed-loop column: an event).
    this.stepTest?.offer(this.core.stepInputs({ model: closedLoop ? 'closed-loop' : 'as-built' }), this.stepCaptions());
  }

  // What names the inputs a step test steps: the settings' entries, the control panel's set flows.
  private stepCaptions(): InputCaption[] {
    return [...this.table.inputs, ...this.control.inputCaptions()];
  }

  // "Use these settings" of a step test: the fitted settings in the temperature loop, the panel in sight.
  private useTemperatureLoop(loop: TemperatureLoopSettings): void {
    this.control.useTemperatureLoop(loop);
    this.control.element.scrollIntoView({ block: 'nearest' });
    this.keep();
  }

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
    const continues = fixes.system !== undefined && fixes['sim-mode'] !== undefined;
    if (continues) {
      this.system.set(this.systems.find((x) => x.id === fixes.system)!.name);
      this.simMode.set(shownChoice(this.core.choiceKeys().simModes, fixes['sim-mode'])!);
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
      this.runButton.textContent = this.captions.run;
    }
  }

  // The intervention panel opens with the system's defaults and the
  // intervention time bounded by the simulated time in force now.
  private openPanel(): void {
    this.table = this.readTable();
    this.after.clear();
    this.interventionTime.forget();
    const feed = el('fieldset', 'frame');
    feed.append(el('legend', '', this.captions.afterFrames.feed));
    const col = el('fieldset', 'frame');
    col.append(el('legend', '', this.captions.afterFrames.column));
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
    this.runButton.textContent = this.captions.interventionRun;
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

  // The keys of the system and modes chosen, as the run keys name them.
  private choiceKeys(): { system: string; simMode: string; mode: string } {
    const keys = this.core.choiceKeys();
    const keyOf = (choices: { key: string; text: string }[], text: string) => choices.find((c) => c.text === text)!.key;
    return {
      system: this.systems.find((x) => x.name === this.system.value)!.id,
      simMode: keyOf(keys.simModes, this.simMode.value),
      mode: keyOf(keys.operationModes, this.opMode.value),
    };
  }

  // The run's settings under its run keys, the intervention's among them when the panel is open and `withIntervention`.
  private readSettings(withIntervention = true): RunSettings {
    const keys = this.choiceKeys();
    const s: Record<string, string | number> = {
      name: this.name.get(), system: keys.system, 'sim-mode': keys.simMode, mode: keys.mode, tolerance: this.chosenTolerance().key,
    };
    // Stages first: the feed tray's bound follows them.
    const stages = this.inputs.get('stages')!.get();
    this.stagesTyped(stages);
    for (const [key, input] of this.inputs) s[key] = input.get();
    if (withIntervention && this.intervene.checked) for (const [key, input] of this.after) s[key] = input.get();
    return { ...s, ...this.control.read() } as RunSettings;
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

  // ---- the settings kept across a reload ----

  private capture(): PageSettings {
    const texts = (m: Map<string, NumberInput>) => Object.fromEntries([...m].map(([k, i]) => [k, i.entry.value]));
    const keys = this.choiceKeys();
    return {
      system: keys.system, 'sim-mode': keys.simMode, mode: keys.mode, tolerance: this.chosenTolerance().key, name: this.name.entry.value,
      inputs: texts(this.inputs), intervention: this.intervene.checked ? texts(this.after) : null, tab: this.tabs.selected,
      control: this.control.capture(),
    };
  }

  private keep(): void {
    if (document.body.dataset.ready === 'true') keepSettings(this.capture());
  }

  // Settings put back in the order their bounds depend on: system and mode,
  // the stage count before the feed tray, the simulated time before the
  // intervention time; each text corrected as on leaving its entry. With
  // `check`, each text is first checked as a typed one and the messages are
  // returned ("Feed Flow Rate (15-100 L/h): Range: 15-100").
  private apply(s: Partial<PageSettings>, check = false): string[] {
    const messages: string[] = [];
    const system = s.system === undefined ? undefined : this.systems.find((x) => x.name === s.system || x.id === s.system);
    if (s.system !== undefined && !system) messages.push(`Binary Distillation System: no system "${s.system}"`);
    if (system) this.system.set(system.name);
    const simMode = shownChoice(this.core.choiceKeys().simModes, s['sim-mode']);
    if (simMode !== undefined && this.simMode.has(simMode)) this.simMode.set(simMode);
    else if (simMode !== undefined) messages.push(`Simulation Mode: no mode "${simMode}"`);
    this.rebound();
    if (s.tolerance !== undefined) {
      const tolerance = this.toleranceOf(s.tolerance);
      if (tolerance) this.tolerance.set(tolerance.text);
      else messages.push(`${this.tolerance.caption}: no tolerance "${s.tolerance}"`);
      this.showTolerance();
    }
    const put = (input: NumberInput | undefined, text: string | undefined) => {
      if (!input || text === undefined) return;
      const c = check ? this.core.checkInput(text, input.spec) : null;
      if (c && !c.ok) messages.push(`${input.spec.captionLine}: ${c.message}`);
      input.set(text);
    };
    put(this.inputs.get('stages'), s.inputs?.stages);
    for (const [key, input] of this.inputs) if (key !== 'stages') put(input, s.inputs?.[key]);
    if (s.name !== undefined) {
      const c = check ? this.core.checkName(s.name) : null;
      if (c && !c.ok) messages.push(`${this.name.caption}: ${c.message}`);
      this.name.set(s.name);
    }
    if (s.control) messages.push(...this.control.apply(s.control, check));
    if (s.intervention !== undefined && Boolean(s.intervention) !== this.intervene.checked) {
      this.intervene.checked = Boolean(s.intervention);
      this.togglePanel();
    }
    if (s.intervention) for (const [key, input] of this.after) put(input, s.intervention[key]);
    const mode = shownChoice(this.core.choiceKeys().operationModes, s.mode);
    if (mode !== undefined && this.opMode.has(mode)) {
      this.opMode.set(mode);
      this.changeOpMode(this.opMode.value);
    } else if (s.mode !== undefined) messages.push(`Operation Mode: no mode "${s.mode}"`);
    if (s.tab !== undefined) this.tabs.select(Math.min(Math.max(0, s.tab), this.tabs.visibleLast));
    return messages;
  }

  // A link's settings filled in, checked as typed; it runs when asked to and
  // nothing had to be corrected. The fragment is then taken off the
  // address, so a reload does not run it again.
  private openLink(): void {
    const link = settingsFromLink(location.hash, [...this.inputs.keys()], this.control.keys);
    if (!link) return;
    history.replaceState(null, '', location.href.split('#')[0]);
    const messages = this.apply(link.settings, true);
    this.keep();
    if (messages.length) this.alert(`The link's settings were corrected:\n${messages.join('\n')}`);
    else if (link.runOnOpen) void this.run();
  }

  private async copyLink(): Promise<void> {
    const link = settingsLink(this.capture(), this.runOnOpen.checked);
    this.linkField.value = link;
    this.linkField.hidden = false;
    try {
      await navigator.clipboard.writeText(link);
      this.linkStatus.textContent = 'Link copied';
    } catch {
      this.linkField.select();
      this.linkStatus.textContent = 'Copy the link from the field';
    }
  }

  // ---- runs ----

  // A run of the settings in force, with the intervention panel's
  // intervention, or as a step test (which makes its own intervention).
  private async run(stepTest?: StepTestRequest): Promise<void> {
    if (this.computing) return;
    const settings = this.readSettings(!stepTest);
    this.computing = true;
    this.updates.setBusy(true);
    const clicked = performance.now();
    this.runTime = this.core.runEndTime(settings.time ?? 10);
    this.setRunning(true);
    this.showProgress(0);
    document.body.dataset.running = 'true';
    try {
      // The run continues the session the last kept run left, in this tab or another.
      const outcome = await this.shared.exclusive(
        async () => this.worker.run(settings, await this.sessionInForce(), undefined, stepTest),
        () => (this.progressText.textContent = 'Waiting for the run in another tab…'),
      );
      if (outcome.kind === 'result') await this.listRun(outcome, stepTest !== undefined, clicked);
      else this.alert(outcome.message);
    } finally {
      this.computing = false;
      this.updates.setBusy(false);
      this.setRunning(false);
      delete document.body.dataset.running;
      document.body.dataset.runs = String(this.runs.length);
      // The keyboard stays where it was: Space or Return runs again.
      this.runButton.focus();
      this.keep();
    }
  }

  // The settings locked and Run, the step test's run and Stop turned over
  // while a run computes; the picture shows it computing.
  private setRunning(running: boolean): void {
    this.lock(running);
    this.runButton.disabled = running;
    this.stepTest.button.disabled = running;
    this.stopButton.disabled = !running;
    this.picture.setComputing(running);
  }

  // A run computed: listed, told to the other tabs and shown (a step test on
  // its own tab). `clicked`: when Run was clicked.
  private async listRun(outcome: Extract<RunOutcome, { kind: 'result' }>, stepTest: boolean, clicked: number): Promise<void> {
    const run = outcome.run;
    if (!outcome.notKept) this.shared.tell({ type: 'run', id: run.id });
    this.showProgress(run.report.t_last);
    // Listed by its summary when it is kept: its series are read again when shown.
    const listed = this.store.persistent && !outcome.notKept ? summaryOf(run) : run;
    this.runs.push(listed);
    this.renderRuns();
    await this.showRun(listed, run);
    if (stepTest) this.tabs.select(3);
    // For timing by hand: from the click to the figures shown, and since the page's start.
    document.body.dataset.lastRunMs = String(Math.round(performance.now() - clicked));
    document.body.dataset.shownAtMs = String(Math.round(performance.now()));
    if (outcome.notKept) this.alert(`The run could not be kept in this browser: ${outcome.notKept}`);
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

  // A run of the list shown: its series read first when they are kept apart
  // (`full`: the run as just computed, series and all).
  private async showRun(listed: StoredRun, full?: StoredRun): Promise<void> {
    this.shown = listed;
    const run = full ?? (await this.withSeries(listed));
    if (this.shown !== listed) return;
    const r = run.report;
    // A run the column stopped shows why on yellow in place of its summary,
    // so it never looks complete; one the user stopped shows its summary.
    const keys = this.core.stopKeys();
    const stopped = r.stop_reason !== keys.end && r.stop_reason !== keys.user && r.stop_detail !== '';
    this.info.textContent = stopped ? r.stop_detail : r.info;
    this.info.classList.toggle('refused', stopped);
    this.info.setAttribute('role', stopped ? 'alert' : 'status');
    // The run's warning lines (an intervention run's with its intervention time).
    this.warning.textContent = r.warning_lines.join('\n') || this.core.pageLines(false).warnings.join('\n');
    const stem = this.fileStem(run);
    this.picture.load({ report: r, mvc: run.mvc, textsAt: (row) => replayTexts(run, row) });
    await new Promise((resolve) => setTimeout(resolve, 0));
    document.body.classList.add('has-run');
    this.renderRuns();
    this.mccabe.show(r, run.mvc, stem);
    this.stepFigure.show(r);
    this.showControlTab(ControlFigure.has(r));
    await this.drawFigures(run);
    await this.controlFigure.show(r, stem);
  }

  // The Control tab is there for a closed-loop run only.
  private showControlTab(shown: boolean): void {
    this.tabs.setHidden(CONTROL_TAB, !shown);
    if (!shown && this.tabs.selected === CONTROL_TAB) this.tabs.select(0);
  }

  // A closed-loop run names its column model (runs kept before it existed have none).
  private modelLine(run: StoredRun): string | undefined {
    const model = run.report.settings.model;
    return model === 'closed-loop' ? `${this.core.controlTable(run.report.stages).modelCaption}: ${this.control.modelText(model)}` : undefined;
  }

  // The time figures of the runs ticked to compare, two or more, drawn
  // together with their end values; otherwise of the run shown.
  private async drawFigures(shownRun: StoredRun): Promise<void> {
    const compared = this.comparison.compared(this.runs);
    this.comparison.render(compared);
    const runs = compared.length > 1 ? await Promise.all(compared.map((r) => this.withSeries(r))) : [shownRun];
    if (compared.length > 1 && this.shown?.id !== shownRun.id) return;
    const stem = this.fileStem(runs.length > 1 ? runs[runs.length - 1] : shownRun);
    const drawn = runs.map((r) => ({ report: r.report, mvc: r.mvc, label: runLabel(r) }));
    for (const f of this.figures) await f.show(drawn, stem);
    document.body.dataset.compared = String(runs.length > 1 ? runs.length : 0);
  }

  private async compare(run: StoredRun, on: boolean): Promise<void> {
    this.comparison.set(run, on);
    if (this.shown) await this.drawFigures(await this.withSeries(this.shown));
  }

  private fileStem(run: StoredRun): string {
    const r = run.report;
    return this.core.runFileStem(run.name, r.run, r.settings.mode);
  }

  private renderRuns(): void {
    renderRunsList(this.runsList, this.runs, this.shown, {
      show: (run) => void this.showRun(run),
      // The desktop's series file, written by the core from the kept series.
      seriesCsv: (run) => void this.withSeries(run).then((r) => download(`${this.fileStem(run)}Series.csv`, this.core.seriesCsv(r.report), 'text/csv')),
      figures: (run) => void this.saveFigures(run),
      remove: (run) => void this.deleteRun(run),
      compared: (run) => this.comparison.has(run),
      compare: (run, on) => void this.compare(run, on),
      // Runs kept before the setting existed have none to show.
      settingLine: (run) => [this.toleranceOf(run.report.settings.tolerance)?.line, this.modelLine(run)].filter(Boolean).join(' · ') || undefined,
    });
    this.workbook.update();
    void this.showStorage();
  }

  // The run with its series: read from the store when they are kept apart.
  private async withSeries(run: StoredRun): Promise<StoredRun> {
    if (!run.seriesKept || run.report.t.length) return run;
    const kept = await this.store.series(run.id);
    if (!kept) return run;
    return { ...run, report: { ...run.report, t: kept.t, series: kept.series }, replayRows: kept.replayRows };
  }

  private async showStorage(): Promise<void> {
    const used = await storageUsed();
    this.storage.textContent = used === null ? '' : `Stored: ${(used / 1e6).toFixed(1)} MB`;
  }

  // One run taken out of the store and every tab's list; the session goes on.
  private async deleteRun(run: StoredRun): Promise<void> {
    await this.shared.exclusive(async () => {
      await this.store.delete(run.id);
      this.shared.tell({ type: 'deleted', id: run.id });
    });
    await this.dropped(run.id);
  }

  private async dropped(id: number): Promise<void> {
    const run = this.runs.find((r) => r.id === id);
    if (!run) return;
    this.runs = this.runs.filter((r) => r !== run);
    if (this.shown === run) {
      const last = this.runs.at(-1);
      if (last) await this.showRun(last);
      else this.clearShown();
    }
    this.renderRuns();
    document.body.dataset.runs = String(this.runs.length);
  }

  private async saveFigures(run: StoredRun): Promise<void> {
    if (this.shown !== run) await this.showRun(run);
    for (const f of this.figures) await f.save('png');
    await this.mccabe.save('png');
    if (ControlFigure.has(run.report)) await this.controlFigure.save();
  }

  // The session's state the next run continues: the last kept run's, in
  // whichever tab it was made (the page's own when the browser keeps nothing).
  private async sessionInForce() {
    if (!this.store.persistent) return this.worker.sessionState ?? null;
    return (await this.store.session()) ?? null;
  }

  // Another tab made a run (listed here too, and its session is the one in
  // force) or cleared the runs.
  private async heard(news: SessionNews): Promise<void> {
    if (news.type === 'cleared') {
      await this.emptied();
      return;
    }
    if (news.type === 'deleted') {
      await this.dropped(news.id);
      return;
    }
    if (this.runs.some((r) => r.id === news.id)) return;
    const run = await this.store.get(news.id);
    if (!run) return;
    this.runs.push(run);
    this.runs.sort((a, b) => a.id - b.id);
    if (!this.computing) {
      this.worker.adopt(run.session);
      this.changeOpMode(this.opMode.value);
    }
    this.renderRuns();
    document.body.dataset.runs = String(this.runs.length);
  }

  private async clearRuns(): Promise<void> {
    if (this.computing) return;
    document.body.dataset.ready = 'false';
    await this.shared.exclusive(async () => {
      await this.store.clear();
      this.shared.tell({ type: 'cleared' });
    });
    await this.emptied();
  }

  private clearShown(): void {
    this.shown = null;
    this.picture.clear();
    this.figures.forEach((f) => f.clear());
    this.mccabe.clear();
    this.controlFigure.clear();
    this.showControlTab(false);
    this.stepFigure.clear();
    this.comparison.render([]);
    document.body.classList.remove('has-run');
    const lines = this.core.pageLines(this.intervene.checked);
    this.info.textContent = lines.info;
    this.warning.textContent = lines.warnings.join('\n');
  }

  // The list, figures and session emptied: a new session.
  private async emptied(): Promise<void> {
    document.body.dataset.ready = 'false';
    this.runs = [];
    this.worker.adopt(undefined);
    if (!this.computing) this.changeOpMode(this.opMode.value);
    this.clearShown();
    this.renderRuns();
    document.body.dataset.runs = '0';
    document.body.dataset.ready = 'true';
  }
}

void main().catch((e) => {
  document.getElementById('app')!.textContent = `The page could not start: ${e instanceof Error ? e.message : e}`;
});
