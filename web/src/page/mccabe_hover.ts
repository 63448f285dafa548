// The McCabe–Thiele diagram's hover readout, as the window's tooltip: near a
// tray point its tray ("Tray 4") with the point's x and y; near a line the
// line's name and the x and y of the point under the pointer, taken on the
// line between its data points.
import { panelArea } from './svg_plot';

export interface HoverLine {
  name: string;
  xs: ArrayLike<number>;
  ys: ArrayLike<number>;
  /** Points without a line between them, each named (the trays). */
  pointNames?: readonly string[];
}

export interface HoverPoint {
  name: string;
  x: number;
  y: number;
}

/** How near, in the figure's pixels, the pointer must be to a line or point. */
const NEAR = 8;

// The point under (px, py), in the pixels of a w × h panel whose axes run
// over [0, 1] both ways; tray points before lines (they are drawn over them).
// Null when nothing is that near.
export function pointUnder(lines: readonly HoverLine[], px: number, py: number, w: number, h: number): HoverPoint | null {
  const a = panelArea(w, h);
  const X = (v: number) => a.left + v * a.width;
  const Y = (v: number) => a.top + a.height - v * a.height;
  let best: HoverPoint | null = null;
  let bestDistance = NEAR * NEAR;
  for (const line of lines.filter((l) => l.pointNames)) {
    for (let i = 0; i < line.xs.length; i++) {
      const d = (X(line.xs[i]) - px) ** 2 + (Y(line.ys[i]) - py) ** 2;
      if (d <= bestDistance) {
        bestDistance = d;
        best = { name: line.pointNames![i] ?? line.name, x: line.xs[i], y: line.ys[i] };
      }
    }
  }
  if (best) return best;
  for (const line of lines.filter((l) => !l.pointNames)) {
    for (let i = 0; i + 1 < line.xs.length; i++) {
      const [x0, y0, x1, y1] = [line.xs[i], line.ys[i], line.xs[i + 1], line.ys[i + 1]];
      if (![x0, y0, x1, y1].every(Number.isFinite)) continue;
      const ax = X(x0), ay = Y(y0), bx = X(x1) - ax, by = Y(y1) - ay;
      const length2 = bx * bx + by * by;
      const t = length2 > 0 ? Math.min(1, Math.max(0, ((px - ax) * bx + (py - ay) * by) / length2)) : 0;
      const d = (ax + t * bx - px) ** 2 + (ay + t * by - py) ** 2;
      if (d <= bestDistance) {
        bestDistance = d;
        best = { name: line.name, x: x0 + t * (x1 - x0), y: y0 + t * (y1 - y0) };
      }
    }
  }
  return best;
}

// A value as the window's tooltip writes it: five significant digits.
const valueText = (v: number) => String(Number(v.toPrecision(5)));

export function hoverText(p: HoverPoint, xLabel: string, yLabel: string): string {
  return `${p.name}  ${xLabel}: ${valueText(p.x)}  ${yLabel}: ${valueText(p.y)}`;
}

// The readout over the diagram's picture (`picture` holds the SVG drawn at
// w × h and scaled to its box); `lines` gives what is drawn now.
export function attachHover(picture: HTMLElement, w: number, h: number, lines: () => { lines: HoverLine[]; xLabel: string; yLabel: string } | null): void {
  const tip = document.createElement('div');
  tip.className = 'tooltip mccabe-tip';
  tip.hidden = true;
  tip.setAttribute('role', 'status');
  const hide = () => (tip.hidden = true);
  picture.addEventListener('pointermove', (e) => {
    const svg = picture.querySelector('svg');
    const shown = lines();
    if (!svg || !shown) return hide();
    if (!tip.isConnected) picture.append(tip);
    const box = svg.getBoundingClientRect();
    if (!box.width || !box.height) return hide();
    const p = pointUnder(shown.lines, ((e.clientX - box.left) * w) / box.width, ((e.clientY - box.top) * h) / box.height, w, h);
    if (!p) return hide();
    tip.textContent = hoverText(p, shown.xLabel, shown.yLabel);
    tip.hidden = false;
    const at = picture.getBoundingClientRect();
    tip.style.left = `${Math.min(e.clientX - at.left + 12, Math.max(0, at.width - tip.offsetWidth))}px`;
    tip.style.top = `${Math.max(e.clientY - at.top - 28, 0)}px`;
  });
  picture.addEventListener('pointerleave', hide);
}
