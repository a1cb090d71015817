'use strict';
// The Microsoft sign-in's settings, from the engine's environment. The application (client) ID is the
// maker's registration and comes only from KORVELIN_MICROSOFT_KLIENT: without it the sign-in is not offered.
// The endpoints are Microsoft's own unless KORVELIN_MICROSOFT_AUTORIZACE / KORVELIN_MICROSOFT_TOKEN name
// others (https, or plain http on the loopback for a local stand-in).

const PROMENNA_KLIENTA = 'KORVELIN_MICROSOFT_KLIENT';
const AUTORIZACE = 'https://login.microsoftonline.com/common/oauth2/v2.0/authorize';
const TOKEN = 'https://login.microsoftonline.com/common/oauth2/v2.0/token';
// IMAP and SMTP in the user's name, a refresh token, and the address in the ID token.
const ROZSAH = [
  'https://outlook.office.com/IMAP.AccessAsUser.All',
  'https://outlook.office.com/SMTP.Send',
  'offline_access',
  'openid',
  'email',
  'profile',
].join(' ');
const SERVERY = Object.freeze({ host: 'outlook.office365.com', port: 993, smtpHost: 'smtp.office365.com', smtpPort: 587, smtpSecure: false });

class ChybaNastaveni extends Error {}

function koncovyBod(hodnota, vychozi, promenna) {
  const text = String(hodnota || '').trim();
  if (!text) return vychozi;
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new ChybaNastaveni(`${promenna} „${text}“ není adresa`);
  }
  const smycka = ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && smycka)) {
    throw new ChybaNastaveni(`${promenna} musí být adresa https (nebo http na 127.0.0.1)`);
  }
  if (url.username || url.password || url.hash) throw new ChybaNastaveni(`${promenna} nesmí nést jméno, heslo ani kotvu`);
  return url.toString();
}

// → {klient, autorizace, token, rozsah, servery, chyba}; `chyba` names what keeps the sign-in from being offered.
function nastaveniMicrosoft(env = process.env) {
  const klient = String(env[PROMENNA_KLIENTA] || '').trim();
  const vysledek = { klient, autorizace: AUTORIZACE, token: TOKEN, rozsah: ROZSAH, servery: SERVERY, chyba: null };
  try {
    vysledek.autorizace = koncovyBod(env.KORVELIN_MICROSOFT_AUTORIZACE, AUTORIZACE, 'KORVELIN_MICROSOFT_AUTORIZACE');
    vysledek.token = koncovyBod(env.KORVELIN_MICROSOFT_TOKEN, TOKEN, 'KORVELIN_MICROSOFT_TOKEN');
  } catch (err) {
    vysledek.chyba = `Přihlášení účtem Microsoft není správně nastavené: ${err.message}.`;
  }
  if (!klient) vysledek.chyba = `Přihlášení účtem Microsoft není nastavené: chybí ID aplikace (${PROMENNA_KLIENTA}) — zatím použij heslo aplikace.`;
  else if (!/^[A-Za-z0-9._-]{1,200}$/.test(klient)) vysledek.chyba = `Přihlášení účtem Microsoft není správně nastavené: ${PROMENNA_KLIENTA} nemá tvar ID aplikace.`;
  return vysledek;
}

module.exports = { nastaveniMicrosoft, PROMENNA_KLIENTA, SERVERY };
