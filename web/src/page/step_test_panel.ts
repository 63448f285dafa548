// The step test's settings beside the run's: the input stepped (on the
// built-in column an intervention the core makes, every other operating
// value kept), by how much and when, the output whose response is fitted
// and the closed-loop time constant of the PI settings (blank: the rule's
// default). "Run Step Test" runs the settings in force with that step; on
// the closed-loop column the core makes the step an event (offer() takes
// the inputs it steps there).
import type { CorvaneCore, InputSpec, StepInputKey, StepTestRequest } from '../core/corvane-core';

/** What names an input offered: its key, caption and unit (the settings' or the control panel's entry). */
export type InputCaption = Pick<InputSpec, 'caption' | 'unit'> & { key: string };

// The outputs a step test fits: the products, or one stage's value.
const OUTPUTS: { key: string; text: string; stage: boolean }[] = [
  { key: 'xD', text: 'xD (distillate composition)', stage: false },
  { key: 'xB', text: 'xB (bottoms composition)', stage: false },
  { key: 'D', text: 'D (distillate flow)', stage: false },
  { key: 'B', text: 'B (bottoms flow)', stage: false },
  { key: 'T', text: 'T (a stage\'s temperature)', stage: true },
  { key: 'x', text: 'x (a stage\'s liquid composition)', stage: true },
  { key: 'L', text: 'L (a stage\'s liquid flow)', stage: true },
  { key: 'V', text: 'V (a stage\'s vapour flow)', stage: true },
];

let uid = 0;

function labelled<T extends HTMLElement>(caption: string, control: T, key: string): { field: HTMLElement; control: T } {
  const field = document.createElement('div');
  field.className = 'field';
  const label = document.createElement('label');
  control.id = `step-${key}-${++uid}`;
  control.dataset.key = `step-${key}`;
  label.htmlFor = control.id;
  label.textContent = caption;
  field.append(label, control);
  return { field, control };
}

const entry = (value: string) => {
  const e = document.createElement('input');
  e.type = 'text';
  e.inputMode = 'decimal';
  e.autocomplete = 'off';
  e.value = value;
  return e;
};

function select(options: { value: string; text: string }[]): HTMLSelectElement {
  const s = document.createElement('select');
  for (const o of options) s.append(new Option(o.text, o.value));
  return s;
}

export class StepTestPanel {
  readonly element: HTMLDetailsElement;
  readonly button: HTMLButtonElement;
  private readonly input: HTMLSelectElement;
  private readonly size: HTMLInputElement;
  private readonly at: HTMLInputElement;
  private readonly output: HTMLSelectElement;
  private readonly stage: HTMLInputElement;
  private readonly stageField: HTMLElement;
  private readonly tauc: HTMLInputElement;

  constructor(core: CorvaneCore, captions: InputCaption[], onRun: (request: StepTestRequest) => void) {
    this.element = document.createElement('details');
    this.element.className = 'frame step-test';
    const summary = document.createElement('summary');
    summary.textContent = 'Step test';
    const input = labelled('Input stepped', select([]), 'input');
    this.input = input.control;
    this.offer(core.stepInputs(), captions);
    const size = labelled('Step size (in the input\'s unit)', entry('1'), 'size');
    this.size = size.control;
    const at = labelled('Step at (s)', entry('60'), 'at');
    this.at = at.control;
    const output = labelled('Output fitted', select(OUTPUTS.map((o) => ({ value: o.key, text: o.text }))), 'output');
    this.output = output.control;
    const stage = labelled('Stage', entry('1'), 'stage');
    this.stage = stage.control;
    this.stageField = stage.field;
    this.output.addEventListener('change', () => this.showStage());
    const tauc = labelled('Closed-loop time constant (s, blank: the rule\'s)', entry(''), 'tauc');
    this.tauc = tauc.control;
    this.button = document.createElement('button');
    this.button.type = 'button';
    this.button.className = 'run-step-test';
    this.button.textContent = 'Run Step Test';
    this.button.addEventListener('click', () => onRun(this.request()));
    const grid = document.createElement('div');
    grid.className = 'grid';
    grid.append(input.field, size.field, at.field, output.field, stage.field, tauc.field);
    this.element.append(summary, grid, this.button);
    this.showStage();
  }

  // The inputs offered (the core's for the column in force: stepInputs(settings)),
  // captioned as the entries that set them where they are among `captions`.
  offer(keys: StepInputKey[], captions: InputCaption[]): void {
    const before = this.input.value;
    const spec = (k: StepInputKey) => captions.find((s) => s.key === k);
    this.input.replaceChildren(...keys.map((k) => {
      const s = spec(k);
      return new Option(s ? `${s.caption}${s.unit ? ` (${s.unit})` : ''}` : k, k);
    }));
    this.input.value = keys.includes(before as StepInputKey) ? before : keys.includes('reboiler-power') ? 'reboiler-power' : keys[0];
  }

  private showStage(): void {
    this.stageField.hidden = !OUTPUTS.find((o) => o.key === this.output.value)?.stage;
  }

  // The test as asked; texts that are no numbers go to the core as NaN, which names them.
  request(): StepTestRequest {
    const number = (e: HTMLInputElement) => (e.value.trim() === '' ? NaN : Number(e.value));
    const needsStage = !this.stageField.hidden;
    const tauc = this.tauc.value.trim();
    return {
      input: this.input.value as StepInputKey,
      size: number(this.size),
      at: number(this.at),
      output: `${this.output.value}${needsStage ? this.stage.value.trim() : ''}`,
      ...(tauc === '' ? {} : { closedLoopTimeConstant: Number(tauc) }),
    };
  }
}
