// A plot panel written as SVG text: axes with ticks, labels, a title and
// polylines clipped to the data area. Used for the McCabe–Thiele diagram on
// the page and for saving the time figures as SVG (and, rasterised, PNG).

export interface SvgLine {
  xs: ArrayLike<number>;
  ys: ArrayLike<number>;
  colour: string;
  dashed?: boolean;
  label?: string;
  /** Drawn as a dot at each point instead of a line. */
  points?: boolean;
}

export interface SvgPanel {
  title: string;
  xLabel: string;
  yLabel: string;
  x: [number, number];
  y: [number, number];
  lines: SvgLine[];
}

const esc = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// About `count` round tick values between lo and hi.
export function niceTicks(lo: number, hi: number, count = 6): number[] {
  if (!(hi > lo)) return [lo];
  const raw = (hi - lo) / count;
  const mag = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 2.5, 5, 10].map((m) => m * mag).find((s) => s >= raw) ?? 10 * mag;
  const ticks: number[] = [];
  for (let v = Math.ceil(lo / step) * step; v <= hi + step * 1e-9; v += step) ticks.push(Math.abs(v) < step * 1e-9 ? 0 : v);
  return ticks;
}

const tickText = (v: number) => String(Number(v.toPrecision(6)));

let clipCount = 0;

/** The data area of a panel of size w × h, in the panel's pixels. */
export function panelArea(w: number, h: number): { left: number; top: number; width: number; height: number } {
  const left = 62, right = 12, top = 28, bottom = 44;
  return { left, top, width: w - left - right, height: h - top - bottom };
}

// One panel at (ox, oy) of size w × h (outer box, title and labels included).
export function svgPanel(p: SvgPanel, ox: number, oy: number, w: number, h: number): string {
  const { left, top, width: pw, height: ph } = panelArea(w, h);
  const X = (v: number) => ox + left + ((v - p.x[0]) / (p.x[1] - p.x[0])) * pw;
  const Y = (v: number) => oy + top + ph - ((v - p.y[0]) / (p.y[1] - p.y[0])) * ph;
  const clip = `clip${++clipCount}`;
  const out: string[] = [];
  out.push(`<clipPath id="${clip}"><rect x="${ox + left}" y="${oy + top}" width="${pw}" height="${ph}"/></clipPath>`);
  out.push(`<text x="${ox + left + pw / 2}" y="${oy + 17}" text-anchor="middle" font-size="13" font-weight="600">${esc(p.title)}</text>`);
  for (const v of niceTicks(p.x[0], p.x[1])) {
    const x = X(v).toFixed(1);
    out.push(`<line x1="${x}" x2="${x}" y1="${oy + top}" y2="${oy + top + ph}" stroke="#e6e6e6"/>`);
    out.push(`<text x="${x}" y="${oy + top + ph + 14}" text-anchor="middle" font-size="10">${tickText(v)}</text>`);
  }
  for (const v of niceTicks(p.y[0], p.y[1], 5)) {
    const y = Y(v).toFixed(1);
    out.push(`<line x1="${ox + left}" x2="${ox + left + pw}" y1="${y}" y2="${y}" stroke="#e6e6e6"/>`);
    out.push(`<text x="${ox + left - 4}" y="${y}" text-anchor="end" dominant-baseline="middle" font-size="10">${tickText(v)}</text>`);
  }
  out.push(`<rect x="${ox + left}" y="${oy + top}" width="${pw}" height="${ph}" fill="none" stroke="#333"/>`);
  out.push(`<text x="${ox + left + pw / 2}" y="${oy + h - 8}" text-anchor="middle" font-size="11">${esc(p.xLabel)}</text>`);
  out.push(`<text transform="translate(${ox + 13},${oy + top + ph / 2}) rotate(-90)" text-anchor="middle" font-size="11">${esc(p.yLabel)}</text>`);
  out.push(`<g clip-path="url(#${clip})" fill="none" stroke-width="1.5">`);
  for (const line of p.lines) {
    if (line.points) {
      const title = line.label ? `<title>${esc(line.label)}</title>` : '';
      for (let i = 0; i < line.xs.length; i++)
        if (Number.isFinite(line.xs[i]) && Number.isFinite(line.ys[i]))
          out.push(`<circle cx="${X(line.xs[i]).toFixed(2)}" cy="${Y(line.ys[i]).toFixed(2)}" r="3.5" fill="${line.colour}" stroke="#000" stroke-width="0.5">${title}</circle>`);
      continue;
    }
    // Gaps (non-finite values) split a line into pieces.
    let piece: string[] = [];
    const flush = () => {
      if (piece.length > 1)
        out.push(`<polyline points="${piece.join(' ')}" stroke="${line.colour}"${line.dashed ? ' stroke-dasharray="6 4"' : ''}>${line.label ? `<title>${esc(line.label)}</title>` : ''}</polyline>`);
      piece = [];
    };
    for (let i = 0; i < line.xs.length; i++) {
      const x = line.xs[i], y = line.ys[i];
      if (Number.isFinite(x) && Number.isFinite(y)) piece.push(`${X(x).toFixed(2)},${Y(y).toFixed(2)}`);
      else flush();
    }
    flush();
  }
  out.push('</g>');
  return out.join('\n');
}

export function svgDocument(width: number, height: number, body: string): string {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}" font-family="DejaVu Sans, Arial, sans-serif"><rect width="100%" height="100%" fill="#fff"/>\n${body}\n</svg>`;
}

// The SVG drawn onto a canvas at `scale` and returned as PNG.
export async function svgToPng(svg: string, width: number, height: number, scale = 2): Promise<Blob> {
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width * scale;
    canvas.height = height * scale;
    const ctx = canvas.getContext('2d')!;
    ctx.scale(scale, scale);
    ctx.drawImage(img, 0, 0, width, height);
    return await new Promise<Blob>((resolve, reject) =>
      canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('PNG could not be made'))), 'image/png'),
    );
  } finally {
    URL.revokeObjectURL(url);
  }
}

export function download(name: string, data: Blob | string, type = 'text/plain'): void {
  const blob = typeof data === 'string' ? new Blob([data], { type }) : data;
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10_000);
}
