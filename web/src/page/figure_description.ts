// The description of the time figures the page draws: each figure's
// panels, their titles and axis labels (with the light component's mark),
// the series fields each panel draws and in which line style, the rules of
// their starting y ranges, the stage colours and the stages shown at first
// when runs are drawn together. It is the core's description (the one the
// window's figures draw from), read once from the module; the renderer
// (time_figures.ts) reads nothing else about the figures.
import type { CorvaneCore, RangeEnd as CoreRangeEnd, RunReport, SeriesInfo } from '../core/corvane-core';

export interface Family {
  /** The series field drawn (a SeriesInfo name). */
  quantity: string;
  /** The legend's and tooltip's name of a stage's series, before its number. */
  label: string;
  dashed: boolean;
}

// One end of a panel's starting y range: a number, or the lowest or highest
// value of a field over every run drawn, moved by `pad`.
export type RangeEnd = { value: number } | { lowest: string; pad: number } | { highest: string; pad: number };

export interface PanelDef {
  title: string;
  yLabel: string;
  families: Family[];
  yRange: { from: RangeEnd; to: RangeEnd };
}

export interface FigureDef {
  /** The figure's file name part ("Flows_Compositions_Holdups"). */
  name: string;
  panels: PanelDef[];
}

export interface FigureDescription {
  figures: FigureDef[];
  xLabel: string;
  /** Stands for the light component's short name in titles and labels. */
  componentMark: string;
  /** A stage's colour in a figure of one run (the column's stage count `Ns`). */
  stageColour(n: number, Ns: number): string;
  /** A stage's colour when several runs are drawn: the run's colour family (its place `k` among them), shaded by stage. */
  runStageColour(k: number, n: number, Ns: number): string;
  /** Whether a column of Ns stages is coloured along a scale (and shows the scale bar instead of legends). */
  stagesOnScale(Ns: number): boolean;
  /** The stages shown at first when runs of Ns stages are drawn together. */
  overlayStages(Ns: number): number[];
}

function rangeEndOf(end: CoreRangeEnd): RangeEnd {
  if (end.kind === 'fixed') return { value: end.value };
  if (end.kind === 'least') return { lowest: end.field!, pad: end.value };
  return { highest: end.field!, pad: end.value };
}

// Answers of the module kept by their arguments: a figure asks for the same colours again and again.
function kept<A extends unknown[], R>(f: (...args: A) => R): (...args: A) => R {
  const answers = new Map<string, R>();
  return (...args: A) => {
    const key = args.join(' ');
    if (!answers.has(key)) answers.set(key, f(...args));
    return answers.get(key)!;
  };
}

// The module's description of the figures, in the renderer's terms.
export function moduleFigures(core: CorvaneCore): FigureDescription {
  const d = core.figureDescription();
  const stageColours = kept((Ns: number) => core.stageColours(Ns));
  const runColours = kept((k: number, Ns: number) => core.runColours(k, Ns).stages);
  const overlayStages = kept((Ns: number) => core.defaultOverlayStages(Ns));
  return {
    xLabel: d.timeAxisLabel,
    componentMark: d.componentMark,
    figures: d.timeFigures.map((f) => ({
      name: f.name,
      panels: f.panels.map((p) => ({
        title: p.title,
        yLabel: p.yLabel,
        families: p.families.map((fam) => ({ quantity: fam.field, label: fam.label, dashed: fam.style === 'dashed' })),
        yRange: { from: rangeEndOf(p.yLo), to: rangeEndOf(p.yHi) },
      })),
    })),
    stageColour: (n, Ns) => stageColours(Ns)[n - 1],
    runStageColour: (k, n, Ns) => runColours(k, Ns)[n - 1],
    stagesOnScale: (Ns) => Ns >= d.colours.stageScale.from,
    overlayStages,
  };
}

export const withComponent = (desc: FigureDescription, text: string, mvc: string) => text.replaceAll(desc.componentMark, mvc);

export function seriesOf(r: RunReport, quantity: string): SeriesInfo {
  const s = r.series.find((v) => v.name === quantity);
  if (!s) throw new Error(`The run has no series ${quantity}`);
  return s;
}

function extent(runs: RunReport[], quantity: string): [number, number] {
  let lo = Infinity, hi = -Infinity;
  for (const r of runs)
    for (const v of seriesOf(r, quantity).values)
      for (const x of v)
        if (Number.isFinite(x)) {
          lo = Math.min(lo, x);
          hi = Math.max(hi, x);
        }
  return [lo, hi];
}

// A range from lo to hi, or one unit above lo where the values give none.
export const range = (lo: number, hi: number): [number, number] => {
  const a = Number.isFinite(lo) ? lo : 0;
  return [a, Number.isFinite(hi) && hi > a ? hi : a + 1];
};

function rangeEnd(end: RangeEnd, runs: RunReport[]): number {
  if ('value' in end) return end.value;
  if ('lowest' in end) return extent(runs, end.lowest)[0] + end.pad;
  return extent(runs, end.highest)[1] + end.pad;
}

// The panel's starting y range over every run drawn (a range without finite or increasing ends widened, as the core's rule says).
export function yRangeOf(def: PanelDef, runs: RunReport[]): [number, number] {
  return range(rangeEnd(def.yRange.from, runs), rangeEnd(def.yRange.to, runs));
}
