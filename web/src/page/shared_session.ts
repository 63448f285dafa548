// One session per browser profile: the tabs of the page share the run
// store, so they share its session too. A run is made under a Web Lock, from
// the session the last kept run left (whichever tab made it), so two tabs
// never give two runs one number nor continue two different columns; a tab
// that made a run or cleared the runs tells the others on a
// BroadcastChannel, and they list the run, drop a deleted one or empty
// their lists.

export type SessionNews = { type: 'run'; id: number } | { type: 'deleted'; id: number } | { type: 'cleared' };

const LOCK = 'corvane-session';
const CHANNEL = 'corvane-session';

export class SharedSession {
  private readonly channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(CHANNEL) : null;

  constructor(onNews: (news: SessionNews) => void) {
    if (this.channel) this.channel.onmessage = (e: MessageEvent<SessionNews>) => onNews(e.data);
  }

  // `work` alone among the tabs of this profile; `waiting` is called first
  // when another tab holds the session (its run goes on).
  async exclusive<T>(work: () => Promise<T>, waiting?: () => void): Promise<T> {
    const locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
    if (!locks) return work();
    const now = await locks.request(LOCK, { ifAvailable: true }, async (lock) => (lock ? { value: await work() } : null));
    if (now) return now.value;
    waiting?.();
    return locks.request(LOCK, work);
  }

  tell(news: SessionNews): void {
    this.channel?.postMessage(news);
  }
}
