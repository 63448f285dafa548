// The page's service worker (registered here, written by the build's
// Workbox): the page works offline after its first visit. A new version of
// the page is installed beside the one in use and waits; the page says so
// and takes it on the user's Reload, which is held while a run computes, so
// an update never ends a run.
import { registerSW } from 'virtual:pwa-register';

export class OfflineUpdates {
  readonly element: HTMLElement;
  private readonly reload: HTMLButtonElement;
  private busy = false;
  private ready = false;

  constructor() {
    this.element = document.createElement('div');
    this.element.className = 'update';
    this.element.setAttribute('role', 'status');
    this.element.hidden = true;
    const text = document.createElement('span');
    text.textContent = 'A new version of the page is ready.';
    this.reload = document.createElement('button');
    this.reload.type = 'button';
    this.reload.textContent = 'Reload';
    this.element.append(text, this.reload);
    if (!('serviceWorker' in navigator)) return;
    const update = registerSW({
      onNeedRefresh: () => {
        this.ready = true;
        this.element.hidden = false;
        this.show();
      },
      onOfflineReady: () => (document.body.dataset.offlineReady = 'true'),
      onRegisterError: () => undefined,
    });
    this.reload.addEventListener('click', () => {
      if (!this.busy) void update(true);
    });
  }

  // While a run computes the new version waits.
  setBusy(busy: boolean): void {
    this.busy = busy;
    this.show();
  }

  private show(): void {
    this.reload.disabled = this.busy;
    this.reload.title = this.busy ? 'After the run' : '';
    if (this.ready) document.body.dataset.updateReady = 'true';
  }
}
