// The McCabe–Thiele diagram of a run's end state: the q-line, the diagonal,
// the equilibrium curve and the stripping and rectifying operating lines,
// drawn as SVG (so it saves as SVG or PNG as shown).
import type { RunReport } from '../core/corvane-core';
import { DIAGRAM } from './colours';
import { download, svgDocument, svgPanel, svgToPng } from './svg_plot';

const W = 560, H = 520;

export class McCabeThieleFigure {
  readonly element: HTMLElement;
  private readonly picture: HTMLElement;
  private text = '';
  private fileStem = '';

  constructor() {
    this.element = document.createElement('section');
    this.element.className = 'figure mccabe';
    this.picture = document.createElement('div');
    this.picture.className = 'mccabe-picture';
    const tools = document.createElement('div');
    tools.className = 'figure-tools';
    for (const kind of ['png', 'svg'] as const) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = `Save ${kind.toUpperCase()}`;
      b.addEventListener('click', () => void this.save(kind));
      tools.append(b);
    }
    this.element.append(this.picture, tools);
  }

  show(r: RunReport, mvc: string, fileStem: string): void {
    const m = r.mccabeThiele;
    const title = m.afterIntervention ? 'McCabe-Thiele Diagram (after Intervention)' : 'McCabe-Thiele Diagram';
    // The core's lines in the desktop figure's drawing order, each in its diagram colour.
    const lines = m.lines.map((l, i) => ({ xs: l.x, ys: l.y, label: l.name, colour: DIAGRAM[i % DIAGRAM.length] }));
    this.text = svgDocument(W, H, svgPanel({ title, xLabel: `x (${mvc})`, yLabel: `y (${mvc})`, x: [0, 1], y: [0, 1], lines }, 0, 0, W, H));
    this.fileStem = fileStem;
    this.picture.innerHTML = this.text;
    const svg = this.picture.querySelector('svg');
    svg?.setAttribute('role', 'img');
    svg?.setAttribute('aria-label', title);
    svg?.removeAttribute('width');
    svg?.removeAttribute('height');
  }

  clear(): void {
    this.picture.replaceChildren();
    this.text = '';
  }

  async save(kind: 'png' | 'svg'): Promise<void> {
    if (!this.text) return;
    const name = `${this.fileStem}McCabe_Thiele.${kind}`;
    if (kind === 'svg') download(name, this.text, 'image/svg+xml');
    else download(name, await svgToPng(this.text, W, H));
  }
}
