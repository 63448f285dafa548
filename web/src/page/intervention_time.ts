// The intervention time follows the end of the run as the window's does:
// a shorter simulated time clamps it into the run, and the time the user
// asked for comes back as far as a longer run allows. Typing a new
// simulated time passes through shorter ones ("15" reads "1" first), so the
// wanted time is remembered instead of staying clamped.
import type { CorvaneCore, InputSpec } from '../core/corvane-core';
import type { NumberInput } from './inputs';

export class InterventionTime {
  private wanted: string | null = null;
  private shown: string | null = null;

  constructor(private readonly core: CorvaneCore) {}

  // A panel opened anew: nothing asked for yet.
  forget(): void {
    this.wanted = this.shown = null;
  }

  follow(input: NumberInput, spec: InputSpec): void {
    const now = input.entry.value;
    if (now !== this.shown) this.wanted = now;
    input.rebound(spec);
    if (this.wanted !== null && input.entry.value !== this.wanted && this.core.checkInput(this.wanted, spec).ok) input.set(this.wanted);
    this.shown = input.entry.value;
  }
}
