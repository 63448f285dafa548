// The fourth figure of a closed-loop run, "Control", as three interactive
// uPlot panels: the drum and sump levels with their set points, the
// manipulated flows with the duty on a right axis, and the controlled
// temperature with its set point (the drum's and the sump's compositions
// with the temperature loop off). Titles, labels, curves and their colours
// are the core's description (RunReport.control); each curve's values are a
// series of the report. A drag zooms into the times drawn across, a
// double-click restores the panel; the legend under each panel gives the
// values at the pointer. Save PNG writes the three panels as shown.
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import type { ControlFigure as ControlFigureDef, FigureDescription, RunReport } from '../core/corvane-core';
import { download } from './svg_plot';

type Panel = ControlFigureDef['panels'][number];

type Room = FigureDescription['control']['room'];

// A scale's range around the curves drawn on it, with the description's
// room above and below, as the desktop figure sets it.
function padded(values: ArrayLike<number>[], room: Room): [number, number] {
  let lo = Infinity, hi = -Infinity;
  for (const v of values)
    for (let i = 0; i < v.length; i++)
      if (Number.isFinite(v[i])) {
        lo = Math.min(lo, v[i]);
        hi = Math.max(hi, v[i]);
      }
  if (!Number.isFinite(lo)) return [0, 1];
  const pad = Math.max(room.fraction * (hi - lo), room.least * Math.max(1, Math.abs(hi)));
  return [lo - pad, hi + pad];
}

const nextFrame = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export class ControlFigure {
  readonly element: HTMLElement;
  private readonly grid: HTMLElement;
  private plots: { plot: uPlot; panel: Panel }[] = [];
  private run: RunReport | null = null;
  private fileStem = '';
  private room: Room = { fraction: 0, least: 0 };
  private seriesColours: string[] = [];

  constructor() {
    this.element = document.createElement('div');
    this.element.className = 'figure control-figure';
    const tools = document.createElement('div');
    tools.className = 'figure-tools';
    const png = document.createElement('button');
    png.type = 'button';
    png.textContent = 'Save PNG';
    png.addEventListener('click', () => void this.save());
    tools.append(png);
    this.grid = document.createElement('div');
    this.grid.className = 'control-panels';
    this.element.append(tools, this.grid);
    new ResizeObserver(() => this.fit()).observe(this.grid);
  }

  /** The module's description of the figures: the axes' room, and the series colours a run kept before v14 indexes. */
  describe(d: FigureDescription): void {
    this.room = d.control.room;
    this.seriesColours = d.colours.series;
  }

  // A curve's colour: "#RRGGBB", or in a run kept before v14 an index into the series colours.
  private colourOf(c: Panel['curves'][number]): string {
    const colour: string | number = c.colour;
    return typeof colour === 'number' ? this.seriesColours[colour] ?? '#000' : colour;
  }

  /** Whether the run has the figure (a closed-loop run). */
  static has(r: RunReport): boolean {
    return r.control !== undefined && r.control.panels.length > 0;
  }

  async show(r: RunReport, fileStem: string): Promise<void> {
    this.clear();
    if (!ControlFigure.has(r)) return;
    this.run = r;
    this.fileStem = fileStem;
    for (const panel of r.control!.panels) {
      await nextFrame();
      if (this.run !== r) return;
      this.plots.push({ plot: this.build(r, panel), panel });
    }
  }

  clear(): void {
    for (const p of this.plots) p.plot.destroy();
    this.plots = [];
    this.grid.replaceChildren();
    this.run = null;
  }

  private build(r: RunReport, panel: Panel): uPlot {
    const cell = document.createElement('div');
    cell.className = 'control-cell';
    this.grid.append(cell);
    const valuesOf = (name: string) => {
      const s = r.series.find((f) => f.name === name);
      if (!s) throw new Error(`The run has no series ${name}`);
      return s.values[0];
    };
    const data: ArrayLike<number>[] = [r.t];
    const series: uPlot.Series[] = [{ label: panel.xLabel }];
    const left: ArrayLike<number>[] = [], right: ArrayLike<number>[] = [];
    for (const c of panel.curves) {
      const v = valuesOf(c.series);
      data.push(v);
      (c.rightAxis ? right : left).push(v);
      series.push({
        label: c.name,
        scale: c.rightAxis ? 'right' : 'y',
        stroke: this.colourOf(c),
        width: 1.5,
        dash: c.dashed ? [6, 4] : undefined,
        points: { show: false },
        value: (_u, x) => (x === null || x === undefined ? '' : String(Number(x.toPrecision(6)))),
      });
    }
    const tLast = r.t.length ? r.t[r.t.length - 1] : 1;
    const yRange = padded(left, this.room);
    const axes: uPlot.Axis[] = [
      { label: panel.xLabel, labelSize: 18, size: 36 },
      { label: panel.yLabel, labelSize: 18, size: 60, scale: 'y' },
    ];
    const scales: uPlot.Scales = { x: { time: false, range: (_u, lo, hi) => [lo ?? 0, hi ?? tLast] }, y: { range: () => yRange } };
    if (right.length) {
      const rightRange = padded(right, this.room);
      scales.right = { range: () => rightRange };
      axes.push({ label: panel.rightLabel, labelSize: 18, size: 60, scale: 'right', side: 1, grid: { show: false } });
    }
    const size = { width: Math.max(220, Math.floor(cell.clientWidth)), height: Math.max(200, Math.floor(cell.clientHeight - 110)) };
    return new uPlot({ title: panel.title, ...size, scales, axes, series, cursor: { points: { show: false } } }, data as uPlot.AlignedData, cell);
  }

  private fit(): void {
    for (const { plot } of this.plots) {
      const cell = plot.root.parentElement!;
      if (!cell.clientWidth) continue;
      const w = Math.max(220, Math.floor(cell.clientWidth)), h = Math.max(200, Math.floor(cell.clientHeight - 110));
      if (Math.abs(plot.width - w) > 1 || Math.abs(plot.height - h) > 1) plot.setSize({ width: w, height: h });
    }
  }

  /** The three panels as shown, side by side with their titles and legends, as one PNG. */
  async save(): Promise<void> {
    if (!this.run || !this.plots.length) return;
    const scale = 2, pw = 460, ph = 340, head = 24, legend = 22;
    const canvas = document.createElement('canvas');
    canvas.width = pw * this.plots.length * scale;
    canvas.height = (head + ph + legend) * scale;
    const ctx = canvas.getContext('2d')!;
    ctx.scale(scale, scale);
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    this.plots.forEach(({ plot, panel }, k) => {
      const x0 = k * pw;
      ctx.fillStyle = '#000';
      ctx.font = '600 13px DejaVu Sans, Arial, sans-serif';
      ctx.textAlign = 'center';
      ctx.fillText(panel.title, x0 + pw / 2, 17);
      ctx.drawImage(plot.ctx.canvas, x0, head, pw, ph);
      ctx.font = '11px DejaVu Sans, Arial, sans-serif';
      ctx.textAlign = 'left';
      let x = x0 + 8;
      for (const c of panel.curves) {
        ctx.strokeStyle = this.colourOf(c);
        ctx.lineWidth = 1.5;
        ctx.setLineDash(c.dashed ? [6, 4] : []);
        ctx.beginPath();
        ctx.moveTo(x, head + ph + 12);
        ctx.lineTo(x + 20, head + ph + 12);
        ctx.stroke();
        ctx.fillText(c.name, x + 24, head + ph + 16);
        x += 30 + ctx.measureText(c.name).width + 10;
      }
    });
    const blob = await new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('PNG could not be made'))), 'image/png'));
    download(`${this.fileStem}${this.run.control!.title}.png`, blob);
  }
}
