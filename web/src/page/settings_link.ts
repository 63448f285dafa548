// A run's settings as a link: the page's address with the settings in its
// fragment (never sent to a server), e.g.
//   …/#system=ethanol-water&sim=Lab+Simulation&mode=Startup&tolerance=precise&feed-flow=45&…&intervention=1&intervene-at=300&run=1
// Opening such a link fills the page's inputs (each checked as a typed text
// is); `run=1` runs it once it is filled. Every entry is written as its text.
import type { PageSettings } from './kept_settings';

export interface LinkSettings {
  settings: Partial<PageSettings>;
  /** Run once the settings are filled. */
  runOnOpen: boolean;
}

const FIXED = new Set(['system', 'sim', 'mode', 'tolerance', 'name', 'intervention', 'run']);

export function settingsLink(s: PageSettings, systemId: string, runOnOpen: boolean, address = location.href): string {
  const p = new URLSearchParams();
  p.set('system', systemId);
  p.set('sim', s.simMode);
  p.set('mode', s.mode);
  if (s.tolerance !== undefined) p.set('tolerance', s.tolerance);
  p.set('name', s.name);
  for (const [k, v] of Object.entries(s.inputs)) p.set(k, v);
  if (s.intervention) {
    p.set('intervention', '1');
    for (const [k, v] of Object.entries(s.intervention)) p.set(k, v);
  }
  if (runOnOpen) p.set('run', '1');
  return `${address.split('#')[0]}#${p.toString()}`;
}

// The settings a link's fragment carries, or null when it carries none.
// Entries are sorted by the keys the page knows: `inputKeys` for the run's
// inputs, the rest belong to the intervention panel.
export function settingsFromLink(fragment: string, inputKeys: readonly string[]): LinkSettings | null {
  const p = new URLSearchParams(fragment.replace(/^#/, ''));
  if (![...p.keys()].length) return null;
  const settings: Partial<PageSettings> = {};
  if (p.has('system')) settings.system = p.get('system')!;
  if (p.has('sim')) settings.simMode = p.get('sim')!;
  if (p.has('mode')) settings.mode = p.get('mode')!;
  if (p.has('tolerance')) settings.tolerance = p.get('tolerance')!;
  if (p.has('name')) settings.name = p.get('name')!;
  const inputs: Record<string, string> = {};
  const intervention: Record<string, string> = {};
  for (const [k, v] of p) {
    if (FIXED.has(k)) continue;
    (inputKeys.includes(k) ? inputs : intervention)[k] = v;
  }
  settings.inputs = inputs;
  settings.intervention = p.get('intervention') === '1' ? intervention : null;
  return { settings, runOnOpen: p.get('run') === '1' };
}
