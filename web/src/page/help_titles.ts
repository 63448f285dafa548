// The help of the page's mode choices and other controls as their titles
// (the browser's tooltips): the window's tooltip texts, from the core. Each
// number input's own title follows its bounds (NumberInput).
import type { CorvaneCore } from '../core/corvane-core';

export function showHelpTitles(root: HTMLElement, core: CorvaneCore): void {
  const help = core.helpTexts();
  const modes: Record<string, string> = { ...help.simModes, ...help.operationModes };
  const systems = new Set(core.systems().map((s) => s.name));
  for (const select of root.querySelectorAll('select')) {
    const options = [...select.options];
    if (options.length === 0) continue;
    if (options.every((o) => o.value in modes)) {
      // Each mode's help on its choice, and the chosen one's on the list.
      for (const o of options) o.title = modes[o.value];
      const chosen = () => (select.title = modes[select.value] ?? '');
      chosen();
      for (const event of ['change', 'focus', 'pointerenter']) select.addEventListener(event, chosen);
    } else if (options.every((o) => systems.has(o.value))) {
      select.title = help.system;
    }
  }
  const name = root.querySelector<HTMLInputElement>('input[data-key="name"]');
  if (name) name.title = help.simulationName;
  for (const check of root.querySelectorAll<HTMLLabelElement>('label.check'))
    if (check.textContent?.includes('Intervention')) check.title = help.intervention;
}
