// What the live updates load for several screens: the outbox and the AI clean-up proposals.
import type { Zaznam } from '../core/klient/typy';

export const fronty = $state<{ odesilane: ({ id: string | number; zastaveno?: boolean } & Zaznam)[]; uklidAi: number }>({
  odesilane: [],
  uklidAi: 0,
});
