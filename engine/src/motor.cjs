'use strict';
// Assembles the engine: store, services, routes, HTTP server.
const path = require('node:path');
const { Smerovac } = require('./http/smerovac.cjs');
const protokol = require('./protokol.cjs');
const { vytvorServerHttp } = require('./http/server_http.cjs');
const { Udalosti } = require('./udalosti.cjs');
const { otevriUloziste } = require('./uloziste.cjs');
const { opravExistujici } = require('./prava_slozky.cjs');
const { Volby, trasyVoleb } = require('./volby.cjs');
const { Klicenka } = require('./ucty/klicenka.cjs');
const { Ucty } = require('./ucty/ucty.cjs');
const { trasyUctu } = require('./ucty/trasy_uctu.cjs');
const { nastaveniMicrosoft } = require('./ucty/oauth/nastaveni_microsoft.cjs');
const { PrihlaseniMicrosoft } = require('./ucty/oauth/prihlaseni_microsoft.cjs');
const { TokenyUctu } = require('./ucty/oauth/tokeny_uctu.cjs');
const { trasyOauth } = require('./ucty/oauth/trasy_oauth.cjs');
const { SpravaSpojeni, nactiKnihovnuImap } = require('./imap/spojeni.cjs');
const { Slozky } = require('./imap/slozky.cjs');
const { Synchronizace } = require('./imap/synchronizace.cjs');
const { SkladZprav } = require('./posta/sklad_zprav.cjs');
const { Seznamy } = require('./posta/seznamy.cjs');
const { Zpravy } = require('./posta/zprava.cjs');
const { Akce } = require('./posta/akce.cjs');
const { Odkladani } = require('./posta/odkladani.cjs');
const { MeziUcty } = require('./posta/mezi_ucty.cjs');
const { Hlidani } = require('./posta/hlidani.cjs');
const { Stitky } = require('./posta/stitky.cjs');
const { Soubory } = require('./posta/soubory.cjs');
const { trasyPosty } = require('./posta/trasy_posty.cjs');
const { IndexHledani } = require('./hledani/index_hledani.cjs');
const { PrestavbaHledani } = require('./hledani/prestavba_hledani.cjs');
const { DoplneniHledani } = require('./hledani/odlozene_hledani.cjs');
const { trasyHledani } = require('./hledani/trasy_hledani.cjs');
const { PrilohyHledani } = require('./hledani/prilohy_hledani.cjs');
const { OzdobaRadku } = require('./posta/ozdoba_radku.cjs');
const { Odesilani } = require('./odesilani/odesilani.cjs');
const { Fronta } = require('./odesilani/fronta.cjs');
const { Reakce } = require('./odesilani/reakce.cjs');
const { trasyOdesilani } = require('./odesilani/trasy_odesilani.cjs');
const { PlanovacSystemu, trasyPlanovace } = require('./odesilani/planovac_systemu.cjs');
const { Blokovani } = require('./pravidla/blokovani.cjs');
const { Pravidla } = require('./pravidla/pravidla.cjs');
const { trasyPravidel } = require('./pravidla/trasy_pravidel.cjs');
const { Jednorazove } = require('./sdileni/jednorazove.cjs');
const { Kalendar } = require('./kalendar/kalendar.cjs');
const { Pozvanky } = require('./kalendar/pozvanky.cjs');
const { trasyKalendare } = require('./kalendar/trasy_kalendare.cjs');
const { Zaznamy, trasyZasob } = require('./zaznamy/zaznamy.cjs');
const { Kontakty, trasyKontaktu } = require('./zaznamy/kontakty.cjs');
const { trasyNedostupnych } = require('./nedostupne.cjs');
const { Preklad, trasyPrekladu } = require('./preklad/preklad.cjs');
const { SouborNastaveni, trasyPrenosu } = require('./prenos/soubor_nastaveni.cjs');
const { Zaloha, trasyZalohy } = require('./zaloha/zaloha.cjs');
const { Udrzba, trasyUdrzby } = require('./udrzba/udrzba.cjs');
const { OcrSklad, trasyOcr } = require('./ocr/ocr_sklad.cjs');
const { Podpis, trasyPodpisu } = require('./podpis/podpis.cjs');
const { trasySdileni } = require('./sdileni/trasy_sdileni.cjs');
const { Firma, trasyFirmy } = require('./firma/firma.cjs');
const { Pristupy } = require('./ai/pristupy.cjs');
const { UklidAi } = require('./ai/uklid_ai.cjs');
const { Nastroje } = require('./ai/nastroje.cjs');
const { Konektory } = require('./ai/konektory.cjs');
const { trasyAi } = require('./ai/trasy_ai.cjs');
const { NavrhyKontaktu, trasyNavrhuKontaktu } = require('./ai/navrhy_kontaktu.cjs');
const { Datovky } = require('./datovky/datovky.cjs');
const { trasyDatovek } = require('./datovky/trasy_datovek.cjs');

/**
 * The engine's services, handed whole to each service and route table that needs the others.
 * @typedef {object} Kontext
 * @property {import('./konfigurace.cjs').Konfigurace} konfigurace
 * @property {import('node:sqlite').DatabaseSync} db
 * @property {Udalosti} udalosti
 * @property {string} cestaDb
 * @property {Volby} volby
 * @property {Klicenka} klicenka
 * @property {TokenyUctu} tokenyUctu
 * @property {PrihlaseniMicrosoft} prihlaseniMicrosoft
 * @property {Ucty} ucty
 * @property {SpravaSpojeni} spojeni
 * @property {SkladZprav} sklad
 * @property {Slozky} slozky
 * @property {DoplneniHledani} doplneniHledani
 * @property {Synchronizace} synchronizace
 * @property {IndexHledani} hledani
 * @property {PrestavbaHledani} prestavbaHledani
 * @property {Stitky} stitky
 * @property {Seznamy} seznamy
 * @property {PrilohyHledani} prilohyHledani
 * @property {OzdobaRadku} ozdoba
 * @property {Zpravy} zpravy
 * @property {Akce} akce
 * @property {Odkladani} odkladani
 * @property {MeziUcty} meziUcty
 * @property {Hlidani} hlidani
 * @property {Soubory} soubory
 * @property {Blokovani} blokovani
 * @property {Pravidla} pravidla
 * @property {Podpis} podpis
 * @property {Odesilani} odesilani
 * @property {Fronta} fronta
 * @property {Reakce} reakce
 * @property {PlanovacSystemu} planovacSystemu
 * @property {Jednorazove} jednorazove
 * @property {Kalendar} kalendar
 * @property {Pozvanky} pozvanky
 * @property {Zaznamy} zaznamy
 * @property {Kontakty} kontakty
 * @property {SouborNastaveni} souborNastaveni
 * @property {Zaloha} zaloha
 * @property {Udrzba} udrzba
 * @property {OcrSklad} ocr
 * @property {Pristupy} pristupy
 * @property {UklidAi} uklidAi
 * @property {Konektory} konektory
 * @property {NavrhyKontaktu} navrhyKontaktu
 * @property {Firma} firma
 * @property {Datovky} datovky
 * @property {Preklad} preklad
 * @property {Nastroje} nastroje
 */

/** @param {import('./konfigurace.cjs').Konfigurace} konfigurace */
function sestavMotor(konfigurace) {
  const db = otevriUloziste(konfigurace.data);
  opravExistujici(konfigurace.dataPuvodni);
  const udalosti = new Udalosti();
  // Filled in below, each service after those it needs.
  const k = /** @type {Kontext} */ ({ konfigurace, db, udalosti, cestaDb: path.join(konfigurace.data, 'mail.db') });
  k.volby = new Volby(db);
  k.klicenka = new Klicenka();
  k.tokenyUctu = new TokenyUctu(k);
  k.prihlaseniMicrosoft = new PrihlaseniMicrosoft({ nastaveni: konfigurace.microsoft || nastaveniMicrosoft() });
  k.ucty = new Ucty(db, k.klicenka, { prihlaseni: k.prihlaseniMicrosoft, tokeny: k.tokenyUctu });
  k.ucty.priOdebrani((id) => k.tokenyUctu.smaz(id));
  k.spojeni = new SpravaSpojeni(k);
  k.sklad = new SkladZprav(db);
  k.slozky = new Slozky(k);
  // Headers of a large first sync are indexed for search after it, also one cut off by a stop.
  k.doplneniHledani = new DoplneniHledani(k);
  k.synchronizace = new Synchronizace(k);
  k.hledani = new IndexHledani(k);
  // Bodies follow: once more after a run that may have been ending as the last headers came.
  k.doplneniHledani.poDoplneni((ucetId, slozka) => {
    Promise.resolve(k.hledani.doplnTela(ucetId, slozka)).then(() => k.hledani.doplnTela(ucetId, slozka));
  });
  k.doplneniHledani.spust();
  // A store from before the search index's prefix indexes searches the old index until the new one is built.
  k.prestavbaHledani = new PrestavbaHledani(k);
  k.prestavbaHledani.spust();
  k.stitky = new Stitky(db);
  k.seznamy = new Seznamy(k);
  k.prilohyHledani = new PrilohyHledani(k);
  k.hledani.ctenari.push((ucetId, slozka, uid, z) => k.prilohyHledani.precti(ucetId, slozka, uid, z));
  k.ozdoba = new OzdobaRadku(db);
  k.zpravy = new Zpravy(k);
  k.akce = new Akce(k);
  k.odkladani = new Odkladani(k);
  k.meziUcty = new MeziUcty(k);
  k.hlidani = new Hlidani(k);
  k.soubory = new Soubory(k);
  k.blokovani = new Blokovani(k);
  k.pravidla = new Pravidla(k);
  k.podpis = new Podpis(k);
  k.odesilani = new Odesilani(k);
  k.fronta = new Fronta(k);
  k.reakce = new Reakce(k);
  k.planovacSystemu = new PlanovacSystemu({ data: konfigurace.data });
  // The message detail shows reactions and receipt requests; the message service is built first.
  k.zpravy.reakce = k.reakce;
  k.jednorazove = new Jednorazove();
  k.kalendar = new Kalendar(k);
  k.pozvanky = new Pozvanky(k);
  k.zaznamy = new Zaznamy(k);
  k.kontakty = new Kontakty(k);
  k.souborNastaveni = new SouborNastaveni(k);
  k.zaloha = new Zaloha(k);
  k.udrzba = new Udrzba(k);
  k.ocr = new OcrSklad(k);
  k.pristupy = new Pristupy(k);
  protokol.pridejTajnost(k.pristupy.tajemstvi);
  k.uklidAi = new UklidAi(k);
  k.konektory = new Konektory(k);
  k.navrhyKontaktu = new NavrhyKontaktu(k);
  k.firma = new Firma(konfigurace.rejstrik ? { adresa: konfigurace.rejstrik } : {});
  k.datovky = new Datovky(k);
  k.preklad = new Preklad({ volby: k.volby, adresa: konfigurace.ollama });
  // Bodies are indexed after each sync, in the background.
  k.synchronizace.poSynchronizaci((ucetId, slozka) => { k.hledani.doplnTela(ucetId, slozka); });

  const smerovac = new Smerovac();
  smerovac.get('/api/health', () => ({ ok: true }));
  trasyVoleb(smerovac, k);
  trasyUctu(smerovac, k);
  trasyOauth(smerovac, k);
  trasyPosty(smerovac, k);
  trasyHledani(smerovac, k);
  trasyOdesilani(smerovac, k);
  trasyPlanovace(smerovac, k);
  trasyPravidel(smerovac, k);
  const verejne = new Smerovac();
  trasySdileni(smerovac, verejne, k);
  trasyKalendare(smerovac, k);
  trasyKontaktu(smerovac, k);
  trasyZasob(smerovac, k);
  trasyFirmy(smerovac, k);
  trasyNavrhuKontaktu(smerovac, k);
  k.nastroje = new Nastroje(k, smerovac);
  const mcp = trasyAi(smerovac, k);
  trasyNedostupnych(smerovac, k);
  trasyPrekladu(smerovac, k);
  trasyPrenosu(smerovac, k);
  trasyZalohy(smerovac, k);
  trasyUdrzby(smerovac, k);
  trasyOcr(smerovac, k);
  trasyPodpisu(smerovac, k);
  trasyDatovek(smerovac, k);

  const server = vytvorServerHttp({
    klic: konfigurace.klic,
    smerovac,
    udalosti,
    verejne,
    mcp,
    skryteCesty: [konfigurace.data, konfigurace.dataPuvodni],
  });

  function poSpusteni(port) {
    if (port) {
      try { k.pristupy.zapisPort(port); } catch (err) { protokol.chyba('port pro AI klienty nejde zapsat', err); }
    }
    k.odkladani.naplanuj();
    k.fronta.naplanuj();
    k.udrzba.naplanuj();
    // The page asks for folders soon after it finds the engine; the library is there by then.
    try {
      if (k.ucty.seznam().length > 0) void nactiKnihovnuImap();
    } catch (err) {
      protokol.chyba('účty nejde přečíst', err);
    }
  }

  async function zastav() {
    k.odkladani.zastav();
    k.fronta.zastav();
    k.udrzba.zastav();
    k.hledani.zastav();
    k.prestavbaHledani.zastav();
    await k.doplneniHledani.zastav();
    k.hlidani.zastav();
    k.prihlaseniMicrosoft.zavri();
    await k.spojeni.zavri();
    udalosti.zavri();
    await new Promise((hotovo) => {
      server.close(() => hotovo());
      server.closeAllConnections();
    });
    db.close();
  }

  return { server, smerovac, kontext: k, zastav, poSpusteni };
}

module.exports = { sestavMotor };
