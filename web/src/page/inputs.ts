// The page's input controls, behaving as the window's: a number entry whose
// caption carries its bounds, checked while typing (the core's check gives
// the red error line) and corrected on leaving or on reading (the core's
// correction: unreadable → default, out of range → the nearer bound); a
// choice list; and the simulation file name with its own check.
import type { CorvaneCore, InputSpec } from '../core/corvane-core';

let uid = 0;

function field(captionText: string): { root: HTMLElement; label: HTMLLabelElement; error: HTMLElement; id: string } {
  const id = `in${++uid}`;
  const root = document.createElement('div');
  root.className = 'field';
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = captionText;
  const error = document.createElement('div');
  error.className = 'error';
  error.id = `${id}-error`;
  error.setAttribute('aria-live', 'polite');
  root.append(label);
  return { root, label, error, id };
}

export class NumberInput {
  readonly element: HTMLElement;
  readonly entry: HTMLInputElement;
  private readonly label: HTMLLabelElement;
  private readonly error: HTMLElement;
  spec: InputSpec;

  // `onValue` hears each value the entry reads: while typing (a valid text,
  // `inForce` false) and once corrected (on leaving, on reading, on new
  // bounds: the value in force), so bounds that follow it never go stale.
  constructor(private readonly core: CorvaneCore, spec: InputSpec, start: string, private readonly onValue?: (value: number, inForce: boolean) => void) {
    this.spec = spec;
    const f = field(spec.captionLine);
    this.element = f.root;
    this.label = f.label;
    this.error = f.error;
    this.entry = document.createElement('input');
    this.entry.id = f.id;
    this.entry.type = 'text';
    this.entry.inputMode = 'decimal';
    this.entry.autocomplete = 'off';
    this.entry.spellcheck = false;
    this.entry.value = start;
    this.entry.dataset.key = spec.key;
    this.entry.setAttribute('aria-describedby', this.error.id);
    this.element.dataset.key = spec.key;
    this.element.append(this.entry, this.error);
    this.entry.addEventListener('input', () => this.check());
    this.entry.addEventListener('blur', () => this.normalise());
  }

  // The check while typing; a valid value goes to the change handler.
  private check(): void {
    const c = this.core.checkInput(this.entry.value, this.spec);
    this.showError(c.message);
    if (c.ok && c.value !== undefined) this.onValue?.(c.value, false);
  }

  private showError(message: string): void {
    this.error.textContent = message;
    this.entry.setAttribute('aria-invalid', String(message !== ''));
    this.element.classList.toggle('invalid', message !== '');
  }

  // The window's correction: the text is replaced by what the core makes of it.
  normalise(): void {
    this.entry.value = this.core.correctInput(this.entry.value, this.spec);
    this.showError('');
    this.onValue?.(Number(this.entry.value), true);
  }

  // The value the entry would read now, leaving its text as it is.
  peek(): number {
    return Number(this.core.correctInput(this.entry.value, this.spec));
  }

  // The value a run reads: corrected first, as the window's reading does.
  get(): number {
    this.normalise();
    return Number(this.entry.value);
  }

  // New bounds (and caption) from the core; the text is corrected into them.
  rebound(spec: InputSpec): void {
    this.spec = spec;
    this.label.textContent = spec.captionLine;
    this.normalise();
  }

  set(text: string): void {
    this.entry.value = text;
    this.normalise();
  }

  setDisabled(disabled: boolean): void {
    this.entry.disabled = disabled;
  }
}

export class Choice<T extends string> {
  readonly element: HTMLElement;
  readonly select: HTMLSelectElement;

  constructor(readonly caption: string, choices: readonly T[], onChange: (value: T) => void) {
    const f = field(caption);
    this.element = f.root;
    this.select = document.createElement('select');
    this.select.id = f.id;
    for (const c of choices) this.select.append(new Option(c, c));
    this.select.addEventListener('change', () => onChange(this.value));
    this.element.append(this.select);
  }

  get value(): T {
    return this.select.value as T;
  }

  has(value: string): value is T {
    return [...this.select.options].some((o) => o.value === value);
  }

  set(value: T): void {
    this.select.value = value;
  }

  setDisabled(disabled: boolean): void {
    this.select.disabled = disabled;
  }
}

// The simulation file name, checked by the core as the window checks it; a
// name that fails is replaced by the default on leaving the entry.
export class NameInput {
  readonly element: HTMLElement;
  readonly entry: HTMLInputElement;
  private readonly error: HTMLElement;
  private readonly defaultName: string;

  constructor(private readonly core: CorvaneCore, readonly caption: string) {
    const f = field(caption);
    this.defaultName = core.pageLines(false).defaultName;
    this.element = f.root;
    this.error = f.error;
    this.entry = document.createElement('input');
    this.entry.id = f.id;
    this.entry.type = 'text';
    this.entry.value = this.defaultName;
    this.entry.autocomplete = 'off';
    this.entry.dataset.key = 'name';
    this.entry.setAttribute('aria-describedby', this.error.id);
    this.element.dataset.key = 'name';
    this.element.append(this.entry, this.error);
    this.entry.addEventListener('input', () => this.show(this.core.checkName(this.entry.value).message));
    this.entry.addEventListener('blur', () => this.correct());
  }

  private show(message: string): void {
    this.error.textContent = message;
    this.entry.setAttribute('aria-invalid', String(message !== ''));
    this.element.classList.toggle('invalid', message !== '');
  }

  private correct(): void {
    if (!this.core.checkName(this.entry.value).ok) this.entry.value = this.defaultName;
    this.show('');
  }

  get(): string {
    this.correct();
    return this.entry.value;
  }

  set(text: string): void {
    this.entry.value = text;
    this.correct();
  }
}
