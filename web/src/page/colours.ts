// Colours of the page's figures and of the column picture's replay.

// The desktop figures' series colours for stages 1..8.
const SERIES = ['#E69F00', '#56B4E9', '#009E73', '#F0E442', '#0072B2', '#D55E00', '#CC79A7', '#000000'];
// Stages 9 and 10 of a lab column take the next colours of a default cycle.
const MORE = ['#1f77b4', '#ff7f0e'];
// The McCabe–Thiele diagram's lines, in drawing order.
export const DIAGRAM = ['#000000', '#D55E00', '#0072B2', '#CC79A7', '#009E73'];
// "Show trays" on the diagram: the real trays and the staircase of ideal stages.
export const TRAYS = '#E69F00';
export const IDEAL_STAGES = '#555555';

// Viridis at ten evenly spaced values from 0 to 1 (the replay's composition scale).
const VIRIDIS = [0x440154, 0x482878, 0x3e4a89, 0x31688e, 0x26828e, 0x1f9e89, 0x35b779, 0x6dcd59, 0xb4de2c, 0xfde725];
// Plasma, for the stages of a tall column: one colour per stage along a scale.
const PLASMA = [0x0d0887, 0x47039f, 0x7301a8, 0x9c179e, 0xbd3786, 0xd8576b, 0xed7953, 0xfa9e3b, 0xfdc926, 0xf0f921];

function scale(stops: number[], v: number): string {
  const x = Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : 0;
  const at = x * (stops.length - 1);
  const lo = Math.min(Math.floor(at), stops.length - 2);
  const f = at - lo;
  const ch = (c: number, s: number) => (c >> s) & 255;
  const mix = (s: number) => Math.round(ch(stops[lo], s) + (ch(stops[lo + 1], s) - ch(stops[lo], s)) * f);
  return `rgb(${mix(16)},${mix(8)},${mix(0)})`;
}

export const compositionColour = (x: number) => scale(VIRIDIS, x);

// Columns of up to ten stages use the desktop's list; taller ones a colour scale by stage.
export const stagesOnScale = (Ns: number) => Ns > 10;

export function stageColour(n: number, Ns: number): string {
  if (stagesOnScale(Ns)) return scale(PLASMA, Ns > 1 ? ((n - 1) / (Ns - 1)) * 0.9 : 0);
  return n <= SERIES.length ? SERIES[n - 1] : MORE[(n - SERIES.length - 1) % MORE.length];
}

// Runs drawn together: each run a colour family, from its dark end (the top
// stage) to its light end (the reboiler); the lines' styles keep telling
// the series fields apart.
const RUN_FAMILIES: [number, number][] = [
  [0x08306b, 0x6baed6], // blues
  [0x7f2704, 0xfd8d3c], // oranges
  [0x00441b, 0x74c476], // greens
  [0x3f007d, 0x9e9ac8], // purples
  [0x67001f, 0xdf65b0], // pinks
  [0x252525, 0x969696], // greys
];

export function runStageColour(k: number, n: number, Ns: number): string {
  const [dark, light] = RUN_FAMILIES[k % RUN_FAMILIES.length];
  return scale([dark, light], Ns > 1 ? (n - 1) / (Ns - 1) : 0);
}

export function scaleGradient(kind: 'composition' | 'stages'): string {
  const stops = Array.from({ length: 11 }, (_, i) => (kind === 'composition' ? compositionColour(i / 10) : scale(PLASMA, (i / 10) * 0.9)));
  return `linear-gradient(to right, ${stops.join(', ')})`;
}

// The text colour, black or white, that reads best on `colour` ("#rrggbb" or
// "rgb(r,g,b)"): the one of higher contrast by relative luminance.
export function textOn(colour: string): string {
  const hex = colour.match(/^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i);
  const rgb = hex ? hex.slice(1).map((h) => parseInt(h, 16)) : (colour.match(/\d+/g) ?? ['0', '0', '0']).slice(0, 3).map(Number);
  const lin = (c: number) => { const v = c / 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  const L = 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
  return (L + 0.05) / 0.05 >= 1.05 / (L + 0.05) ? '#000000' : '#ffffff';
}
