// Colours of the column picture's replay (the figures' colours are the
// core's figure description's).

// Viridis at ten evenly spaced values from 0 to 1 (the replay's composition scale).
const VIRIDIS = [0x440154, 0x482878, 0x3e4a89, 0x31688e, 0x26828e, 0x1f9e89, 0x35b779, 0x6dcd59, 0xb4de2c, 0xfde725];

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

export function compositionGradient(): string {
  const stops = Array.from({ length: 11 }, (_, i) => compositionColour(i / 10));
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
