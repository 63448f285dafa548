// The two time figures as interactive uPlot panels, of one run or of several
// runs drawn together. A drag draws a box to zoom into, the wheel zooms
// around the pointer, Shift+drag (or the middle button) pans, a
// double-click or "Reset view" restores the panel, arrow keys and +/− do
// the same from the keyboard (figure_plugins.ts). Near a curve a tooltip
// names the series, the time and the value with its unit. One row of stage
// toggles per figure hides or shows a stage's series in every panel and
// every run (solid and dashed together); with several runs each run is one
// legend entry, toggled on its own, and the stages shown are chosen once
// for all of them. Save as PNG or SVG writes the current views. What the
// panels are (titles, fields, styles, ranges, colours) is the figure
// description's (figure_description.ts).
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import type { RunReport } from '../core/corvane-core';
import { textOn } from './colours';
import { range, seriesOf, withComponent, yRangeOf, type Family, type FigureDef, type FigureDescription, type PanelDef } from './figure_description';
import { PanelView, panPlugin, tooltipPlugin, zoomPlugin } from './figure_plugins';
import { download, svgDocument, svgPanel, svgToPng, type SvgLine } from './svg_plot';


/** A run as the figures draw it: its report and how it is named among others ("#3"). */
export interface FigureRun {
  report: RunReport;
  mvc: string;
  label: string;
}

// The output seconds a panel draws: all of them while the panel's points
// (seconds × series) stay within DRAWN_POINTS, otherwise every k-th second
// and the last one. A panel is a few hundred pixels wide, so a tall
// column's hundred series drawn at every fourth second look the same and
// draw four times faster; the series file keeps every second.
const DRAWN_POINTS = 40_000;

function shownRows(n: number, series: number): Int32Array | null {
  const k = Math.ceil((n * series) / DRAWN_POINTS);
  if (k <= 1) return null;
  const rows: number[] = [];
  for (let i = 0; i < n - 1; i += k) rows.push(i);
  rows.push(n - 1);
  return Int32Array.from(rows);
}

function pick(v: Float64Array, rows: Int32Array | null): Float64Array {
  if (!rows) return v;
  const out = new Float64Array(rows.length);
  rows.forEach((r, i) => (out[i] = v[r]));
  return out;
}

// The stages shown at first: every stage of one run; of several runs
// drawn together, those the description shows at first for each of them
// (so each run's product ends are among them).
function firstStagesShown(runs: RunReport[], desc: FigureDescription): Set<number> {
  if (runs.length === 1) return new Set(Array.from({ length: runs[0].stages }, (_, i) => i + 1));
  return new Set(runs.flatMap((r) => desc.overlayStages(r.stages)));
}

// The plot's size in its grid cell, leaving room for the reset button.
const panelSize = (cell: HTMLElement) => ({
  width: Math.max(200, Math.floor(cell.clientWidth)),
  height: Math.max(180, Math.floor(cell.clientHeight - 34)),
});

const nextFrame = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const shownUnit = (u: string) => (u === 'degC' ? '°C' : u);

// What each uPlot series (from index 1) draws: its run, stage, field and colour
// (uPlot keeps a series' stroke as a function, so saving reads it here).
interface SeriesPart {
  run: number;
  stage: number;
  family: Family;
  colour: string;
}

interface BuiltPanel {
  plot: uPlot;
  def: PanelDef;
  view: PanelView;
  parts: SeriesPart[];
}

// A panel's data and series: each run's stages of each field, in the
// run's colours; several runs' output times joined into one time axis.
interface PanelSeries {
  data: uPlot.AlignedData;
  series: uPlot.Series[];
  parts: SeriesPart[];
}

function panelSeries(runs: FigureRun[], def: PanelDef, desc: FigureDescription, shown: (part: SeriesPart) => boolean): PanelSeries {
  const together = runs.length > 1;
  const width = runs.reduce((n, run) => n + def.families.reduce((m, f) => m + seriesOf(run.report, f.quantity).values.length, 0), 0);
  const tables: uPlot.AlignedData[] = [];
  const series: uPlot.Series[] = [{ label: desc.xLabel }];
  const parts: SeriesPart[] = [{ run: -1, stage: 0, family: def.families[0], colour: '' }];
  runs.forEach((run, k) => {
    const r = run.report;
    const rows = shownRows(r.t.length, width);
    const table: Float64Array[] = [pick(r.t, rows)];
    for (const f of def.families)
      seriesOf(r, f.quantity).values.forEach((v, i) => {
        const part = { run: k, stage: i + 1, family: f, colour: together ? desc.runStageColour(k, i + 1, r.stages) : desc.stageColour(i + 1, r.stages) };
        table.push(pick(v, rows));
        parts.push(part);
        series.push({
          label: `${together ? `${run.label} ` : ''}${f.label}${i + 1}`,
          stroke: part.colour,
          width: 1.5,
          dash: f.dashed ? [6, 4] : undefined,
          points: { show: false },
          spanGaps: false,
          show: shown(part),
        });
      });
    tables.push(table as uPlot.AlignedData);
  });
  // One run's own times; several runs' times joined (a run's missing times are spanned, its gaps kept).
  const data = together ? uPlot.join(tables) : tables[0];
  return { data, series, parts };
}

function resetButton(p: BuiltPanel): HTMLButtonElement {
  const reset = document.createElement('button');
  reset.type = 'button';
  reset.className = 'reset-view';
  reset.textContent = 'Reset view';
  reset.addEventListener('click', () => p.view.reset(p.plot));
  return reset;
}

const smallButton = (text: string, onClick: () => void, cls?: string) => {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  if (cls) b.className = cls;
  b.addEventListener('click', onClick);
  return b;
};

// A series' own points: the times another run drawn with it added (undefined
// values, which uPlot spans) left out, its gaps (null, NaN) kept.
function ownPoints(t: ArrayLike<number>, v: ArrayLike<number | null | undefined>): { xs: number[]; ys: number[] } {
  const xs: number[] = [], ys: number[] = [];
  for (let i = 0; i < t.length; i++)
    if (v[i] !== undefined) {
      xs.push(t[i]);
      ys.push(v[i] ?? NaN);
    }
  return { xs, ys };
}

// A figure of three panels with its stage (and run) toggles and save buttons.
export class TimeFigure {
  readonly element: HTMLElement;
  private panels: BuiltPanel[] = [];
  private readonly grid: HTMLElement;
  private readonly legend: HTMLElement;
  private runs: FigureRun[] = [];
  private fileStem = '';
  private stagesShown = new Set<number>();
  private readonly runsHidden = new Set<number>();
  private built = false;
  private readonly resize = new ResizeObserver(() => this.fit());

  constructor(private readonly def: FigureDef, private readonly desc: FigureDescription) {
    this.element = document.createElement('section');
    this.element.className = 'figure';
    this.grid = document.createElement('div');
    this.grid.className = 'panels';
    this.legend = document.createElement('div');
    this.legend.className = 'stage-legend';
    // The stage legend takes the grid's cell after the three panels.
    this.element.append(this.grid);
    this.resize.observe(this.grid);
  }

  // Builds the panels one by one, letting the page paint in between, so a
  // tall column's hundred series never hold the page for long. A figure on
  // a hidden tab is built when its tab is first shown.
  async show(runs: FigureRun[], fileStem: string): Promise<void> {
    this.clear();
    this.runs = runs;
    this.fileStem = fileStem;
    this.stagesShown = firstStagesShown(runs.map((r) => r.report), this.desc);
    this.runsHidden.clear();
    this.built = false;
    this.element.classList.toggle('overlay', runs.length > 1);
    if (!this.element.hidden) await this.build();
  }

  async reveal(): Promise<void> {
    if (this.runs.length && !this.built) await this.build();
  }

  private async build(): Promise<void> {
    const runs = this.runs;
    if (!runs.length) return;
    this.built = true;
    for (const def of this.def.panels) {
      await nextFrame();
      if (this.runs !== runs) return;
      this.panels.push(this.buildPanel(runs, def));
    }
    this.buildLegend(runs);
    this.grid.append(this.legend);
    this.fit();
  }

  clear(): void {
    for (const p of this.panels) p.plot.destroy();
    this.panels = [];
    this.grid.replaceChildren();
    this.legend.replaceChildren();
    this.runs = [];
  }

  private isShown(part: SeriesPart): boolean {
    return this.stagesShown.has(part.stage) && !this.runsHidden.has(part.run);
  }

  // The tooltip's text of series i at row idx: its name, time and value with its unit.
  private describe(runs: FigureRun[], parts: SeriesPart[]) {
    return (u: uPlot, i: number, idx: number) => {
      const v = u.data[i][idx] as number;
      const unit = shownUnit(seriesOf(runs[parts[i].run].report, parts[i].family.quantity).unit);
      return `${u.series[i].label}  t = ${Math.round(u.data[0][idx] as number)} s  ${Number(v.toPrecision(6))}${unit ? ' ' + unit : ''}`;
    };
  }

  private buildPanel(runs: FigureRun[], def: PanelDef): BuiltPanel {
    const cell = document.createElement('div');
    cell.className = 'panel';
    this.grid.append(cell);
    const tooltip = document.createElement('div');
    tooltip.className = 'tooltip';
    tooltip.hidden = true;
    const { data, series, parts } = panelSeries(runs, def, this.desc, (part) => this.isShown(part));
    const tLast = Math.max(...runs.map(({ report: r }) => (r.t.length ? r.t[r.t.length - 1] : 0)));
    const view = new PanelView({ x: range(0, tLast), y: yRangeOf(def, runs.map((r) => r.report)) });
    const mvc = runs[0].mvc;
    const opts: uPlot.Options = {
      title: withComponent(this.desc, def.title, mvc),
      // Drawn at the size of its cell at once: a resize redraws every series.
      ...panelSize(cell),
      legend: { show: false },
      scales: view.scales(),
      axes: [
        { label: this.desc.xLabel, labelSize: 18, size: 36 },
        { label: withComponent(this.desc, def.yLabel, mvc), labelSize: 18, size: 54 },
      ],
      cursor: { drag: { x: true, y: true, uni: 30, setScale: false }, points: { show: false }, bind: { dblclick: () => () => null } },
      series,
      plugins: [zoomPlugin(view), panPlugin(view), tooltipPlugin(tooltip, this.describe(runs, parts))],
    };
    const built: BuiltPanel = { plot: new uPlot(opts, data, cell), def, view, parts };
    cell.append(resetButton(built));
    return built;
  }

  private buildLegend(runs: FigureRun[]): void {
    const most = Math.max(...runs.map((r) => r.report.stages));
    const head = document.createElement('div');
    head.className = 'legend-head';
    const key = [...new Set(this.def.panels.flatMap((p) => p.families.map((f) => `${f.dashed ? '- - -' : '——'} ${f.label}`)))].join(', ');
    head.textContent = `Stages (click to hide or show): ${key}`;
    const chips = document.createElement('div');
    chips.className = 'chips';
    // A stage's button in the colour of the first run's stage.
    const colour = (n: number) => (runs.length > 1 ? this.desc.runStageColour(0, n, most) : this.desc.stageColour(n, most));
    for (let n = 1; n <= most; n++) {
      const b = smallButton(String(n), () => this.setStage(n, !this.stagesShown.has(n), b), 'chip');
      b.title = runs.every((r) => r.report.stages === n) ? `Stage ${n} (reboiler)` : `Stage ${n}`;
      b.style.setProperty('--c', colour(n));
      b.style.setProperty('--t', textOn(colour(n)));
      b.setAttribute('aria-pressed', String(this.stagesShown.has(n)));
      chips.append(b);
    }
    const each = (show: boolean) => () => chips.querySelectorAll<HTMLButtonElement>('.chip').forEach((b, i) => this.setStage(i + 1, show, b));
    const tools = document.createElement('div');
    tools.className = 'figure-tools';
    tools.append(smallButton('All', each(true)), smallButton('None', each(false)));
    if (runs.length === 1 && this.desc.stagesOnScale(most)) {
      const bar = document.createElement('span');
      bar.className = 'scale-bar';
      // The run's own stage colours, from stage 1 to the reboiler.
      bar.style.background = `linear-gradient(to right, ${Array.from({ length: most }, (_, i) => this.desc.stageColour(i + 1, most)).join(', ')})`;
      tools.append(' stage 1 ', bar, ` ${most}`);
    }
    tools.append(smallButton('Save PNG', () => void this.save('png')), smallButton('Save SVG', () => void this.save('svg')));
    this.legend.append(head, chips);
    if (runs.length > 1) this.legend.append(this.runLegend(runs));
    this.legend.append(tools);
  }

  // One entry per run: its colour family from top stage to reboiler, and its toggle.
  private runLegend(runs: FigureRun[]): HTMLElement {
    const box = document.createElement('div');
    box.className = 'run-legend';
    runs.forEach((run, k) => {
      const b = smallButton('', () => this.setRun(k, this.runsHidden.has(k), b), 'run-entry');
      const swatch = document.createElement('span');
      swatch.className = 'run-swatch';
      swatch.style.background = `linear-gradient(to right, ${this.desc.runStageColour(k, 1, run.report.stages)}, ${this.desc.runStageColour(k, run.report.stages, run.report.stages)})`;
      b.append(swatch, ` Run ${run.label}`);
      b.dataset.run = String(k);
      b.setAttribute('aria-pressed', 'true');
      b.setAttribute('aria-label', `Run ${run.label} shown`);
      box.append(b);
    });
    return box;
  }

  private setStage(n: number, show: boolean, b: HTMLButtonElement): void {
    if (show) this.stagesShown.add(n);
    else this.stagesShown.delete(n);
    b.setAttribute('aria-pressed', String(show));
    this.showSeries();
  }

  private setRun(k: number, show: boolean, b: HTMLButtonElement): void {
    if (show) this.runsHidden.delete(k);
    else this.runsHidden.add(k);
    b.setAttribute('aria-pressed', String(show));
    this.showSeries();
  }

  private showSeries(): void {
    for (const p of this.panels)
      p.plot.batch(() =>
        p.parts.forEach((part, i) => {
          const show = this.isShown(part);
          if (i > 0 && p.plot.series[i].show !== show) p.plot.setSeries(i, { show });
        }),
      );
  }

  private fit(): void {
    for (const p of this.panels) {
      const cell = p.plot.root.parentElement!;
      if (!cell.clientWidth) continue;
      const { width: w, height: h } = panelSize(cell);
      if (Math.abs(p.plot.width - w) > 1 || Math.abs(p.plot.height - h) > 1) p.plot.setSize({ width: w, height: h });
    }
  }

  // The current views of the three panels, side by side, as one SVG.
  svg(): { text: string; width: number; height: number } {
    const pw = 420, h = 360;
    const mvc = this.runs[0]?.mvc ?? '';
    const body = this.panels.map((p, k) => {
      const u = p.plot;
      const lines: SvgLine[] = [];
      for (let i = 1; i < u.series.length; i++) {
        if (!u.series[i].show) continue;
        const { xs, ys } = ownPoints(u.data[0] as ArrayLike<number>, u.data[i] as ArrayLike<number | null | undefined>);
        lines.push({ xs, ys, colour: p.parts[i].colour, dashed: p.parts[i].family.dashed, label: String(u.series[i].label) });
      }
      return svgPanel({
        title: withComponent(this.desc, p.def.title, mvc), xLabel: this.desc.xLabel, yLabel: withComponent(this.desc, p.def.yLabel, mvc),
        x: p.view.view.x,
        y: p.view.view.y,
        lines,
      }, k * pw, 0, pw, h);
    });
    const width = pw * this.panels.length;
    return { text: svgDocument(width, h, body.join('\n')), width, height: h };
  }

  async save(kind: 'png' | 'svg'): Promise<void> {
    if (!this.runs.length) return;
    await this.reveal();
    const { text, width, height } = this.svg();
    const name = `${this.fileStem}${this.def.name}.${kind}`;
    if (kind === 'svg') download(name, text, 'image/svg+xml');
    else download(name, await svgToPng(text, width, height));
  }
}
