import { describe, it, expect, vi } from 'vitest';
import { prihlasMicrosoft, KROK_MS, NEJDELE_MS } from './microsoft';

const servery = { host: 'outlook.office365.com', port: 993, smtpHost: 'smtp.office365.com', smtpPort: 587, smtpSecure: false };

function hodiny() {
  let ted = 0;
  return { ted: () => ted, cekej: async (ms: number) => void (ted += ms) };
}

describe('the Microsoft sign-in', () => {
  it('asks until done and hands back the address and servers', async () => {
    const stavy = [{ stav: 'ceka' }, { stav: 'hotovo', email: 'jana@outlook.com' }];
    const klient = { oauthMicrosoftStart: vi.fn(async () => ({ id: 'x', url: 'https://login', servery })), oauthMicrosoftStav: vi.fn(async () => stavy.shift()!) };
    const otevri = vi.fn();
    const h = hodiny();
    expect(await prihlasMicrosoft(klient, otevri, h.cekej, h.ted)).toEqual({ id: 'x', email: 'jana@outlook.com', servery });
    expect(otevri).toHaveBeenCalledWith('https://login');
    expect(h.ted()).toBe(2 * KROK_MS);
  });

  it('stops after five minutes with the time-out', async () => {
    const klient = { oauthMicrosoftStart: async () => ({ id: 'x', url: 'u', servery }), oauthMicrosoftStav: vi.fn(async () => ({ stav: 'ceka' })) };
    const h = hodiny();
    expect(await prihlasMicrosoft(klient, () => {}, h.cekej, h.ted)).toEqual({ chyba: null });
    expect(klient.oauthMicrosoftStav).toHaveBeenCalledTimes(NEJDELE_MS / KROK_MS);
  });

  // The engine's own texts: a sign-in declined in the browser, and an engine without the application ID (503).
  const ODMITNUTO = 'Přihlášení odmítnuto: The user has denied access to the scope requested by the client application.';
  const NENASTAVENO = 'Přihlášení účtem Microsoft není nastavené: chybí ID aplikace (KORVELIN_MICROSOFT_KLIENT) — zatím použij heslo aplikace.';
  it.each([
    ['a refused sign-in', { oauthMicrosoftStart: async () => ({ id: 'x', url: 'u', servery }), oauthMicrosoftStav: async () => ({ stav: 'chyba', chyba: ODMITNUTO }) }, ODMITNUTO],
    ['an engine without the application ID', { oauthMicrosoftStart: async () => { throw new Error(NENASTAVENO); }, oauthMicrosoftStav: async () => ({ stav: 'ceka' }) }, NENASTAVENO],
  ])('%s ends with its message', async (_, klient, zprava) => {
    const h = hodiny();
    expect(await prihlasMicrosoft(klient, () => {}, h.cekej, h.ted)).toEqual({ chyba: zprava });
  });
});
