// The column picture with the run's input (blue) and output (purple italic)
// texts, and the replay of a run: at the slider's second each tray's
// clear-liquid height fills its slot of the column shell, in the colour of
// the tray's liquid composition (viridis), and the texts show that second's
// products. At the slider's right end the picture shows the run's end texts
// with the trays as the run left them. The feed is led to the feed tray's
// slot. An intervention run marks its intervention time on the slider.
import pictureSource from '../../../assets/src/distillation_column.svg?raw';
import type { DiagramText, RunReport } from '../core/corvane-core';
import { compositionColour, compositionGradient } from './colours';

const NS = 'http://www.w3.org/2000/svg';
// The inside of the shell on the 370 × 460 picture: the part the replay
// covers (the picture's trays down to the reboiler) and, below the vapour
// space at the top, the part divided into one slot per tray.
const COVERED = { x: 64, y: 151, w: 106, h: 197 };
const INSIDE = { x: 64, y: 158, w: 106, h: 190 };
const MIN_PLATE_GAP = 6;
const PLAY_STEPS = 250;
const PLAY_INTERVAL_MS = 40;

export interface ReplayData {
  report: RunReport;
  /** The texts at an output row (that second's products and settings). */
  textsAt: (row: number) => DiagramText[];
  mvc: string;
}

const seconds = (t: number) => `${Math.round(t)} s`;

function rect(x0: number, y0: number, w: number, h: number, fill: string): SVGElement {
  const e = document.createElementNS(NS, 'rect');
  e.setAttribute('x', String(x0));
  e.setAttribute('y', String(y0));
  e.setAttribute('width', String(w));
  e.setAttribute('height', String(Math.max(h, 0)));
  e.setAttribute('fill', fill);
  return e;
}

// The picture's own feed arrow (a pipe along y 215 with its head at the shell
// wall, x 62) covered, and the run's feed led from the inlet beside the shell
// (x 53, right of the lowest tray's label) to the feed tray's slot, entering
// 0.3 of the slot's height below its top.
function feedLine(feedTray: number, trays: number): SVGElement[] {
  if (!(feedTray >= 1 && feedTray <= trays)) return [];
  const y = INSIDE.y + ((feedTray - 1 + 0.3) * INSIDE.h) / trays;
  const pipe = document.createElementNS(NS, 'path');
  pipe.setAttribute('d', `M4 215 H53 V${y}`);
  pipe.setAttribute('fill', 'none');
  pipe.setAttribute('stroke', '#2B2B2B');
  pipe.setAttribute('stroke-width', '2');
  pipe.setAttribute('class', 'feed-line');
  pipe.dataset.feedTray = String(feedTray);
  const head = document.createElementNS(NS, 'path');
  head.setAttribute('d', `M53 ${y - 4.5} L62 ${y} L53 ${y + 4.5} Z`);
  head.setAttribute('fill', '#2B2B2B');
  return [rect(0, 209, 60.5, 12, '#FFFFFF'), pipe, head];
}

export class ColumnPicture {
  readonly element: HTMLElement;
  private readonly svg: SVGSVGElement;
  private readonly levels: SVGGElement;
  private readonly texts: SVGGElement;
  private readonly slider: HTMLInputElement;
  private readonly play: HTMLButtonElement;
  private readonly time: HTMLElement;
  private readonly legendTitle: HTMLElement;
  private readonly levelNote: HTMLElement;
  private readonly mark: HTMLElement;
  private readonly replay: HTMLElement;
  private data: ReplayData | null = null;
  private full = 1;
  private timer: number | undefined;

  constructor() {
    this.element = document.createElement('figure');
    this.element.className = 'column-picture';
    const holder = document.createElement('div');
    holder.className = 'picture';
    holder.innerHTML = pictureSource;
    this.svg = holder.querySelector('svg')!;
    this.svg.removeAttribute('width');
    this.svg.removeAttribute('height');
    // The canvas around the 370 × 460 picture, as the window's: texts near
    // the picture's right and lower edges stay whole.
    this.svg.setAttribute('viewBox', '0 0 390 480');
    this.svg.setAttribute('role', 'img');
    this.svg.setAttribute('aria-label', 'Column picture with the run\'s inputs and outputs');
    this.levels = document.createElementNS(NS, 'g');
    this.texts = document.createElementNS(NS, 'g');
    this.svg.append(this.levels, this.texts);

    this.replay = document.createElement('div');
    this.replay.className = 'replay';
    this.replay.hidden = true;
    this.play = document.createElement('button');
    this.play.type = 'button';
    this.play.className = 'play';
    this.play.addEventListener('click', () => (this.timer ? this.pause() : this.start()));
    const track = document.createElement('div');
    track.className = 'replay-track';
    this.slider = document.createElement('input');
    this.slider.type = 'range';
    this.slider.min = '0';
    this.slider.title = 'Replay the run on the column picture';
    this.slider.setAttribute('aria-label', 'Replay the run on the column picture');
    this.slider.addEventListener('input', () => this.showRow(Number(this.slider.value)));
    this.mark = document.createElement('span');
    this.mark.className = 'intervention-mark';
    this.mark.hidden = true;
    track.append(this.slider, this.mark);
    this.time = document.createElement('span');
    this.time.className = 'replay-time';
    const controls = document.createElement('div');
    controls.className = 'replay-controls';
    controls.append(this.play, track, this.time);
    const legend = document.createElement('div');
    legend.className = 'replay-legend';
    this.legendTitle = document.createElement('span');
    const bar = document.createElement('span');
    bar.className = 'scale-bar';
    bar.style.background = compositionGradient();
    this.levelNote = document.createElement('span');
    legend.append(this.legendTitle, ' 0 ', bar, ' 1 ', this.levelNote);
    this.replay.append(controls, legend);
    this.element.append(holder, this.replay);
    this.updatePlay();
  }

  // A run's end texts, the slider resting at its end.
  load(data: ReplayData): void {
    this.pause();
    this.data = data;
    const s = data.report.series.find((v) => v.name === 'hcl');
    let full = 0;
    for (const v of s?.values ?? []) for (const h of v) if (Number.isFinite(h)) full = Math.max(full, h);
    this.full = full > 0 ? full : 1;
    const last = Math.max(data.report.t.length - 1, 0);
    this.slider.max = String(last);
    this.slider.value = String(last);
    this.slider.step = '1';
    const iv = data.report.intervention;
    this.mark.hidden = !iv || last === 0;
    if (iv && last > 0) this.mark.style.left = `${(iv.phase1_last_row / last) * 100}%`;
    this.slider.title = iv ? `Replay the run on the column picture\nIntervention at ${seconds(data.report.t_intervention_actual ?? 0)}` : 'Replay the run on the column picture';
    this.legendTitle.textContent = `Liquid ${data.mvc} fraction`;
    this.levelNote.textContent = `Level: clear liquid, full = ${Math.round(this.full)} mm`;
    this.replay.hidden = false;
    this.showEnd();
  }

  clear(): void {
    this.pause();
    this.data = null;
    this.levels.replaceChildren();
    this.texts.replaceChildren();
    this.replay.hidden = true;
  }

  setComputing(computing: boolean): void {
    if (computing) {
      this.pause();
      if (this.data) this.showEnd();
    }
    this.slider.disabled = computing;
    this.play.disabled = computing;
  }

  private drawTexts(texts: DiagramText[]): void {
    this.texts.replaceChildren(
      ...texts.map((d) => {
        const t = document.createElementNS(NS, 'text');
        t.setAttribute('x', String(d.x));
        t.setAttribute('y', String(d.y));
        t.setAttribute('text-anchor', 'middle');
        t.setAttribute('dominant-baseline', 'central');
        t.setAttribute('class', d.output ? 'diagram-output' : 'diagram-input');
        t.dataset.tag = d.tag;
        t.textContent = d.text;
        return t;
      }),
    );
  }

  private showEnd(): void {
    if (!this.data) return;
    const r = this.data.report;
    this.drawLevels(r.t.length - 1);
    this.drawTexts(r.diagram_texts);
    this.time.textContent = `${seconds(r.t_last)} of ${seconds(r.t_last)}`;
  }

  // The run's trays at an output row: one slot per tray with its
  // clear-liquid level in its composition's colour, and the feed led to the
  // feed tray's slot, as the window draws them.
  private drawLevels(row: number): void {
    const r = this.data!.report;
    const hcl = r.series.find((v) => v.name === 'hcl')!.values;
    const x = r.series.find((v) => v.name === 'x')!.values;
    const trays = hcl.length;
    const slot = INSIDE.h / trays;
    const items: SVGElement[] = [rect(COVERED.x, COVERED.y, COVERED.w, COVERED.h, '#EEF3F8')];
    for (let n = 0; n < trays; n++) {
      const top = INSIDE.y + n * slot;
      const h = hcl[n][row];
      const fill = Number.isFinite(h) ? Math.min(1, Math.max(0, h / this.full)) : 0;
      items.push(rect(INSIDE.x, top, INSIDE.w, slot, '#F4F6F8'));
      const liquid = rect(INSIDE.x, top + slot * (1 - fill), INSIDE.w, slot * fill, compositionColour(x[n][row]));
      liquid.setAttribute('class', 'tray-level');
      liquid.dataset.tray = String(n + 1);
      items.push(liquid);
      if (slot >= MIN_PLATE_GAP) items.push(rect(INSIDE.x, top + slot - 1, INSIDE.w, 2, '#2B2B2B'));
    }
    items.push(...feedLine(r.settings['feed-tray'], trays));
    this.levels.replaceChildren(...items);
  }

  showRow(row: number): void {
    const d = this.data;
    if (!d) return;
    const r = d.report;
    const last = r.t.length - 1;
    if (row >= last) {
      this.showEnd();
      this.slider.value = String(last);
      return;
    }
    this.drawLevels(row);
    this.drawTexts(d.textsAt(row));
    this.time.textContent = `${seconds(r.t[row])} of ${seconds(r.t_last)}`;
  }

  private start(): void {
    if (!this.data) return;
    const max = Number(this.slider.max);
    if (Number(this.slider.value) >= max) this.slider.value = '0';
    const step = Math.max(1, Math.floor(max / PLAY_STEPS));
    this.timer = window.setInterval(() => {
      const v = Math.min(Number(this.slider.value) + step, max);
      this.slider.value = String(v);
      this.showRow(v);
      if (v >= max) this.pause();
    }, PLAY_INTERVAL_MS);
    this.updatePlay();
  }

  private pause(): void {
    if (this.timer) window.clearInterval(this.timer);
    this.timer = undefined;
    this.updatePlay();
  }

  private updatePlay(): void {
    this.play.textContent = this.timer ? '❚❚' : '▶';
    this.play.title = this.timer ? 'Pause' : 'Play the run';
    this.play.setAttribute('aria-label', this.play.title);
  }
}
