// The session's runs kept in the browser's IndexedDB, so a reload or a
// closed tab loses none of them. A run is kept in two records: its summary
// (the report without its series, listed at once) and its series (the
// output times, every series and the replay's texts: megabytes for a tall
// column), read only when the run is shown. The session the next run
// continues is a record of its own, so deleting a run never takes the
// session back. Typed arrays are stored as they are (structured clone).
import type { SessionState } from '../core/corvane-core';
import { sessionFromVersion2, storedRunFromVersion2, summaryOf, type RunSeries, type StoredRun } from './stored_run';

const DB_NAME = 'corvane';
const RUNS = 'runs';
const SERIES = 'series';
const SESSION = 'session';
const SESSION_KEY = 'current';
// 3: reports and sessions in the run codec's names (the batch program's).
const VERSION = 3;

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

// A run split into its summary and its series.
function split(run: StoredRun): { summary: StoredRun; series: RunSeries & { id: number } } {
  const series = { id: run.id, t: run.report.t, series: run.report.series, replayRows: run.replayRows ?? [] };
  return { summary: summaryOf(run), series };
}

// Versions 1 and 2 wrote reports and sessions in the module's former names:
// each run and the session renamed, once. Version 1 also kept each run
// whole: split them, the last one's session the session's.
function upgradeRuns(tx: IDBTransaction, oldVersion: number): void {
  const runs = tx.objectStore(RUNS);
  let last: StoredRun | null = null;
  runs.openCursor().onsuccess = (e) => {
    const cursor = (e.target as IDBRequest<IDBCursorWithValue | null>).result;
    if (!cursor) {
      if (oldVersion === 1 && last) tx.objectStore(SESSION).put(last.session, SESSION_KEY);
      return;
    }
    const run = storedRunFromVersion2(cursor.value as StoredRun);
    if (!run.seriesKept) {
      const { summary, series } = split(run);
      tx.objectStore(SERIES).put(series);
      cursor.update(summary);
    } else {
      cursor.update(run);
    }
    last = run;
    cursor.continue();
  };
  if (oldVersion === 1) return;
  const session = tx.objectStore(SESSION);
  session.get(SESSION_KEY).onsuccess = (e) => {
    const kept = (e.target as IDBRequest<Record<string, unknown> | undefined>).result;
    if (kept) session.put(sessionFromVersion2(kept), SESSION_KEY);
  };
}

export class RunStore {
  private constructor(private readonly db: IDBDatabase | null) {
    // A newer page in another tab upgrades the store: this one lets it.
    if (db) db.onversionchange = () => db.close();
  }

  // Opens the store; without IndexedDB (a private window of some browsers)
  // the runs live only as long as the page.
  static async open(): Promise<RunStore> {
    if (typeof indexedDB === 'undefined') return new RunStore(null);
    try {
      const open = indexedDB.open(DB_NAME, VERSION);
      open.onupgradeneeded = (e) => {
        const db = open.result;
        if (!db.objectStoreNames.contains(RUNS)) db.createObjectStore(RUNS, { keyPath: 'id' });
        if (!db.objectStoreNames.contains(SERIES)) db.createObjectStore(SERIES, { keyPath: 'id' });
        if (!db.objectStoreNames.contains(SESSION)) db.createObjectStore(SESSION);
        if (e.oldVersion === 1 || e.oldVersion === 2) upgradeRuns(open.transaction!, e.oldVersion);
      };
      return new RunStore(await request(open));
    } catch {
      return new RunStore(null);
    }
  }

  get persistent(): boolean {
    return this.db !== null;
  }

  // The runs' summaries, oldest first.
  async all(): Promise<StoredRun[]> {
    if (!this.db) return [];
    const runs = await request(this.db.transaction(RUNS, 'readonly').objectStore(RUNS).getAll() as IDBRequest<StoredRun[]>);
    return runs.sort((a, b) => a.id - b.id);
  }

  async get(id: number): Promise<StoredRun | undefined> {
    if (!this.db) return undefined;
    return request(this.db.transaction(RUNS, 'readonly').objectStore(RUNS).get(id) as IDBRequest<StoredRun | undefined>);
  }

  async series(id: number): Promise<RunSeries | undefined> {
    if (!this.db) return undefined;
    return request(this.db.transaction(SERIES, 'readonly').objectStore(SERIES).get(id) as IDBRequest<RunSeries | undefined>);
  }

  // The session the next run continues (that of the last run made), if any.
  async session(): Promise<SessionState | undefined> {
    if (!this.db) return undefined;
    return request(this.db.transaction(SESSION, 'readonly').objectStore(SESSION).get(SESSION_KEY) as IDBRequest<SessionState | undefined>);
  }

  // A new run and the session it leaves, together.
  async put(run: StoredRun): Promise<void> {
    if (!this.db) return;
    const { summary, series } = split(run);
    const tx = this.db.transaction([RUNS, SERIES, SESSION], 'readwrite');
    tx.objectStore(RUNS).put(summary);
    tx.objectStore(SERIES).put(series);
    tx.objectStore(SESSION).put(run.session, SESSION_KEY);
    await done(tx);
  }

  async delete(id: number): Promise<void> {
    if (!this.db) return;
    const tx = this.db.transaction([RUNS, SERIES], 'readwrite');
    tx.objectStore(RUNS).delete(id);
    tx.objectStore(SERIES).delete(id);
    await done(tx);
  }

  async clear(): Promise<void> {
    if (!this.db) return;
    const tx = this.db.transaction([RUNS, SERIES, SESSION], 'readwrite');
    for (const s of [RUNS, SERIES, SESSION]) tx.objectStore(s).clear();
    await done(tx);
  }
}

// The browser's estimate of what this page keeps (runs, page files), in bytes.
export async function storageUsed(): Promise<number | null> {
  try {
    return (await navigator.storage?.estimate?.())?.usage ?? null;
  } catch {
    return null;
  }
}
