// A step test's figure: the output's response and the fitted
// first-order-plus-dead-time model drawn over it (uPlot, with the time
// panels' zoom, pan and tooltip), the model's gain, time constant, dead time
// and residual, and the SIMC PI settings for a closed-loop time constant
// the reader may change (the core computes them). A closed-loop run's
// temperature loop settings from the test are stated, and offered to the
// closed-loop column's panel where the page has one (`useSettings`).
import uPlot from 'uplot';
import type { CorvaneCore, RunReport, SimcSettings, StepTestReport } from '../core/corvane-core';
import { range } from './figure_description';
import { PanelView, panPlugin, tooltipPlugin, zoomPlugin } from './figure_plugins';

type Fitted = Extract<StepTestReport, { model: unknown }>;
export type TemperatureLoopSettings = Extract<Fitted['temperatureLoop'], { handle: string }>;

const RESPONSE = '#0072B2';
const FIT = '#D55E00';

const shown = (v: number, digits = 4) => (Number.isFinite(v) ? Number(v.toPrecision(digits)).toString() : '–');

function line(cls: string, text: string): HTMLElement {
  const p = document.createElement('p');
  p.className = cls;
  p.textContent = text;
  return p;
}

// The response and the fit, each NaN where it has no value, as uPlot gaps.
const gaps = (v: Float64Array) => Array.from(v, (x) => (Number.isFinite(x) ? x : null));

export class StepTestFigure {
  readonly element: HTMLElement;
  private plot: uPlot | null = null;
  private readonly resize = new ResizeObserver(() => this.fit());
  private cell: HTMLElement | null = null;

  constructor(private readonly core: CorvaneCore, private readonly timeLabel: string, private readonly useSettings?: (loop: TemperatureLoopSettings) => void) {
    this.element = document.createElement('section');
    this.element.className = 'step-figure';
    this.clear();
  }

  clear(): void {
    this.plot?.destroy();
    this.plot = null;
    this.cell = null;
    this.element.replaceChildren(line('empty', 'Run a step test ("Step test" under the settings) to see its response and fitted model here.'));
  }

  show(r: RunReport): void {
    const test = r.step_test;
    this.clear();
    if (!test) return;
    const head = document.createElement('h3');
    head.textContent = `Step test of run #${r.run}: ${test.output} after a step of ${test.input}`;
    if (test.fault !== undefined) {
      this.element.replaceChildren(head, line('step-fault', `No model fitted: ${test.fault}`));
      return;
    }
    this.cell = document.createElement('div');
    this.cell.className = 'panel step-panel';
    const numbers = document.createElement('div');
    numbers.className = 'step-numbers';
    numbers.append(this.modelLines(test), this.simcBox(test));
    this.element.replaceChildren(head, this.cell, numbers);
    this.draw(r, test);
    this.resize.observe(this.cell);
  }

  private modelLines(test: Fitted): HTMLElement {
    const m = test.model;
    const box = document.createElement('div');
    box.className = 'fopdt';
    box.append(
      line('step-applied', `Step: ${test.input} from ${shown(test.before)} by ${shown(test.size)} at ${shown(test.at)} s`),
      line('fit-gain', `Gain K = ${shown(m.gain)} (${test.output} per unit of ${test.input})`),
      line('fit-tau', `Time constant τ = ${shown(m.timeConstant)} s`),
      line('fit-theta', `Dead time θ = ${shown(m.deadTime)} s`),
      line('fit-residual', `Residual: ${shown(test.residualRms, 3)} rms, ${shown(100 * test.residualRelative, 3)} % of the change (${test.points} points)`),
    );
    return box;
  }

  // The SIMC settings for the closed-loop time constant typed (the rule's at first).
  private simcBox(test: Fitted): HTMLElement {
    const box = document.createElement('div');
    box.className = 'simc';
    const label = document.createElement('label');
    label.textContent = 'Closed-loop time constant τc (s) ';
    const tauc = document.createElement('input');
    tauc.type = 'text';
    tauc.inputMode = 'decimal';
    tauc.dataset.key = 'simc-tauc';
    tauc.value = shown(test.simc.closedLoopTimeConstant);
    label.append(tauc);
    const result = line('simc-settings', '');
    const fault = line('simc-fault', '');
    const put = (s: SimcSettings) => {
      result.textContent = `SIMC PI: Kc = ${shown(s.gain)} (${test.input} per unit of ${test.output}), τI = ${shown(s.resetTime)} s`;
      fault.textContent = '';
    };
    put(test.simc);
    tauc.addEventListener('change', () => {
      try {
        put(this.core.simcSettings(test.model, tauc.value.trim() === '' ? undefined : Number(tauc.value)));
      } catch (e) {
        fault.textContent = e instanceof Error ? e.message : String(e);
      }
    });
    box.append(label, result, fault, this.loopLine(test));
    return box;
  }

  private loopLine(test: Fitted): HTMLElement {
    const loop = test.temperatureLoop;
    if ('fault' in loop) return line('loop-tuning', `Temperature loop of the closed-loop column: ${loop.fault}`);
    const p = line('loop-tuning', `Temperature loop of the closed-loop column: on the ${loop.handle}, stage ${loop.stage}, gain ${shown(loop.gain)}, reset time ${shown(loop.resetTime)} s`);
    if (this.useSettings) {
      const use = document.createElement('button');
      use.type = 'button';
      use.textContent = 'Use these settings';
      use.addEventListener('click', () => this.useSettings?.(loop));
      p.append(' ', use);
    }
    return p;
  }

  private draw(r: RunReport, test: Fitted): void {
    const cell = this.cell!;
    const t = r.t;
    let lo = Infinity, hi = -Infinity;
    for (const v of [...test.response, ...test.fitted]) if (Number.isFinite(v)) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    const margin = (hi - lo) * 0.05 || Math.abs(hi) * 0.01 || 1;
    const view = new PanelView({ x: range(0, t.length ? t[t.length - 1] : 0), y: range(lo - margin, hi + margin) });
    const tooltip = document.createElement('div');
    tooltip.className = 'tooltip';
    tooltip.hidden = true;
    const describe = (u: uPlot, i: number, idx: number) => `${u.series[i].label}  t = ${Math.round(u.data[0][idx] as number)} s  ${shown(u.data[i][idx] as number, 6)}`;
    this.plot = new uPlot({
      title: `${test.output} vs. Time`,
      width: Math.max(240, cell.clientWidth || 600),
      height: 300,
      scales: view.scales(),
      legend: { show: true, live: false },
      axes: [{ label: this.timeLabel, labelSize: 18, size: 36 }, { label: test.output, labelSize: 18, size: 60 }],
      cursor: { drag: { x: true, y: true, uni: 30, setScale: false }, points: { show: false }, bind: { dblclick: () => () => null } },
      series: [
        { label: this.timeLabel },
        { label: `${test.output} (run)`, stroke: RESPONSE, width: 1.5, points: { show: false } },
        { label: 'fitted model', stroke: FIT, width: 2, dash: [6, 4], points: { show: false } },
      ],
      plugins: [zoomPlugin(view), panPlugin(view), tooltipPlugin(tooltip, describe)],
    }, [t, gaps(test.response), gaps(test.fitted)] as uPlot.AlignedData, cell);
  }

  private fit(): void {
    if (!this.plot || !this.cell?.clientWidth) return;
    const w = Math.floor(this.cell.clientWidth);
    if (Math.abs(this.plot.width - w) > 1) this.plot.setSize({ width: w, height: 300 });
  }
}
