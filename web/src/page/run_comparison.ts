// Runs compared: the runs ticked in the runs list, drawn together in the
// time figures, and a table of their end values side by side with each
// run's difference from the first one ticked (t: the last simulated time).
import type { RunReport } from '../core/corvane-core';
import type { StoredRun } from './stored_run';

// The end values compared, from the run's report.
const END_VALUES: { name: string; unit: string; of: (r: RunReport) => number }[] = [
  { name: 'xD', unit: '', of: (r) => r.xD },
  { name: 'D', unit: 'mol/s', of: (r) => r.D },
  { name: 'xB', unit: '', of: (r) => r.xB },
  { name: 'B', unit: 'mol/s', of: (r) => r.B },
  { name: 't', unit: 's', of: (r) => r.t_last },
];

const cell = (tag: 'td' | 'th', text: string) => {
  const c = document.createElement(tag);
  c.textContent = text;
  return c;
};

const shown = (v: number) => (Number.isFinite(v) ? Number(v.toPrecision(4)).toString() : '–');
const difference = (d: number) => (d > 0 ? `+${shown(d)}` : shown(d));

export const runLabel = (run: StoredRun) => `#${run.report.run}`;

export class RunComparison {
  readonly element: HTMLElement;
  private readonly ticked = new Set<number>();

  constructor() {
    this.element = document.createElement('div');
    this.element.className = 'comparison';
    this.element.hidden = true;
  }

  has(run: StoredRun): boolean {
    return this.ticked.has(run.id);
  }

  set(run: StoredRun, on: boolean): void {
    if (on) this.ticked.add(run.id);
    else this.ticked.delete(run.id);
  }

  // The runs ticked that are still listed, oldest first; runs gone are forgotten.
  compared(runs: StoredRun[]): StoredRun[] {
    const listed = new Set(runs.map((r) => r.id));
    for (const id of this.ticked) if (!listed.has(id)) this.ticked.delete(id);
    return runs.filter((r) => this.ticked.has(r.id));
  }

  // The end values of two or more runs, a row each, every value after the
  // first run's with its difference from it beneath; nothing for fewer.
  render(runs: StoredRun[]): void {
    this.element.hidden = runs.length < 2;
    if (runs.length < 2) {
      this.element.replaceChildren();
      return;
    }
    const first = runs[0];
    const table = document.createElement('table');
    table.className = 'end-values';
    const caption = document.createElement('caption');
    caption.textContent = `End values compared (differences from ${runLabel(first)})`;
    const head = document.createElement('tr');
    // A unit on a line of its own under its name, so the table fits the runs' column.
    head.append(cell('th', 'Run'), ...END_VALUES.map(({ name, unit }) => {
      const th = cell('th', name);
      if (unit) {
        const u = document.createElement('span');
        u.className = 'unit';
        u.textContent = ` (${unit})`;
        th.append(u);
      }
      return th;
    }));
    const rows = runs.map((run, k) => {
      const tr = document.createElement('tr');
      tr.append(cell('th', runLabel(run)));
      for (const { of } of END_VALUES) {
        const td = cell('td', shown(of(run.report)));
        if (k > 0) {
          const d = document.createElement('div');
          d.className = 'difference';
          d.textContent = difference(of(run.report) - of(first.report));
          td.append(d);
        }
        tr.append(td);
      }
      return tr;
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    tbody.append(...rows);
    table.append(caption, thead, tbody);
    this.element.replaceChildren(table);
  }
}
