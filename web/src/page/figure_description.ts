// The description of the time figures as data: each figure's panels, their
// titles and axis labels ("{mvc}" stands for the light component's short
// name), the series fields each panel draws and in which line style, the
// rules of their starting y ranges, and the stage colours. The renderer
// (time_figures.ts) reads nothing else about the figures, so this table can
// be replaced by one the core module describes.
import type { RunReport, SeriesInfo } from '../core/corvane-core';
import { runStageColour, stageColour, stagesOnScale } from './colours';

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
  /** A stage's colour in a figure of one run (the column's stage count `Ns`). */
  stageColour(n: number, Ns: number): string;
  /** A stage's colour when several runs are drawn: the run's colour family (its place `k` among them), shaded by stage. */
  runStageColour(k: number, n: number, Ns: number): string;
  /** Whether a column of Ns stages is coloured along a scale (and shows the scale bar). */
  stagesOnScale(Ns: number): boolean;
}

const pad = (field: string, by: number): { from: RangeEnd; to: RangeEnd } => ({ from: { lowest: field, pad: -by }, to: { highest: field, pad: by } });

export const PAGE_FIGURES: FigureDescription = {
  xLabel: 'Time (s)',
  stageColour,
  runStageColour,
  stagesOnScale,
  figures: [
    {
      name: 'Flows_Compositions_Holdups',
      panels: [
        {
          title: 'Molar Flow Rate vs. Time',
          yLabel: 'Molar Flow Rate (mol/s)',
          families: [{ quantity: 'L', label: 'L', dashed: false }, { quantity: 'V', label: 'V', dashed: true }],
          yRange: { from: { value: 0 }, to: { highest: 'L', pad: 0 } },
        },
        {
          title: '{mvc} Molar Composition vs. Time',
          yLabel: '{mvc} Molar Composition',
          families: [{ quantity: 'x', label: 'x', dashed: false }, { quantity: 'y', label: 'y', dashed: true }],
          yRange: { from: { value: 0 }, to: { value: 1 } },
        },
        {
          title: 'Liquid Molar Holdup vs. Time',
          yLabel: 'Liquid Molar Holdup (mol)',
          families: [{ quantity: 'M', label: 'tray#', dashed: false }],
          yRange: pad('M', 1),
        },
      ],
    },
    {
      name: 'Heights_Pressures_Temperatures',
      panels: [
        {
          title: 'Froth Height and Clear Liquid Height vs. Time',
          yLabel: 'Height (mm)',
          families: [{ quantity: 'hFe', label: 'hFe', dashed: false }, { quantity: 'hcl', label: 'hcl', dashed: true }],
          yRange: { from: { lowest: 'hcl', pad: -1 }, to: { highest: 'hFe', pad: 1 } },
        },
        {
          title: 'Pressure vs. Time',
          yLabel: 'Pressure (mmHg)',
          families: [{ quantity: 'P', label: 'tray#', dashed: false }],
          yRange: pad('P', 1),
        },
        {
          title: 'Temperature vs. Time',
          yLabel: 'Temperature (°C)',
          families: [{ quantity: 'T', label: 'tray#', dashed: false }],
          yRange: pad('T', 1),
        },
      ],
    },
  ],
};

export const withComponent = (text: string, mvc: string) => text.replaceAll('{mvc}', mvc);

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

// The panel's starting y range over every run drawn, as the desktop figure sets it for one.
export function yRangeOf(def: PanelDef, runs: RunReport[]): [number, number] {
  return range(rangeEnd(def.yRange.from, runs), rangeEnd(def.yRange.to, runs));
}
