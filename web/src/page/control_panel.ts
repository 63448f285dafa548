// The column model's choice and the control panel of the column with a
// reflux drum, a reboiler sump and their controllers, as the window has
// them: what the top and the bottom set (and the set flows), the drum's and
// the sump's level loops, the tray-temperature loop and the run's timed
// events as an editable list. Captions, choices, units, bounds and defaults
// come from the core's control table (controlTable); an event is checked by
// the core as it is typed (checkEvents). The panel shows while the chosen
// model is the closed-loop one; it stands where the intervention panel
// would (this column takes events instead of an intervention).
import type { ClosedLoopSettings, ColumnModelKey, ControlChoices, ControlInputSpec, ControlKey, ControlTable, CorvaneCore, HandleKey, InputSpec, RunSettings, TopKey, BottomKey } from '../core/corvane-core';
import { Choice, NumberInput } from './inputs';
import './control_panel.css';

/** The panel as the page keeps it across a reload: the choices, each entry's text and the events. */
export interface KeptControl {
  model: ColumnModelKey;
  choices: ControlChoices;
  atStart: boolean;
  inputs: Partial<Record<ControlKey, string>>;
  events: string[];
}

const el = <K extends keyof HTMLElementTagNameMap>(tag: K, cls?: string, text?: string): HTMLElementTagNameMap[K] => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// The inputs a loop's settings hold, by what they are for.
const SET_FLOWS: Record<ControlKey & ('reflux-flow' | 'distillate-flow' | 'bottoms-flow'), (c: ControlChoices) => boolean> = {
  'reflux-flow': (c) => c.top === 'reflux-flow',
  'distillate-flow': (c) => c.top === 'distillate-flow',
  'bottoms-flow': (c) => c.bottom === 'bottoms-flow',
};
const TEMPERATURE_INPUTS: ControlKey[] = ['temperature-stage', 'temperature-gain', 'temperature-reset', 'temperature-lag'];
const GAINS: ControlKey[] = ['drum-gain', 'sump-gain', 'temperature-gain'];

// A choice list showing the core's texts, read by their keys.
class KeyedChoice<K extends string> {
  readonly choice: Choice<string>;

  constructor(caption: string, private readonly choices: { key: K; text: string }[], onChange: () => void, key: string) {
    this.choice = new Choice(caption, choices.map((c) => c.text), onChange);
    this.choice.select.dataset.key = key;
  }

  get key(): K {
    return (this.choices.find((c) => c.text === this.choice.value) ?? this.choices[0]).key;
  }

  set key(key: K) {
    const c = this.choices.find((x) => x.key === key);
    if (c) this.choice.set(c.text);
  }

  has(key: string): key is K {
    return this.choices.some((c) => c.key === key);
  }

  text(key: K): string {
    return this.choices.find((c) => c.key === key)?.text ?? key;
  }
}

// One event of the list: its entry, the core's fault while typing, and its removal.
class EventRow {
  readonly element = el('li', 'event');
  readonly entry = el('input');
  private readonly error = el('div', 'error');

  constructor(private readonly core: CorvaneCore, text: string, example: string, onRemove: (row: EventRow) => void) {
    this.entry.type = 'text';
    this.entry.value = text;
    this.entry.placeholder = example;
    this.entry.autocomplete = 'off';
    this.entry.spellcheck = false;
    this.entry.dataset.key = 'event';
    this.entry.setAttribute('aria-label', 'Event');
    const remove = el('button', 'remove-event', '✕');
    remove.type = 'button';
    remove.setAttribute('aria-label', 'Remove this event');
    remove.addEventListener('click', () => onRemove(this));
    const line = el('div', 'event-line');
    line.append(this.entry, remove);
    this.error.setAttribute('aria-live', 'polite');
    this.element.append(line, this.error);
    this.entry.addEventListener('input', () => this.check());
    this.check();
  }

  // The core's reading of the entry: its fault in red under it.
  check(): boolean {
    const c = this.core.checkEvents(this.entry.value);
    this.error.textContent = c.message;
    this.element.classList.toggle('invalid', !c.ok);
    this.entry.setAttribute('aria-invalid', String(!c.ok));
    return c.ok;
  }

  get text(): string {
    return this.entry.value.trim();
  }
}

export class ControlPanel {
  /** The column model's choice: shown with the column settings. */
  readonly modelElement: HTMLElement;
  /** The panel itself, hidden while the built-in column is chosen. */
  readonly element: HTMLElement;
  private table: ControlTable;
  private readonly model: KeyedChoice<ColumnModelKey>;
  private readonly top: KeyedChoice<TopKey>;
  private readonly bottom: KeyedChoice<BottomKey>;
  private readonly handle: KeyedChoice<HandleKey>;
  private readonly temperatureOn: HTMLInputElement;
  private readonly atStart: HTMLInputElement;
  private readonly inputs = new Map<ControlKey, NumberInput>();
  private readonly events: EventRow[] = [];
  private readonly eventList = el('ol', 'events');
  // The gains' defaults as last shown, so a configuration change replaces only a default the user kept.
  private shownGainDefaults = new Map<ControlKey, number>();

  // `stages` reads the stage count in force; `onModel` hears a change of model.
  constructor(private readonly core: CorvaneCore, private readonly stages: () => number, private readonly onModel: (closedLoop: boolean) => void) {
    this.table = core.controlTable(stages(), {});
    const t = this.table;
    this.model = new KeyedChoice(t.modelCaption, t.models, () => this.modelChanged(), 'model');
    this.modelElement = this.model.choice.element;
    this.modelElement.classList.add('column-model');

    this.element = el('div', 'control-panel');
    this.element.hidden = true;
    this.element.setAttribute('aria-label', 'Control panel');
    const groups = t.groups.map((title) => {
      const fs = el('fieldset', 'frame');
      fs.append(el('legend', '', title));
      return fs;
    });
    const grids = groups.map(() => el('div', 'grid three'));

    this.top = new KeyedChoice(t.topCaption, t.tops, () => this.configurationChanged(), 'top');
    this.bottom = new KeyedChoice(t.bottomCaption, t.bottoms, () => this.configurationChanged(), 'bottom');
    grids[0].append(this.top.choice.element, this.bottom.choice.element, el('div'));

    const on = el('label', 'check');
    this.temperatureOn = el('input');
    this.temperatureOn.type = 'checkbox';
    this.temperatureOn.dataset.key = 'temperature-loop';
    this.temperatureOn.addEventListener('change', () => this.configurationChanged());
    on.append(this.temperatureOn, ` ${t.temperatureLoopCaption}`);
    this.handle = new KeyedChoice(t.handleCaption, t.handles, () => this.configurationChanged(), 'temperature-on');
    grids[3].append(on, this.handle.choice.element);

    for (const spec of t.inputs) {
      const input = new NumberInput(core, spec as unknown as InputSpec, spec.defaultText);
      this.inputs.set(spec.key, input);
      if (spec.key === 'temperature-set-point') continue;
      grids[spec.group].append(input.element);
    }
    const atStart = el('label', 'check');
    this.atStart = el('input');
    this.atStart.type = 'checkbox';
    this.atStart.checked = true;
    this.atStart.dataset.key = 'set-point-at-start';
    this.atStart.addEventListener('change', () => this.follow());
    atStart.append(this.atStart, ` ${t.atStartCaption.replace('\n', ' ')}`);
    grids[3].append(this.inputs.get('temperature-set-point')!.element, atStart);

    const events = el('div', 'events-group');
    const add = el('button', 'add-event', 'Add Event');
    add.type = 'button';
    add.addEventListener('click', () => this.addEvent('', true));
    events.append(el('div', 'events-caption', t.eventsCaption), this.eventList, add);
    grids[4].className = '';
    grids[4].append(events);

    groups.forEach((g, i) => {
      g.append(grids[i]);
      this.element.append(g);
    });
    for (const key of GAINS) this.shownGainDefaults.set(key, this.spec(key).defaultValue);
    this.follow();
  }

  get closedLoop(): boolean {
    return this.model.key === 'closed-loop';
  }

  private spec(key: ControlKey): ControlInputSpec {
    return this.table.inputs.find((s) => s.key === key)!;
  }

  private choices(): ControlChoices {
    return { top: this.top.key, bottom: this.bottom.key, temperatureLoop: this.temperatureOn.checked, temperatureOn: this.handle.key };
  }

  // The model chosen: the panel shows or hides.
  private modelChanged(): void {
    this.element.hidden = !this.closedLoop;
    this.onModel(this.closedLoop);
  }

  // The core's table for the stage count and configuration in force: new
  // units and bounds for every input (each text corrected into them); a
  // gain still at the default of what its loop moved takes the new default.
  private rebound(): void {
    this.table = this.core.controlTable(this.stages(), this.choices());
    for (const spec of this.table.inputs) this.inputs.get(spec.key)!.rebound(spec as unknown as InputSpec);
    for (const key of GAINS) {
      const now = this.spec(key).defaultValue;
      const shown = this.shownGainDefaults.get(key)!;
      const input = this.inputs.get(key)!;
      if (input.peek() === shown && shown !== now) input.set(this.spec(key).defaultText);
      this.shownGainDefaults.set(key, now);
    }
  }

  private configurationChanged(): void {
    this.rebound();
    this.follow();
  }

  /** The stage count in force changed: the temperature loop's stage is bounded by it. */
  followStages(): void {
    this.rebound();
  }

  // Only what the choices use takes input: the flows the configuration
  // sets, the temperature loop's inputs while it is on, its set point unless
  // it is the stage's temperature at the start.
  private follow(): void {
    const c = this.choices();
    for (const [key, sets] of Object.entries(SET_FLOWS)) this.inputs.get(key as ControlKey)!.setDisabled(!sets(c));
    const on = this.temperatureOn.checked;
    for (const key of TEMPERATURE_INPUTS) this.inputs.get(key)!.setDisabled(!on);
    this.handle.choice.setDisabled(!on);
    this.atStart.disabled = !on;
    this.inputs.get('temperature-set-point')!.setDisabled(!on || this.atStart.checked);
  }

  private addEvent(text: string, focus = false): void {
    const row = new EventRow(this.core, text, this.table.eventsExample, (r) => this.removeEvent(r));
    this.events.push(row);
    this.eventList.append(row.element);
    if (focus) row.entry.focus();
  }

  private removeEvent(row: EventRow): void {
    this.events.splice(this.events.indexOf(row), 1);
    row.element.remove();
  }

  /** The events as one text, as corvane-batch's --events reads them. */
  private eventsText(): string {
    return this.events.map((r) => r.text).filter((t) => t !== '').join('; ');
  }

  /** What a run takes: the model and, for the closed-loop column, its settings (each entry corrected first). */
  read(): Pick<RunSettings, 'model' | 'closedLoop'> {
    if (!this.closedLoop) return { model: this.model.key };
    const values: Partial<Record<ControlKey, number>> = {};
    for (const [key, input] of this.inputs) values[key] = input.get();
    if (this.atStart.checked) delete values['temperature-set-point'];
    const closedLoop: ClosedLoopSettings = { ...this.choices(), values, events: this.eventsText() };
    return { model: this.model.key, closedLoop };
  }

  /** The panel's entries as the step test names the inputs they set (the closed-loop column's set flows). */
  inputCaptions(): { key: string; caption: string; unit: string }[] {
    return this.table.inputs.map((s) => ({ key: s.key, caption: s.caption, unit: s.unit }));
  }

  /**
   * A step test's settings for the temperature loop put in, as a user would
   * type them (four significant digits): the closed-loop column chosen, the
   * loop switched on at the handle and stage the test fitted.
   */
  useTemperatureLoop(loop: { handle: string; stage: number; gain: number; resetTime: number }): void {
    const typed = (v: number) => String(Number(v.toPrecision(4)));
    const handle = this.handle.has(loop.handle) ? loop.handle : this.handle.key;
    this.apply({
      model: 'closed-loop',
      choices: { ...this.choices(), temperatureLoop: true, temperatureOn: handle },
      inputs: { 'temperature-stage': String(loop.stage), 'temperature-gain': typed(loop.gain), 'temperature-reset': typed(loop.resetTime) },
    });
  }

  /** The column model's text in force, for a run's line ("With drum, sump and controllers"). */
  modelText(key: ColumnModelKey): string {
    return this.model.text(key);
  }

  capture(): KeptControl {
    const inputs: Partial<Record<ControlKey, string>> = {};
    for (const [key, input] of this.inputs) inputs[key] = input.entry.value;
    return { model: this.model.key, choices: this.choices(), atStart: this.atStart.checked, inputs, events: this.events.map((r) => r.entry.value) };
  }

  /** Kept settings put back: the choices first (the units and defaults follow them), then the texts, each corrected. */
  apply(k: Partial<KeptControl>): void {
    if (k.model && this.model.has(k.model)) this.model.key = k.model;
    const c = k.choices ?? {};
    if (c.top && this.top.has(c.top)) this.top.key = c.top;
    if (c.bottom && this.bottom.has(c.bottom)) this.bottom.key = c.bottom;
    if (c.temperatureOn && this.handle.has(c.temperatureOn)) this.handle.key = c.temperatureOn;
    if (c.temperatureLoop !== undefined) this.temperatureOn.checked = c.temperatureLoop;
    if (k.atStart !== undefined) this.atStart.checked = k.atStart;
    this.rebound();
    for (const [key, text] of Object.entries(k.inputs ?? {})) if (text !== undefined) this.inputs.get(key as ControlKey)?.set(text);
    if (k.events) {
      for (const row of [...this.events]) this.removeEvent(row);
      for (const text of k.events) this.addEvent(text);
    }
    this.follow();
    this.modelChanged();
  }
}
