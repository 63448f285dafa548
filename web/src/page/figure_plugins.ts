// The interactions of a time panel as uPlot plugins: zoom (a box drawn with
// the mouse, the wheel around the pointer, + and − keys, a double-click or
// 0 to reset), pan (Shift+drag or the middle button, the arrow keys) and
// the tooltip near a curve. The panel's view (its x and y ranges) is kept
// in a PanelView shared by the plugins and is the only source of its
// scales: uPlot re-ranges a scale on its own (a series hidden, the data
// set), and every such re-ranging then gives back the view.
import type uPlot from 'uplot';

export interface View {
  x: [number, number];
  y: [number, number];
}

export class PanelView {
  readonly view: View;

  constructor(readonly home: View) {
    this.view = { x: [...home.x], y: [...home.y] };
  }

  // The scales' options: each starts at, and comes back to, the view.
  scales(): uPlot.Scales {
    const view = this.view;
    return {
      x: { time: false, auto: true, range: () => [view.x[0], view.x[1]] },
      y: { auto: true, range: () => [view.y[0], view.y[1]] },
    };
  }

  apply(u: uPlot): void {
    u.batch(() => {
      u.setScale('x', { min: this.view.x[0], max: this.view.x[1] });
      u.setScale('y', { min: this.view.y[0], max: this.view.y[1] });
    });
  }

  reset(u: uPlot): void {
    this.view.x = [...this.home.x];
    this.view.y = [...this.home.y];
    this.apply(u);
  }
}

const plotSize = (u: uPlot) => ({ w: u.over.clientWidth || 1, h: u.over.clientHeight || 1 });

// Keys on the focused panel: each plugin adds its own.
function onKeys(u: uPlot, keys: Record<string, () => void>): void {
  const root = u.root;
  root.tabIndex = 0;
  root.addEventListener('keydown', (e) => {
    const act = keys[e.key];
    if (act) { e.preventDefault(); act(); }
  });
}

// Zoom by f around a point of the plot area (CSS pixels), or its middle.
function zoomBy(p: PanelView, u: uPlot, f: number, px?: number, py?: number): void {
  const { w, h } = plotSize(u);
  const v = p.view;
  const ax = v.x[0] + ((px ?? w / 2) / w) * (v.x[1] - v.x[0]);
  const ay = v.y[1] - ((py ?? h / 2) / h) * (v.y[1] - v.y[0]);
  v.x = [ax - (ax - v.x[0]) * f, ax + (v.x[1] - ax) * f];
  v.y = [ay - (ay - v.y[0]) * f, ay + (v.y[1] - ay) * f];
  p.apply(u);
}

// A box drawn with the mouse becomes the view.
function zoomToSelection(p: PanelView, u: uPlot): void {
  const { left, top, width, height } = u.select;
  if (width > 4 && height > 4) {
    p.view.x = [u.posToVal(left, 'x'), u.posToVal(left + width, 'x')];
    p.view.y = [u.posToVal(top + height, 'y'), u.posToVal(top, 'y')];
    p.apply(u);
  }
  u.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
}

export function zoomPlugin(p: PanelView): uPlot.Plugin {
  return {
    hooks: {
      setSelect: (u) => zoomToSelection(p, u),
      // The scales start at the view (their range functions), so nothing is redrawn here.
      ready: (u) => {
        u.over.addEventListener('wheel', (e) => {
          e.preventDefault();
          zoomBy(p, u, e.deltaY < 0 ? 0.8 : 1.25, e.offsetX, e.offsetY);
        }, { passive: false });
        u.over.addEventListener('dblclick', (e) => { e.stopPropagation(); p.reset(u); }, true);
        onKeys(u, {
          '+': () => zoomBy(p, u, 0.8), '=': () => zoomBy(p, u, 0.8), '-': () => zoomBy(p, u, 1.25), '0': () => p.reset(u),
        });
      },
    },
  };
}

function panBy(p: PanelView, u: uPlot, dxPx: number, dyPx: number): void {
  const { w, h } = plotSize(u);
  const v = p.view;
  const dx = ((v.x[1] - v.x[0]) * dxPx) / w, dy = ((v.y[1] - v.y[0]) * dyPx) / h;
  v.x = [v.x[0] - dx, v.x[1] - dx];
  v.y = [v.y[0] + dy, v.y[1] + dy];
  p.apply(u);
}

export function panPlugin(p: PanelView): uPlot.Plugin {
  const step = 40;
  return {
    hooks: {
      ready: (u) => {
        u.over.addEventListener('mousedown', (e) => {
          if (!(e.shiftKey || e.button === 1)) return;
          e.preventDefault();
          e.stopPropagation();
          let lx = e.clientX, ly = e.clientY;
          const move = (m: MouseEvent) => { panBy(p, u, m.clientX - lx, m.clientY - ly); lx = m.clientX; ly = m.clientY; };
          const up = () => { window.removeEventListener('mousemove', move); window.removeEventListener('mouseup', up); };
          window.addEventListener('mousemove', move);
          window.addEventListener('mouseup', up);
        }, true);
        onKeys(u, {
          ArrowLeft: () => panBy(p, u, step, 0), ArrowRight: () => panBy(p, u, -step, 0),
          ArrowUp: () => panBy(p, u, 0, step), ArrowDown: () => panBy(p, u, 0, -step),
        });
      },
    },
  };
}

// The shown series nearest the pointer at its time, within 24 px; -1 for none.
function nearestSeries(u: uPlot, idx: number, top: number): number {
  let best = -1, bestDist = 24;
  for (let i = 1; i < u.series.length; i++) {
    if (!u.series[i].show) continue;
    const v = u.data[i][idx];
    if (v == null || !Number.isFinite(v)) continue;
    const d = Math.abs(u.valToPos(v, 'y') - top);
    if (d < bestDist) { bestDist = d; best = i; }
  }
  return best;
}

// Near a curve, `tooltip` (an element in the plot area) shows describe's text of it.
export function tooltipPlugin(tooltip: HTMLElement, describe: (u: uPlot, series: number, idx: number) => string): uPlot.Plugin {
  return {
    hooks: {
      ready: (u) => { u.over.append(tooltip); },
      setCursor: (u) => {
        const { idx, left, top } = u.cursor;
        const best = idx == null || left == null || top == null || left < 0 ? -1 : nearestSeries(u, idx, top);
        if (best < 0) { tooltip.hidden = true; return; }
        tooltip.hidden = false;
        tooltip.textContent = describe(u, best, idx!);
        const w = u.over.clientWidth;
        tooltip.style.left = `${Math.min(left! + 12, w - 150)}px`;
        tooltip.style.top = `${Math.max(top! - 28, 0)}px`;
      },
    },
  };
}
