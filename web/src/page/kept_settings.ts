// The page's settings as the user left them: the system and modes (by their
// keys, as the run keys name them), the integration tolerance, every
// entry's text, the intervention panel (open or not, with its entries) and
// the figure tab shown. Kept in the browser's local storage beside the
// session's runs, so a reload shows the inputs a next run would use.
import type { KeptControl } from './control_panel';

export interface PageSettings {
  /** The system's key (or, kept by an older page, its name). */
  system: string;
  /** The simulation mode's and operation mode's keys (or, kept by an older page, their texts). */
  'sim-mode': string;
  mode: string;
  /** The integration tolerance's key ("precise", "specified"). */
  tolerance?: string;
  name: string;
  /** Each entry's text by its key (the run inputs). */
  inputs: Record<string, string>;
  /** The intervention panel's entries' texts, or null when it is closed. */
  intervention: Record<string, string> | null;
  /** The figure tab shown. */
  tab: number;
  /** The column model and the control panel (pages kept before it have none). */
  control?: KeptControl;
}

const KEY = 'corvane-page-settings';

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

const isTexts = (v: unknown): v is Record<string, string> =>
  typeof v === 'object' && v !== null && Object.values(v).every((t) => typeof t === 'string');

// The kept settings, or null when none are kept or they cannot be read.
export function keptSettings(): PageSettings | null {
  try {
    const kept = JSON.parse(storage()?.getItem(KEY) ?? 'null') as (Partial<PageSettings> & { simMode?: string }) | null;
    if (!kept) return null;
    // An older page kept the simulation mode as "simMode".
    const { simMode, ...rest } = kept;
    const s: Partial<PageSettings> = { ...rest, 'sim-mode': kept['sim-mode'] ?? simMode };
    if (typeof s.system !== 'string' || typeof s['sim-mode'] !== 'string' || typeof s.mode !== 'string') return null;
    if (typeof s.name !== 'string' || !isTexts(s.inputs)) return null;
    if (s.intervention !== null && !isTexts(s.intervention)) return null;
    return { ...s, tab: Number.isInteger(s.tab) ? s.tab! : 0 } as PageSettings;
  } catch {
    return null;
  }
}

export function keepSettings(s: PageSettings): void {
  try {
    storage()?.setItem(KEY, JSON.stringify(s));
  } catch {
    // A full or refused storage keeps nothing; the page goes on.
  }
}
