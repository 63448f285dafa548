// A run's settings as a link: the page's address with the settings in its
// fragment (never sent to a server) under the run keys of the batch program
// and of settings files, the choices by their keys, e.g.
//   …/#system=ethanol-water&sim-mode=lab&mode=startup&tolerance=precise&name=Data&feed-flow=45&…&intervene-at=300&after-reflux=3&run=1
// Opening such a link fills the page's inputs (each checked as a typed text
// is); `run=1` runs it once it is filled. Every entry is written as its text.
// A link written before the keys were the codec's (`sim=Lab+Simulation`, the
// modes by their texts, `intervention=1`) opens the same settings.
import type { PageSettings } from './kept_settings';

export interface LinkSettings {
  /** The system, the modes and the tolerance by their keys (or, from an older link, their texts). */
  settings: Partial<PageSettings>;
  /** Run once the settings are filled. */
  runOnOpen: boolean;
}

const FIXED = new Set(['system', 'sim-mode', 'sim', 'mode', 'tolerance', 'name', 'intervention', 'run']);
const INTERVENTION_TIME = 'intervene-at';

export function settingsLink(s: PageSettings, runOnOpen: boolean, address = location.href): string {
  const p = new URLSearchParams();
  p.set('system', s.system);
  p.set('sim-mode', s['sim-mode']);
  p.set('mode', s.mode);
  if (s.tolerance !== undefined) p.set('tolerance', s.tolerance);
  p.set('name', s.name);
  for (const [k, v] of Object.entries(s.inputs)) p.set(k, v);
  // The intervention time first: it makes the run one with an intervention.
  if (s.intervention) {
    if (s.intervention[INTERVENTION_TIME] !== undefined) p.set(INTERVENTION_TIME, s.intervention[INTERVENTION_TIME]);
    for (const [k, v] of Object.entries(s.intervention)) if (k !== INTERVENTION_TIME) p.set(k, v);
  }
  if (runOnOpen) p.set('run', '1');
  return `${address.split('#')[0]}#${p.toString()}`;
}

// The settings a link's fragment carries, or null when it carries none.
// Entries are sorted by the keys the page knows: `inputKeys` for the run's
// inputs, the rest belong to the intervention panel, which is open when the
// link gives the intervention time (or, in an older link, `intervention=1`).
export function settingsFromLink(fragment: string, inputKeys: readonly string[]): LinkSettings | null {
  const p = new URLSearchParams(fragment.replace(/^#/, ''));
  if (![...p.keys()].length) return null;
  const settings: Partial<PageSettings> = {};
  if (p.has('system')) settings.system = p.get('system')!;
  const simMode = p.get('sim-mode') ?? p.get('sim');
  if (simMode !== null) settings['sim-mode'] = simMode;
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
  const intervenes = p.has(INTERVENTION_TIME) || p.get('intervention') === '1';
  settings.intervention = intervenes ? intervention : null;
  return { settings, runOnOpen: p.get('run') === '1' };
}
