'use strict';
// Moving or copying a message to another account: fetch, append there, then remove the original.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');

function chybaPrenosu(kod, text, status = 502) {
  return new ChybaPozadavku(status, text, kod);
}

class MeziUcty {
  constructor(motor) {
    const { ucty, spojeni, sklad, zpravy, akce, synchronizace } = motor;
    // The block list and the folder roles are looked up when used: the block list is built after us.
    this.motor = motor;
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.sklad = sklad;
    this.zpravy = zpravy;
    this.akce = akce;
    this.sync = synchronizace;
  }

  async prenes(ucetId, slozka, uidy, cilUcetId, cil, kopie) {
    if (cilUcetId === ucetId) throw chybaPrenosu('prenos.stejnyUcet', 'cílový účet je týž jako zdrojový', 400);
    this.ucty.najdi(cilUcetId);
    const zJunku = !kopie && await this.jeJunk(ucetId, slozka) && !(await this.jeKos(cilUcetId, cil));
    const vysledky = [];
    const odesilatele = new Set();
    for (const uid of uidy) {
      const radek = zJunku ? this.sklad.jedna(ucetId, slozka, uid) : null;
      vysledky.push(await this.prenesJednu(ucetId, slozka, uid, cilUcetId, cil, kopie));
      if (radek && radek.od_adresa) odesilatele.add(radek.od_adresa);
    }
    this.sync.naPozadi(cilUcetId, cil);
    // Taking a message out of spam into another account unblocks its sender, as a move within one account does.
    const odblokovano = odesilatele.size && this.motor.blokovani ? this.motor.blokovani.odblokujOdesilatele(odesilatele) : [];
    return { vysledky, odblokovano };
  }

  async jeJunk(ucetId, slozka) {
    return (await this.motor.slozky.zvlastni(ucetId, '\\Junk').catch(() => null)) === slozka;
  }

  async jeKos(ucetId, slozka) {
    return (await this.motor.slozky.zvlastni(ucetId, '\\Trash').catch(() => null)) === slozka;
  }

  async prenesJednu(ucetId, slozka, uid, cilUcetId, cil, kopie) {
    let zdroj;
    try {
      zdroj = await this.zpravy.zdroj(ucetId, slozka, uid);
    } catch (err) {
      if (err instanceof ChybaPozadavku && err.kod === 'zprava.nenalezena') throw chybaPrenosu('prenos.zdrojZmizel', 'zpráva už ve zdrojové složce není', 404);
      throw err;
    }
    const radek = this.sklad.jedna(ucetId, slozka, uid);
    const priznaky = [];
    if (radek && radek.precteno) priznaky.push('\\Seen');
    if (radek && radek.oznaceno) priznaky.push('\\Flagged');
    if (radek) for (const s of JSON.parse(radek.stitky)) priznaky.push(s);
    const messageId = radek && radek.message_id;

    let uzTamByla = false;
    try {
      await this.spojeni.veSlozce(cilUcetId, cil, async (k) => {
        // The same message already in the target is not appended twice.
        if (messageId) {
          const nalez = await k.search({ header: { 'message-id': messageId } }, { uid: true });
          if (nalez.length) { uzTamByla = true; return; }
        }
        await k.append(cil, zdroj, priznaky, radek ? new Date(radek.datum) : undefined);
      });
    } catch (err) {
      if (err instanceof ChybaPozadavku && err.kod === 'slozka.nenalezena') throw chybaPrenosu('prenos.cilNeexistuje', `cílová složka ${cil} neexistuje`, 404);
      if (err instanceof ChybaPozadavku) throw chybaPrenosu('prenos.cilNedostupny', err.message);
      throw err;
    }

    let originalZustal = kopie;
    if (!kopie) {
      try {
        await this.akce.smazNatrvalo(ucetId, slozka, [uid]);
      } catch (err) {
        // The copy is safe in the target; the original staying is reported, not hidden.
        protokol.chyba(`originál přenesené zprávy účtu ${ucetId} se nepodařilo odstranit`, err);
        originalZustal = true;
      }
    }
    return { uid, uzTamByla, originalZustal: kopie ? false : originalZustal };
  }
}

module.exports = { MeziUcty };
