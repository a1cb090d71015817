// What the settings dialog borrows from other areas; loaded on first use beside the dialog.
import type { ZapujckyNastaveni } from '../core/zapujcky';
import BohatyEditor from '../writing/BohatyEditor.svelte';
import Satnik from '../writing/Satnik.svelte';
import OdesilaniZavreneho from '../outbox/OdesilaniZavreneho.svelte';
import { nactiStavPrekladu } from '../reading/stav_prekladu.svelte';
import { importujVybranySoubor, vyvezKontakty } from '../contacts/vymena_kontaktu';

const zapujckyNastaveni: ZapujckyNastaveni = {
  BohatyEditor,
  Satnik,
  OdesilaniZavreneho,
  nactiStavPrekladu,
  importujKontakty: importujVybranySoubor,
  vyvezKontakty,
};

export default zapujckyNastaveni;
