// What the S/MIME card says about an account's certificate.

export interface Certifikat {
  name?: string;
  thumbprint?: string;
  type?: string;
  emails?: string[] | null;
  serial?: string;
  issuer?: string;
  validTo?: string | number | null;
  source?: string;
  enabled?: boolean;
}

export function jeProsly(c: Pick<Certifikat, 'validTo'>, ted = Date.now()): boolean {
  if (c.validTo === undefined || c.validTo === null || c.validTo === '') return false;
  const konec = new Date(c.validTo).getTime();
  return Number.isFinite(konec) && konec < ted;
}

/** A certificate naming no address fits any account; otherwise one of its addresses, ignoring case. */
export function sediAdresa(c: Pick<Certifikat, 'emails'>, adresa: string): boolean {
  const adresy = c.emails ?? [];
  if (adresy.length === 0) return true;
  const a = adresa.trim().toLowerCase();
  return adresy.some((e) => String(e).trim().toLowerCase() === a);
}

export function datumPlatnosti(c: Pick<Certifikat, 'validTo'>, lokal: string): string {
  if (c.validTo === undefined || c.validTo === null || c.validTo === '') return '—';
  const d = new Date(c.validTo);
  return Number.isFinite(d.getTime()) ? d.toLocaleDateString(lokal) : '—';
}
