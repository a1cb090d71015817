'use strict';
// One working IMAP connection per account, opened on demand and dropped when it breaks.
const { lina, nactiPoCastech } = require('../lina.cjs');
const imapflow = lina(() => require('imapflow'));
// The IMAP library and what it loads, over 100 ms in one piece: the first connection loading it would
// hold every request that comes meanwhile (the page's first folder and message lists).
const CASTI_IMAPFLOW = [
  'iconv-lite', 'encoding-japanese', 'libbase64', 'libqp', 'libmime/lib/charset', 'libmime', 'pino', 'socks', 'imapflow/lib/tools', 'imapflow/lib/connection-deadline', 'imapflow/lib/proxy-connection',
  'imapflow/lib/logger', 'imapflow/lib/imap-commands', '@zone-eu/mailsplit', 'imapflow',
];

/** Loads the IMAP library in parts, requests answered in between; for an engine with accounts, at start. */
function nactiKnihovnuImap() {
  return nactiPoCastech(CASTI_IMAPFLOW);
}
const { chybaSpojeni, druhChyby, jeOdmitnutiPrikazu, odmitnutiServeru } = require('./chyby.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');
const { Zdravi } = require('./zdravi.cjs');

// `tajemstvi`: the password, or the access token of an account signed in through Microsoft (XOAUTH2).
function volbyImap(ucet, tajemstvi) {
  return {
    host: ucet.host,
    port: ucet.port,
    secure: ucet.secure !== false,
    // Without implicit TLS the password still never travels in the clear.
    doSTARTTLS: ucet.secure === false ? true : undefined,
    auth: ucet.auth === 'microsoft' ? { user: ucet.user, accessToken: tajemstvi } : { user: ucet.user, pass: tajemstvi },
    logger: false,
    emitLogs: false,
    connectionTimeout: 15000,
    greetingTimeout: 10000,
    socketTimeout: 5 * 60 * 1000,
    disableAutoIdle: true,
  };
}

// Without spreading: a selection of a whole large folder is more UIDs than a call takes arguments.
const nejvyssi = (uidy) => uidy.reduce((a, b) => (b > a ? b : a), 0);

class SpravaSpojeni {
  constructor({ ucty, klicenka, tokenyUctu = null }) {
    this.ucty = ucty;
    this.klicenka = klicenka;
    this.tokeny = tokenyUctu;
    this.spojeni = new Map(); // ucetId → Promise<ImapFlow>
    this.zdravi = new Zdravi();
    ucty.priZmene((id) => { this.zahod(id); this.zdravi.zapomen(id); });
  }

  // The password, or for a Microsoft account a current access token (renewed when it is about to run out).
  async heslo(ucet) {
    if (ucet.auth === 'microsoft') {
      if (!this.tokeny) throw new ChybaPozadavku(503, 'Přihlášení účtem Microsoft tu není k dispozici.', 'oauth.nedostupne');
      return this.tokeny.token(ucet);
    }
    const heslo = await this.klicenka.nacti(ucet.id);
    if (heslo == null) throw new ChybaPozadavku(409, `k účtu ${this.ucty.nazev(ucet)} chybí heslo — zadej ho v nastavení účtu`, 'heslo.chybi');
    return heslo;
  }

  // A new connection for the account (also used for watching), mapped errors on failure.
  async otevri(ucetId) {
    const ucet = this.ucty.najdi(ucetId);
    if (ucet.hesloZastaveno) {
      throw this.zaznamenej(ucet.id, new ChybaPozadavku(409, `Server odmítl heslo k účtu ${this.ucty.nazev(ucet)} — přihlašování je zastavené, dokud ho nezkusíš znovu.`, 'heslo.zastaveno'));
    }
    let klient;
    try {
      klient = await this.prihlas(ucet);
    } catch (err) {
      if (err instanceof ChybaPozadavku) {
        // A refresh token the provider no longer takes: asking again would only be refused again.
        if (err.prihlaseniOdmitnuto) this.ucty.nastavZastaveno(ucet.id, true);
        throw this.zaznamenej(ucet.id, err);
      }
      if (druhChyby(err) === 'heslo') {
        // Repeating a refused password can lock the mailbox at the provider: stop until the user retries.
        this.ucty.nastavZastaveno(ucet.id, true);
        protokol.chyba(`server odmítl heslo účtu ${ucet.id} — přihlašování zastaveno`);
      }
      // Whatever kept us from signing in, the account is failing and shows so.
      const mapovana = chybaSpojeni(err, { host: ucet.host, ucet: this.ucty.nazev(ucet) });
      if (!mapovana) protokol.chyba(`účet ${ucet.id}: připojení k serveru selhalo`, err);
      throw this.zaznamenej(ucet.id, mapovana || new ChybaPozadavku(502, `K serveru ${ucet.host} se nepodařilo připojit.`, 'spojeni'));
    }
    this.zdravi.uspech(ucet.id);
    return klient;
  }

  async prihlas(ucet) {
    const zkus = async () => {
      const klient = new (imapflow().ImapFlow)(volbyImap(ucet, await this.heslo(ucet)));
      klient.on('error', (err) => protokol.chyba(`spojení účtu ${ucet.id} hlásí chybu`, err));
      try {
        await klient.connect();
        return klient;
      } catch (err) {
        klient.close();
        throw err;
      }
    };
    try {
      return await zkus();
    } catch (err) {
      // An access token refused before its stated expiry (revoked, or the clocks differ) is renewed once.
      if (ucet.auth !== 'microsoft' || !this.tokeny || druhChyby(err) !== 'heslo') throw err;
      this.tokeny.zahodPristup(ucet.id);
      return zkus();
    }
  }

  // Options for a connection of a worker thread's own (the password stays in memory).
  async volbyProVlakno(ucetId) {
    const ucet = this.ucty.najdi(ucetId);
    return volbyImap(ucet, await this.heslo(ucet));
  }

  async klient(ucetId) {
    let p = this.spojeni.get(ucetId);
    if (!p) {
      p = this.otevri(ucetId);
      this.spojeni.set(ucetId, p);
      p.then((k) => {
        k.on('close', () => { if (this.spojeni.get(ucetId) === p) this.spojeni.delete(ucetId); });
      }, () => { if (this.spojeni.get(ucetId) === p) this.spojeni.delete(ucetId); });
    }
    const k = await p;
    if (!k.usable) {
      if (this.spojeni.get(ucetId) === p) this.spojeni.delete(ucetId);
      return this.klient(ucetId);
    }
    return k;
  }

  // Runs fn(klient); a broken connection is dropped and the failure reported as the page expects.
  async sKlientem(ucetId, fn) {
    const k = await this.klient(ucetId);
    try {
      const vysledek = await fn(k);
      this.zdravi.uspech(ucetId);
      return vysledek;
    } catch (err) {
      if (err instanceof ChybaPozadavku) throw err;
      const mapovana = chybaSpojeni(err, { host: this.ucty.najdi(ucetId).host, ucet: this.ucty.nazev(this.ucty.najdi(ucetId)) });
      if (mapovana) {
        this.zahod(ucetId);
        throw this.zaznamenej(ucetId, mapovana);
      }
      if (jeOdmitnutiPrikazu(err)) throw odmitnutiServeru(err, 'požadavek');
      throw err;
    }
  }

  // fn runs with the folder selected and locked against other commands of this connection.
  // znovuVybrat: SELECT again even when the folder is selected, for its current state (a folder
  // deleted and recreated by another client keeps a stale state on this connection otherwise).
  // uidy: the UIDs fn works on. A server answers a UID command only for messages this connection has
  // been told of: one delivered since the SELECT would be skipped without an error (a move that moves
  // nothing, a fetch that finds nothing), so a NOOP lets the server announce it first.
  async veSlozce(ucetId, cesta, fn, { jenCteni = false, znovuVybrat = false, uidy = null } = {}) {
    return this.sKlientem(ucetId, async (k) => {
      // Each SELECT gives the connection a new mailbox object: one selected since this call began is
      // fresh already, and a second SELECT of a large folder costs as much as the first.
      const vybranaPred = k.mailbox;
      let zamek;
      try {
        zamek = await k.getMailboxLock(cesta, { readOnly: jenCteni });
      } catch (err) {
        if (err.responseStatus === 'NO' || err.mailboxMissing) throw new ChybaPozadavku(404, `složka ${cesta} neexistuje`, 'slozka.nenalezena');
        throw err;
      }
      try {
        if (znovuVybrat && k.mailbox === vybranaPred) await k.mailboxOpen(cesta, { readOnly: jenCteni });
        else if (uidy && uidy.length && k.mailbox === vybranaPred && !(nejvyssi(uidy) < Number(k.mailbox.uidNext))) await k.noop();
        return await fn(k, k.mailbox);
      } finally {
        zamek.release();
      }
    });
  }

  // Only failures of the server or the connection count against the account's health.
  zaznamenej(ucetId, err) {
    if (err instanceof ChybaPozadavku && ['spojeni', 'prihlaseni', 'server.pretizeni', 'tls', 'heslo.zastaveno'].includes(err.kod)) {
      this.zdravi.selhani(ucetId, err.kod, err.message);
    }
    return err;
  }

  stav(ucetId) {
    const ucty = ucetId ? [this.ucty.najdi(ucetId)] : this.ucty.seznam();
    return this.zdravi.stav(ucty);
  }

  zahod(ucetId) {
    const p = this.spojeni.get(ucetId);
    this.spojeni.delete(ucetId);
    if (p) p.then((k) => k.logout().catch(() => k.close()), () => {});
  }

  async zavri() {
    const vse = [...this.spojeni.keys()];
    for (const id of vse) this.zahod(id);
  }
}

module.exports = { SpravaSpojeni, volbyImap, nactiKnihovnuImap };
