// The figures' tab row: one tab per figure page, as a tab list behaves from
// the keyboard (the arrow keys, Home and End move to another tab and show
// it; only the selected tab is in the Tab order).

export class FigureTabs {
  readonly element: HTMLElement;
  private readonly tabs: HTMLButtonElement[];
  private current = 0;

  constructor(names: string[], private readonly pages: HTMLElement[], private readonly onSelect: (index: number) => void) {
    this.element = document.createElement('div');
    this.element.className = 'tabs';
    this.element.setAttribute('role', 'tablist');
    this.element.setAttribute('aria-label', 'Figures');
    this.tabs = names.map((name, i) => {
      const t = document.createElement('button');
      t.type = 'button';
      t.textContent = name;
      t.id = `figure-tab-${i}`;
      t.setAttribute('role', 'tab');
      t.setAttribute('aria-controls', `figure-page-${i}`);
      t.addEventListener('click', () => this.select(i));
      t.addEventListener('keydown', (e) => this.key(e, i));
      pages[i].id = `figure-page-${i}`;
      pages[i].setAttribute('role', 'tabpanel');
      pages[i].setAttribute('aria-labelledby', t.id);
      return t;
    });
    this.element.append(...this.tabs);
    this.show(0);
  }

  /** A tab taken out of the row (and the keyboard's order), or put back. */
  setHidden(index: number, hidden: boolean): void {
    this.tabs[index].hidden = hidden;
  }

  /** The last tab in the row. */
  get visibleLast(): number {
    let last = 0;
    this.tabs.forEach((t, j) => { if (!t.hidden) last = j; });
    return last;
  }

  get selected(): number {
    return this.current;
  }

  select(index: number, focus = false): void {
    if (index < 0 || index >= this.tabs.length) return;
    this.show(index);
    if (focus) this.tabs[index].focus();
    this.onSelect(index);
  }

  private show(index: number): void {
    this.current = index;
    this.pages.forEach((p, j) => (p.hidden = j !== index));
    this.tabs.forEach((t, j) => {
      t.setAttribute('aria-selected', String(j === index));
      t.tabIndex = j === index ? 0 : -1;
    });
  }

  private key(e: KeyboardEvent, i: number): void {
    const n = this.visibleLast + 1;
    const to = ({ ArrowRight: (i + 1) % n, ArrowLeft: (i + n - 1) % n, Home: 0, End: n - 1 } as Record<string, number>)[e.key];
    if (to === undefined) return;
    e.preventDefault();
    this.select(to, true);
  }
}
