// The two time figures of a run as interactive uPlot panels: a drag draws a
// box to zoom into, the wheel zooms around the pointer, Shift+drag (or the
// middle button) pans, a double-click or "Reset view" restores the panel,
// arrow keys and +/− do the same from the keyboard. Near a curve a tooltip
// names the series, the time and the value with its unit. One row of stage
// toggles per figure hides or shows a stage's series in every panel (solid
// and dashed together). Save as PNG or SVG writes the current views.
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import type { RunReport, SeriesInfo } from '../core/corvane-core';
import { scaleGradient, stageColour, stagesOnScale, textOn } from './colours';
import { download, svgDocument, svgPanel, svgToPng, type SvgLine } from './svg_plot';

interface Family {
  quantity: string;
  label: string;
  dashed: boolean;
}

interface PanelDef {
  title: (mvc: string) => string;
  yLabel: (mvc: string) => string;
  families: Family[];
  // The panel's starting y range from its series, as the desktop figure sets it.
  yRange: (r: RunReport) => [number, number];
}

export interface FigureDef {
  name: string;
  panels: PanelDef[];
}

function seriesOf(r: RunReport, quantity: string): SeriesInfo {
  const s = r.series.find((v) => v.name === quantity);
  if (!s) throw new Error(`The run has no series ${quantity}`);
  return s;
}

function extent(r: RunReport, quantity: string): [number, number] {
  let lo = Infinity, hi = -Infinity;
  for (const v of seriesOf(r, quantity).values)
    for (const x of v)
      if (Number.isFinite(x)) {
        lo = Math.min(lo, x);
        hi = Math.max(hi, x);
      }
  return [lo, hi];
}

const range = (lo: number, hi: number): [number, number] => {
  const a = Number.isFinite(lo) ? lo : 0;
  return [a, Number.isFinite(hi) && hi > a ? hi : a + 1];
};

export const FIGURES: FigureDef[] = [
  {
    name: 'Flows_Compositions_Holdups',
    panels: [
      {
        title: () => 'Molar Flow Rate vs. Time',
        yLabel: () => 'Molar Flow Rate (mol/s)',
        families: [{ quantity: 'L', label: 'L', dashed: false }, { quantity: 'V', label: 'V', dashed: true }],
        yRange: (r) => range(0, extent(r, 'L')[1]),
      },
      {
        title: (mvc) => `${mvc} Molar Composition vs. Time`,
        yLabel: (mvc) => `${mvc} Molar Composition`,
        families: [{ quantity: 'x', label: 'x', dashed: false }, { quantity: 'y', label: 'y', dashed: true }],
        yRange: () => [0, 1],
      },
      {
        title: () => 'Liquid Molar Holdup vs. Time',
        yLabel: () => 'Liquid Molar Holdup (mol)',
        families: [{ quantity: 'M', label: 'tray#', dashed: false }],
        yRange: (r) => { const [lo, hi] = extent(r, 'M'); return range(lo - 1, hi + 1); },
      },
    ],
  },
  {
    name: 'Heights_Pressures_Temperatures',
    panels: [
      {
        title: () => 'Froth Height and Clear Liquid Height vs. Time',
        yLabel: () => 'Height (mm)',
        families: [{ quantity: 'hFe', label: 'hFe', dashed: false }, { quantity: 'hcl', label: 'hcl', dashed: true }],
        yRange: (r) => range(extent(r, 'hcl')[0] - 1, extent(r, 'hFe')[1] + 1),
      },
      {
        title: () => 'Pressure vs. Time',
        yLabel: () => 'Pressure (mmHg)',
        families: [{ quantity: 'P', label: 'tray#', dashed: false }],
        yRange: (r) => { const [lo, hi] = extent(r, 'P'); return range(lo - 1, hi + 1); },
      },
      {
        title: () => 'Temperature vs. Time',
        yLabel: () => 'Temperature (°C)',
        families: [{ quantity: 'T', label: 'tray#', dashed: false }],
        yRange: (r) => { const [lo, hi] = extent(r, 'T'); return range(lo - 1, hi + 1); },
      },
    ],
  },
];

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

// The plot's size in its grid cell, leaving room for the reset button.
const panelSize = (cell: HTMLElement) => ({
  width: Math.max(200, Math.floor(cell.clientWidth)),
  height: Math.max(180, Math.floor(cell.clientHeight - 34)),
});

const nextFrame = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const shownUnit = (u: string) => (u === 'degC' ? '°C' : u);

interface BuiltPanel {
  plot: uPlot;
  def: PanelDef;
  home: { x: [number, number]; y: [number, number] };
  view: { x: [number, number]; y: [number, number] };
  // Per uPlot series index (from 1): the stage number, its family and its
  // colour (uPlot keeps a series' stroke as a function, so saving reads it here).
  stageOf: number[];
  familyOf: Family[];
  colourOf: string[];
}

// Zoom, pan, reset and the hover tooltip of one panel. The panel's view
// (its x and y ranges) is kept here and is the only source of its scales:
// uPlot re-ranges a scale on its own (a series hidden, the data set), and
// every such re-ranging then gives back the view.
type View = BuiltPanel['home'];

function viewScales(view: View): uPlot.Scales {
  return {
    x: { time: false, auto: true, range: () => [view.x[0], view.x[1]] },
    y: { auto: true, range: () => [view.y[0], view.y[1]] },
  };
}

function interactions(home: View, view: View, tooltip: HTMLElement, describe: (u: uPlot, i: number, idx: number) => string): uPlot.Plugin {
  const apply = (u: uPlot) => u.batch(() => {
    u.setScale('x', { min: view.x[0], max: view.x[1] });
    u.setScale('y', { min: view.y[0], max: view.y[1] });
  });
  const reset = (u: uPlot) => {
    view.x = [...home.x];
    view.y = [...home.y];
    apply(u);
  };
  const size = (u: uPlot) => ({ w: u.over.clientWidth || 1, h: u.over.clientHeight || 1 });
  // Zoom by f around the pointer (CSS pixels in the plot area), or its middle.
  const zoom = (u: uPlot, f: number, px?: number, py?: number) => {
    const { w, h } = size(u);
    const ax = view.x[0] + ((px ?? w / 2) / w) * (view.x[1] - view.x[0]);
    const ay = view.y[1] - ((py ?? h / 2) / h) * (view.y[1] - view.y[0]);
    view.x = [ax - (ax - view.x[0]) * f, ax + (view.x[1] - ax) * f];
    view.y = [ay - (ay - view.y[0]) * f, ay + (view.y[1] - ay) * f];
    apply(u);
  };
  const pan = (u: uPlot, dxPx: number, dyPx: number) => {
    const { w, h } = size(u);
    const dx = ((view.x[1] - view.x[0]) * dxPx) / w, dy = ((view.y[1] - view.y[0]) * dyPx) / h;
    view.x = [view.x[0] - dx, view.x[1] - dx];
    view.y = [view.y[0] + dy, view.y[1] + dy];
    apply(u);
  };
  // A box drawn with the mouse becomes the view.
  const select = (u: uPlot) => {
    const { left, top, width, height } = u.select;
    if (width > 4 && height > 4) {
      view.x = [u.posToVal(left, 'x'), u.posToVal(left + width, 'x')];
      view.y = [u.posToVal(top + height, 'y'), u.posToVal(top, 'y')];
      apply(u);
    }
    u.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
  };
  return {
    hooks: {
      setSelect: select,
      // The scales start at the view (their range functions), so nothing is redrawn here.
      ready: (u) => {
        const over = u.over;
        over.addEventListener('wheel', (e) => {
          e.preventDefault();
          zoom(u, e.deltaY < 0 ? 0.8 : 1.25, e.offsetX, e.offsetY);
        }, { passive: false });
        over.addEventListener('dblclick', (e) => { e.stopPropagation(); reset(u); }, true);
        over.addEventListener('mousedown', (e) => {
          if (!(e.shiftKey || e.button === 1)) return;
          e.preventDefault();
          e.stopPropagation();
          let lx = e.clientX, ly = e.clientY;
          const move = (m: MouseEvent) => { pan(u, m.clientX - lx, m.clientY - ly); lx = m.clientX; ly = m.clientY; };
          const up = () => { window.removeEventListener('mousemove', move); window.removeEventListener('mouseup', up); };
          window.addEventListener('mousemove', move);
          window.addEventListener('mouseup', up);
        }, true);
        const root = u.root;
        root.tabIndex = 0;
        root.addEventListener('keydown', (e) => {
          const step = 40;
          const keys: Record<string, () => void> = {
            ArrowLeft: () => pan(u, step, 0), ArrowRight: () => pan(u, -step, 0),
            ArrowUp: () => pan(u, 0, step), ArrowDown: () => pan(u, 0, -step),
            '+': () => zoom(u, 0.8), '=': () => zoom(u, 0.8), '-': () => zoom(u, 1.25), '0': () => reset(u),
          };
          const act = keys[e.key];
          if (act) { e.preventDefault(); act(); }
        });
      },
      setCursor: (u) => {
        const { idx, left, top } = u.cursor;
        if (idx == null || left == null || top == null || left < 0) { tooltip.hidden = true; return; }
        let best = -1, bestDist = 24;
        for (let i = 1; i < u.series.length; i++) {
          if (!u.series[i].show) continue;
          const v = u.data[i][idx];
          if (v == null || !Number.isFinite(v)) continue;
          const d = Math.abs(u.valToPos(v, 'y') - top);
          if (d < bestDist) { bestDist = d; best = i; }
        }
        if (best < 0) { tooltip.hidden = true; return; }
        tooltip.hidden = false;
        tooltip.textContent = describe(u, best, idx);
        const w = u.over.clientWidth;
        tooltip.style.left = `${Math.min(left + 12, w - 150)}px`;
        tooltip.style.top = `${Math.max(top - 28, 0)}px`;
      },
    },
  };
}

// A figure of three panels with its stage toggles and save buttons.
export class TimeFigure {
  readonly element: HTMLElement;
  private panels: BuiltPanel[] = [];
  private readonly grid: HTMLElement;
  private readonly legend: HTMLElement;
  private run: RunReport | null = null;
  private mvc = '';
  private fileStem = '';
  private readonly hidden = new Set<number>();
  private built = false;
  private readonly resize = new ResizeObserver(() => this.fit());

  constructor(private readonly def: FigureDef) {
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
  async show(run: RunReport, mvc: string, fileStem: string): Promise<void> {
    this.clear();
    this.run = run;
    this.mvc = mvc;
    this.fileStem = fileStem;
    this.hidden.clear();
    this.built = false;
    if (!this.element.hidden) await this.build();
  }

  async reveal(): Promise<void> {
    if (this.run && !this.built) await this.build();
  }

  private async build(): Promise<void> {
    const run = this.run;
    if (!run) return;
    this.built = true;
    for (const def of this.def.panels) {
      await nextFrame();
      if (this.run !== run) return;
      this.panels.push(this.buildPanel(run, def));
    }
    this.buildLegend(run);
    this.grid.append(this.legend);
    this.fit();
  }

  clear(): void {
    for (const p of this.panels) p.plot.destroy();
    this.panels = [];
    this.grid.replaceChildren();
    this.legend.replaceChildren();
    this.run = null;
  }

  private buildPanel(r: RunReport, def: PanelDef): BuiltPanel {
    const cell = document.createElement('div');
    cell.className = 'panel';
    const tooltip = document.createElement('div');
    tooltip.className = 'tooltip';
    tooltip.hidden = true;
    this.grid.append(cell);

    const rows = shownRows(r.t.length, def.families.reduce((n, f) => n + seriesOf(r, f.quantity).values.length, 0));
    const data: (ArrayLike<number>)[] = [pick(r.t, rows)];
    const series: uPlot.Series[] = [{ label: 'Time (s)' }];
    const stageOf: number[] = [0];
    const familyOf: Family[] = [def.families[0]];
    const colourOf: string[] = [''];
    for (const f of def.families) {
      const s = seriesOf(r, f.quantity);
      s.values.forEach((v, i) => {
        data.push(pick(v, rows));
        const colour = stageColour(i + 1, r.stages);
        colourOf.push(colour);
        series.push({
          label: `${f.label}${i + 1}`,
          stroke: colour,
          width: 1.5,
          dash: f.dashed ? [6, 4] : undefined,
          points: { show: false },
          spanGaps: false,
        });
        stageOf.push(i + 1);
        familyOf.push(f);
      });
    }
    const tLast = r.t.length ? r.t[r.t.length - 1] : 0;
    const [ylo, yhi] = def.yRange(r);
    const built: BuiltPanel = {
      plot: null as unknown as uPlot,
      def,
      home: { x: range(0, tLast), y: [ylo, yhi] },
      view: { x: range(0, tLast), y: [ylo, yhi] },
      stageOf,
      familyOf,
      colourOf,
    };
    const unitOf = new Map(def.families.map((f) => [f.quantity, shownUnit(seriesOf(r, f.quantity).unit)]));
    const describe = (u: uPlot, i: number, idx: number) => {
      const v = u.data[i][idx] as number;
      const unit = unitOf.get(familyOf[i].quantity) ?? '';
      return `${u.series[i].label}  t = ${Math.round(u.data[0][idx] as number)} s  ${Number(v.toPrecision(6))}${unit ? ' ' + unit : ''}`;
    };
    const opts: uPlot.Options = {
      title: def.title(this.mvc),
      // Drawn at the size of its cell at once: a resize redraws every series.
      ...panelSize(cell),
      legend: { show: false },
      scales: viewScales(built.view),
      axes: [
        { label: 'Time (s)', labelSize: 18, size: 36 },
        { label: def.yLabel(this.mvc), labelSize: 18, size: 54 },
      ],
      cursor: { drag: { x: true, y: true, uni: 30, setScale: false }, points: { show: false }, bind: { dblclick: () => () => null } },
      series,
      plugins: [interactions(built.home, built.view, tooltip, describe)],
    };
    built.plot = new uPlot(opts, data as uPlot.AlignedData, cell);
    built.plot.over.append(tooltip);
    const reset = document.createElement('button');
    reset.type = 'button';
    reset.className = 'reset-view';
    reset.textContent = 'Reset view';
    reset.addEventListener('click', () => {
      built.view.x = [...built.home.x];
      built.view.y = [...built.home.y];
      built.plot.setScale('x', { min: built.view.x[0], max: built.view.x[1] });
      built.plot.setScale('y', { min: built.view.y[0], max: built.view.y[1] });
    });
    cell.append(reset);
    return built;
  }

  private buildLegend(r: RunReport): void {
    const Ns = r.stages;
    const head = document.createElement('div');
    head.className = 'legend-head';
    const key = [...new Set(this.def.panels.flatMap((p) => p.families.map((f) => `${f.dashed ? '- - -' : '——'} ${f.label}`)))].join(', ');
    head.textContent = `Stages (click to hide or show): ${key}`;
    const chips = document.createElement('div');
    chips.className = 'chips';
    for (let n = 1; n <= Ns; n++) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'chip';
      b.textContent = String(n);
      b.title = n === Ns ? `Stage ${n} (reboiler)` : `Stage ${n}`;
      b.style.setProperty('--c', stageColour(n, Ns));
      b.style.setProperty('--t', textOn(stageColour(n, Ns)));
      b.setAttribute('aria-pressed', 'true');
      b.addEventListener('click', () => this.toggleStage(n, b));
      chips.append(b);
    }
    const all = document.createElement('button');
    all.type = 'button';
    all.textContent = 'All';
    all.addEventListener('click', () => chips.querySelectorAll<HTMLButtonElement>('.chip').forEach((b, i) => this.setStage(i + 1, true, b)));
    const none = document.createElement('button');
    none.type = 'button';
    none.textContent = 'None';
    none.addEventListener('click', () => chips.querySelectorAll<HTMLButtonElement>('.chip').forEach((b, i) => this.setStage(i + 1, false, b)));
    const tools = document.createElement('div');
    tools.className = 'figure-tools';
    tools.append(all, none);
    if (stagesOnScale(Ns)) {
      const bar = document.createElement('span');
      bar.className = 'scale-bar';
      bar.style.background = scaleGradient('stages');
      tools.append(' stage 1 ', bar, ` ${Ns}`);
    }
    const png = document.createElement('button');
    png.type = 'button';
    png.textContent = 'Save PNG';
    png.addEventListener('click', () => void this.save('png'));
    const svg = document.createElement('button');
    svg.type = 'button';
    svg.textContent = 'Save SVG';
    svg.addEventListener('click', () => void this.save('svg'));
    tools.append(png, svg);
    this.legend.append(head, chips, tools);
  }

  private toggleStage(n: number, b: HTMLButtonElement): void {
    this.setStage(n, this.hidden.has(n), b);
  }

  private setStage(n: number, show: boolean, b: HTMLButtonElement): void {
    if (show) this.hidden.delete(n);
    else this.hidden.add(n);
    b.setAttribute('aria-pressed', String(show));
    for (const p of this.panels)
      p.stageOf.forEach((s, i) => { if (i > 0 && s === n && p.plot.series[i].show !== show) p.plot.setSeries(i, { show }); });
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
    const body = this.panels.map((p, k) => {
      const u = p.plot;
      const lines: SvgLine[] = [];
      for (let i = 1; i < u.series.length; i++) {
        if (!u.series[i].show) continue;
        lines.push({ xs: u.data[0] as number[], ys: u.data[i] as number[], colour: p.colourOf[i], dashed: p.familyOf[i].dashed, label: String(u.series[i].label) });
      }
      return svgPanel({
        title: p.def.title(this.mvc), xLabel: 'Time (s)', yLabel: p.def.yLabel(this.mvc),
        x: p.view.x,
        y: p.view.y,
        lines,
      }, k * pw, 0, pw, h);
    });
    const width = pw * this.panels.length;
    return { text: svgDocument(width, h, body.join('\n')), width, height: h };
  }

  async save(kind: 'png' | 'svg'): Promise<void> {
    if (!this.run) return;
    await this.reveal();
    const { text, width, height } = this.svg();
    const name = `${this.fileStem}${this.def.name}.${kind}`;
    if (kind === 'svg') download(name, text, 'image/svg+xml');
    else download(name, await svgToPng(text, width, height));
  }
}
