// The voluntary gift: the payment details, the Czech QR-payment string and the weekly prompt.

export const PLATBA = {
  iban: 'CZ5508000000001234567899',
  prijemce: 'lumeka',
  zprava: 'Dar pro appku korvelin',
  revolut: 'https://revolut.me/lumeka',
  paypal: 'https://www.paypal.com/paypalme/lumeka',
} as const;

export const CASTKY = [50, 100, 200, 500] as const;
export const VYCHOZI_CASTKA = 100;
export const TYDEN = 604_800_000;

/** The amount in force: the custom field while it holds text (0 unless a whole number above 0), else the preset. */
export function castka(predvolba: number, vlastni: string): number {
  if (vlastni.trim() === '') return predvolba;
  const n = Math.trunc(Number(vlastni));
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/** The Short Payment Descriptor; without an amount the payer fills one in. */
export function platebniRetezec(castka: number, p: { iban: string; prijemce?: string; zprava?: string } = PLATBA): string {
  const pole = ['SPD', '1.0', `ACC:${p.iban}`];
  if (castka > 0) pole.push(`AM:${castka.toFixed(2)}`);
  pole.push('CC:CZK');
  if (p.prijemce) pole.push(`RN:${p.prijemce}`);
  if (p.zprava) pole.push(`MSG:${p.zprava}`);
  return pole.join('*');
}

export const skupinyIban = (iban: string) => iban.replace(/\s+/g, '').replace(/(.{4})(?=.)/g, '$1 ');

/**
 * Whether to open the page by itself now. The first start only remembers the time; afterwards
 * once a week. `uloz` stores the time; storage that fails means no prompt.
 */
export function tydenniVyzva(cti: () => number | null, uloz: (ms: number) => void, ted: number): boolean {
  try {
    const minule = cti() ?? 0;
    if (!minule) {
      uloz(ted);
      return false;
    }
    if (ted - minule < TYDEN) return false;
    uloz(ted);
    return true;
  } catch {
    return false;
  }
}
