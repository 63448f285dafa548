// The session's runs kept in the browser's IndexedDB, so a reload or a
// closed tab loses none of them. Each run is one record, written once when
// the run is shown; typed arrays are stored as they are (structured clone).

const DB_NAME = 'corvane';
const STORE = 'runs';
const VERSION = 1;

function request<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function done(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new Error('IndexedDB transaction aborted'));
  });
}

export class RunStore<T extends { id: number }> {
  private constructor(private readonly db: IDBDatabase | null) {}

  // Opens the store; without IndexedDB (a private window of some browsers)
  // the runs live only as long as the page.
  static async open<T extends { id: number }>(): Promise<RunStore<T>> {
    if (typeof indexedDB === 'undefined') return new RunStore<T>(null);
    try {
      const open = indexedDB.open(DB_NAME, VERSION);
      open.onupgradeneeded = () => {
        if (!open.result.objectStoreNames.contains(STORE)) open.result.createObjectStore(STORE, { keyPath: 'id' });
      };
      return new RunStore<T>(await request(open));
    } catch {
      return new RunStore<T>(null);
    }
  }

  get persistent(): boolean {
    return this.db !== null;
  }

  async all(): Promise<T[]> {
    if (!this.db) return [];
    const tx = this.db.transaction(STORE, 'readonly');
    const runs = await request(tx.objectStore(STORE).getAll() as IDBRequest<T[]>);
    return runs.sort((a, b) => a.id - b.id);
  }

  async get(id: number): Promise<T | undefined> {
    if (!this.db) return undefined;
    const tx = this.db.transaction(STORE, 'readonly');
    return request(tx.objectStore(STORE).get(id) as IDBRequest<T | undefined>);
  }

  // The last kept run (the highest id), whichever tab kept it.
  async last(): Promise<T | undefined> {
    if (!this.db) return undefined;
    const tx = this.db.transaction(STORE, 'readonly');
    const cursor = await request(tx.objectStore(STORE).openCursor(null, 'prev'));
    return (cursor?.value as T | undefined) ?? undefined;
  }

  async put(run: T): Promise<void> {
    if (!this.db) return;
    const tx = this.db.transaction(STORE, 'readwrite');
    tx.objectStore(STORE).put(run);
    await done(tx);
  }

  async clear(): Promise<void> {
    if (!this.db) return;
    const tx = this.db.transaction(STORE, 'readwrite');
    tx.objectStore(STORE).clear();
    await done(tx);
  }
}
