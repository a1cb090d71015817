import { hlavniEmail, seradKontakty, zobrazovaneJmeno, type Kontakt } from '../core/kontakty';

// The address book's list: what it shows for a search and a group, and how a row looks.

export const KLIC_SBALENYCH_DVOJIC = 'korvelin.adresarDvojiceSbalene';
export const SOUBOR_VYVOZU = 'korvelin-adresar.vcf';

export function filtrujKontakty<T extends Kontakt>(kontakty: readonly T[], hledat: string, skupina: string): T[] {
  const vyraz = hledat.trim().toLowerCase();
  return seradKontakty(kontakty).filter((k) => {
    if (skupina && !(k.skupiny ?? []).some((s) => s.trim() === skupina)) return false;
    if (!vyraz) return true;
    if (zobrazovaneJmeno(k).toLowerCase().includes(vyraz)) return true;
    if ((k.organizace ?? '').toLowerCase().includes(vyraz)) return true;
    return (k.udaje ?? []).some((u) => String(u.hodnota ?? '').toLowerCase().includes(vyraz));
  });
}

/** The avatar's hue depends on the main e-mail alone, so it stays the same across runs. */
export function barvaAvataru(k: Kontakt): string {
  let h = 0;
  const email = hlavniEmail(k);
  for (let i = 0; i < email.length; i++) h = (h * 31 + email.charCodeAt(i)) % 360;
  return `hsl(${h} 45% 55%)`;
}

export function pismenoAvataru(k: Kontakt): string {
  return [...zobrazovaneJmeno(k)][0]?.toUpperCase() ?? '?';
}

/** "Jana Nová (jana@x.cz) + Nová s.r.o." for a duplicate group. */
export function popisDvojice(kontakty: readonly Kontakt[]): string {
  return kontakty
    .map((k) => {
      const jmeno = zobrazovaneJmeno(k);
      const email = hlavniEmail(k);
      return !email || email === jmeno ? jmeno : `${jmeno} (${email})`;
    })
    .join(' + ');
}

/** Whether the contact open in the editor differs from how it was opened. */
export const jeZmeneny = (k: Kontakt | null, puvodni: string): boolean => k !== null && JSON.stringify(k) !== puvodni;
