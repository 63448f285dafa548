// The McCabe–Thiele diagram of a run's end state: the q-line, the diagonal,
// the equilibrium curve and the stripping and rectifying operating lines,
// drawn as SVG (so it saves as SVG or PNG as shown). "Show trays" adds the
// end state's trays and the staircase of ideal stages (the core's), off at
// first, as in the window. Title, axis labels and every line's colour are
// the core's figure description's (figureDescription().diagram).
import type { FigureDescription, RunReport } from '../core/corvane-core';
import { attachHover, type HoverLine } from './mccabe_hover';
import { download, svgDocument, svgPanel, svgToPng, type SvgLine } from './svg_plot';

const W = 560, H = 520;

export class McCabeThieleFigure {
  readonly element: HTMLElement;
  private readonly picture: HTMLElement;
  private readonly legend: HTMLElement;
  private text = '';
  private fileStem = '';
  private shown: { r: RunReport; mvc: string } | null = null;
  private readonly trays: HTMLInputElement;
  /** What the hover readout names: the lines drawn now, the trays' points by their names. */
  private hover: { lines: HoverLine[]; xLabel: string; yLabel: string } | null = null;

  constructor(private readonly described: FigureDescription['diagram'], private readonly componentMark: string) {
    this.element = document.createElement('section');
    this.element.className = 'figure mccabe';
    this.picture = document.createElement('div');
    this.picture.className = 'mccabe-picture';
    this.legend = document.createElement('ul');
    this.legend.className = 'mccabe-legend';
    this.legend.setAttribute('aria-label', 'Lines');
    const tools = document.createElement('div');
    tools.className = 'figure-tools';
    const trays = document.createElement('label');
    trays.className = 'check';
    this.trays = document.createElement('input');
    this.trays.type = 'checkbox';
    this.trays.addEventListener('change', () => { if (this.shown) this.show(this.shown.r, this.shown.mvc, this.fileStem); });
    trays.append(this.trays, ' Show trays');
    tools.append(trays);
    for (const kind of ['png', 'svg'] as const) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = `Save ${kind.toUpperCase()}`;
      b.addEventListener('click', () => void this.save(kind));
      tools.append(b);
    }
    this.element.append(this.picture, this.legend, tools);
    attachHover(this.picture, W, H, () => this.hover);
  }

  show(r: RunReport, mvc: string, fileStem: string): void {
    const m = r.mccabe_thiele;
    const d = this.described;
    const title = m.after_intervention ? d.titleAfterIntervention : d.title;
    // The core's lines in the desktop figure's drawing order, each in its described colour.
    const lines: SvgLine[] = m.lines.map((l, i) => ({ xs: l.x, ys: l.y, label: l.name, colour: d.lines[i % d.lines.length].colour }));
    if (this.trays.checked) {
      lines.push({ xs: m.ideal_stages.x, ys: m.ideal_stages.y, label: m.ideal_stages.name, colour: d.idealStagesColour, dashed: true });
      lines.push({ xs: m.trays.x, ys: m.trays.y, label: m.trays.name, colour: d.traysColour, points: true });
    }
    this.shown = { r, mvc };
    const xLabel = d.xLabel.replaceAll(this.componentMark, mvc), yLabel = d.yLabel.replaceAll(this.componentMark, mvc);
    this.hover = {
      lines: lines.map((l) => ({ name: l.label ?? '', xs: l.xs, ys: l.ys, pointNames: l.points ? m.trays.names ?? [] : undefined })),
      xLabel, yLabel,
    };
    this.text = svgDocument(W, H, svgPanel({ title, xLabel, yLabel, x: [0, 1], y: [0, 1], lines }, 0, 0, W, H));
    this.fileStem = fileStem;
    this.picture.innerHTML = this.text;
    // The legend: each of the core's lines by its name, in its colour.
    this.legend.replaceChildren(...lines.map((l) => {
      const item = document.createElement('li');
      const swatch = document.createElement('span');
      swatch.className = l.points ? 'swatch dot' : 'swatch';
      swatch.style.setProperty('--c', l.colour);
      item.append(swatch, l.label ?? '');
      return item;
    }));
    const svg = this.picture.querySelector('svg');
    svg?.setAttribute('role', 'img');
    svg?.setAttribute('aria-label', title);
    svg?.removeAttribute('width');
    svg?.removeAttribute('height');
  }

  clear(): void {
    this.shown = null;
    this.hover = null;
    this.picture.replaceChildren();
    this.legend.replaceChildren();
    this.text = '';
  }

  async save(kind: 'png' | 'svg'): Promise<void> {
    if (!this.text) return;
    const name = `${this.fileStem}McCabe_Thiele.${kind}`;
    if (kind === 'svg') download(name, this.text, 'image/svg+xml');
    else download(name, await svgToPng(this.text, W, H));
  }
}
