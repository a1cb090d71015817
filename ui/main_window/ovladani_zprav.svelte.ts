// The main view's message menus and what they open: the menu itself, the folder picker and the
// source view. The actions are done by `AkceZprav`; this class only decides what is shown.
import { klientMotoru } from '../core/klient_motoru';
import type { Slozka, Stitek } from '../core/klient/typy';
import { potvrd, oznam } from '../core/dialogy.svelte';
import { ukazHlasku, zavriHlasku } from '../core/hlasky.svelte';
import { volby } from '../core/volby.svelte';
import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import { t } from '../look/texty';
import { nabidkaOdlozeni, nabidkaStitku, nabidkaTisku, nabidkaUlozeni, nabidkaZpravy, zeptejSeNaCas } from '../reading/nabidky_zpravy';
import { polozkyTiskuAUlozeni } from '../reading/nabidka_tisku_zpravy';
import { AkceZprav } from './akce_zprav';
import { cileRadku, nabidkaRadku, priponaPoctu } from './nabidka_radku';
import { rozeberKlic } from './klic_zpravy';
import type { Plocha } from './plocha.svelte';
import { prectiNedavne, zaznamenejCil, type CiziUcet } from './vyber_slozky';

export interface StavVyberu {
  x: number;
  y: number;
  keys: string[];
  exclude: string | null;
  kopie: boolean;
}

const jeKonceptu = (cesta: string, slozky: readonly Slozka[]) =>
  /^\\?drafts$/i.test(String(slozky.find((s) => s.path === cesta)?.specialUse ?? '')) || /(^|[/.])(drafts|koncepty)$/i.test(cesta);

export class OvladaniZprav {
  nabidka = $state<{ x: number; y: number; items: PolozkaMenu[] } | null>(null);
  vyber = $state<StavVyberu | null>(null);
  zdroj = $state<{ account: string; folder: string; uid: number } | null>(null);
  slozkyUctu = $state<Record<string, Slozka[]>>({});
  stitky = $state.raw<Stitek[]>([]);
  readonly akce: AkceZprav;
  #plocha: Plocha;

  constructor(plocha: Plocha) {
    this.#plocha = plocha;
    const posta = plocha.posta;
    this.akce = new AkceZprav({
      klient: klientMotoru,
      potvrd: (text, v) => potvrd(text, v),
      hlaska: ukazHlasku,
      zavriHlasku,
      odeber: (k) => posta.odeberZeSeznamu(k),
      slozky: (ucet) => this.slozkyUctuPodle(ucet),
      nazevUctu: (id) => {
        const u = posta.ucty.find((x) => x.id === id);
        return u?.label || u?.user || id;
      },
      nazevStitku: (k) => this.stitky.find((s) => s.key === k)?.name,
      chyba: (e) => plocha.ukazChybu(e),
      pouzitCil: (ucet, cil) => this.zaznamenej(ucet, cil),
    });
  }

  slozkyUctuPodle(ucet: string): Slozka[] {
    return ucet === this.#plocha.posta.vybranyUcet ? this.#plocha.posta.slozky : (this.slozkyUctu[ucet] ?? []);
  }

  private zaznamenej(ucet: string, cil: string): void {
    const vse = prectiNedavne(JSON.stringify(volby.recentMoves.hodnota));
    volby.recentMoves.hodnota = { ...vse, [ucet]: zaznamenejCil(vse[ucet] ?? [], cil) };
    const fresh = volby.freshFolder.hodnota;
    if (fresh[ucet] === cil) {
      const { [ucet]: _, ...zbytek } = fresh;
      volby.freshFolder.hodnota = zbytek;
    }
  }

  /** The picker's lists for the account the keys come from. */
  vlastnostiVyberu(v: StavVyberu) {
    const posta = this.#plocha.posta;
    const ucty = new Set(v.keys.map((k) => rozeberKlic(k)?.account).filter((x): x is string => !!x));
    const zdroj = ucty.size === 1 ? [...ucty][0] : (posta.vybranyUcet ?? '');
    const domaci = posta.ucty.find((u) => u.id === zdroj);
    const ostatni: CiziUcet[] = posta.ucty
      .filter((u) => u.id !== zdroj)
      .map((u) => ({
        id: u.id,
        nazev: u.label || u.user,
        styl: '',
        slozky: u.id in this.slozkyUctu || u.id === posta.vybranyUcet ? this.slozkyUctuPodle(u.id).filter((s) => !s.odkladaci && !jeKonceptu(s.path, [s])) : null,
      }));
    return {
      zdroj,
      folders: this.slozkyUctuPodle(zdroj),
      recent: volby.recentMoves.hodnota[zdroj] ?? [],
      fresh: volby.freshFolder.hodnota[zdroj] ?? null,
      domaci: { id: zdroj, nazev: domaci?.label || domaci?.user || zdroj, styl: '' },
      ucty: ostatni,
    };
  }

  otevriVyber(keys: string[], x: number, y: number, kopie: boolean, exclude: string | null): void {
    this.vyber = { x, y, keys, kopie, exclude };
    for (const u of this.#plocha.posta.ucty) {
      if (u.id === this.#plocha.posta.vybranyUcet || u.id in this.slozkyUctu) continue;
      void klientMotoru.folders(u.id).then(
        (s) => (this.slozkyUctu = { ...this.slozkyUctu, [u.id]: s ?? [] }),
        () => {},
      );
    }
  }

  async vybranaSlozka(cesta: string, ucet?: string): Promise<void> {
    const v = this.vyber;
    if (!v) return;
    this.vyber = null;
    this.nabidka = null;
    const cilUcet = ucet ?? this.vlastnostiVyberu(v).zdroj;
    await this.akce.presun(v.keys, cesta, cilUcet, v.kopie, this.#plocha.posta.vybranyUcet);
  }

  /** The message menu of the open message at a point. */
  otevriNabidkuZpravy(x: number, y: number): void {
    const posta = this.#plocha.posta;
    const klic = posta.vybrana;
    const a = klic ? rozeberKlic(klic) : null;
    if (!klic || !a) return;
    const detail = posta.detail;
    const klice = [klic];
    const tiskAUlozeni = detail ? polozkyTiskuAUlozeni(detail, a.account, a.folder) : null;
    void klientMotoru.labels().then((s) => (this.stitky = s ?? []), () => {});
    const items = nabidkaZpravy({
      upravit: jeKonceptu(a.folder, this.slozkyUctuPodle(a.account)) ? () => void oznam(t('common.comingSoon')) : undefined,
      neprectena: () => void this.akce.oznacPrectene(klice, false).then(() => posta.zrusVyberZpravy()),
      odlozeni: nabidkaOdlozeni(
        (at) => void this.akce.odloz(klice, at),
        () => void zeptejSeNaCas().then((at) => at && this.akce.odloz(klice, at)),
      ),
      stitky: nabidkaStitku({
        oznacena: detail?.flagged ?? false,
        stitky: this.stitky,
        ma: (k) => detail?.labels?.includes(k) ?? false,
        prepniHvezdu: () => void klientMotoru.setFlagged(a.account, a.folder, [a.uid], !(detail?.flagged ?? false)).catch((e) => this.#plocha.ukazChybu(e)),
        prepniStitek: (k) => void klientMotoru.setLabel(a.account, a.folder, [a.uid], k, !(detail?.labels?.includes(k) ?? false)).catch((e) => this.#plocha.ukazChybu(e)),
        zadne: () => void oznam(`${t('settings.title')} — ${t('common.comingSoon')}`),
      }),
      presunout: (px, py) => this.otevriVyber(klice, px, py, false, a.folder),
      kopirovatDo: (px, py) => this.otevriVyber(klice, px, py, true, a.folder),
      tisk: tiskAUlozeni?.tisk ?? nabidkaTisku(false, () => {}, null),
      ulozeni: tiskAUlozeni?.ulozeni ?? nabidkaUlozeni('', () => {}, () => {}),
      zdroj: () => (this.zdroj = { account: a.account, folder: a.folder, uid: a.uid }),
      smazat: () => void this.smazOtevrenou(),
    });
    this.nabidka = { x, y, items };
  }

  /** The context menu of a list row; `vyber` is the list's multi-selection. */
  otevriNabidkuRadku(klic: string, x: number, y: number, vyber: readonly string[] = []): void {
    const posta = this.#plocha.posta;
    const a = rozeberKlic(klic);
    if (!a) return;
    const klice = cileRadku(klic, vyber);
    const radek = posta.radek(klic);
    const slozky = this.slozkyUctuPodle(a.account);
    const uziti = (cesta: string) => String(slozky.find((s) => s.path === cesta)?.specialUse ?? '').replace(/^\\/, '').toLowerCase();
    const inbox = slozky.find((s) => s.path.toUpperCase() === 'INBOX');
    const vJunku = uziti(a.folder) === 'junk';
    const cilSpamu = slozky.find((s) => uziti(s.path) === 'junk');
    this.nabidka = {
      x,
      y,
      items: nabidkaRadku({
        klice,
        prectena: radek?.seen ?? false,
        otevri: () => void posta.otevriZpravu(klic),
        oznac: (prectene) => void this.akce.oznacPrectene(klice, prectene),
        presunout: (px, py) => this.otevriVyber(klice, px, py, false, a.folder),
        kopirovat: (px, py) => this.otevriVyber(klice, px, py, true, a.folder),
        odlozeni: nabidkaOdlozeni(
          (at) => void this.akce.odloz(klice, at),
          () => void zeptejSeNaCas().then((at) => at && this.akce.odloz(klice, at)),
        ),
        stitky: [],
        ulozeni: nabidkaUlozeni(priponaPoctu(klice.length), () => void oznam(t('common.comingSoon')), () => void oznam(t('common.comingSoon'))),
        neniSpam: vJunku && inbox ? () => void this.akce.presun(klice, inbox.path, a.account) : undefined,
        spam: !vJunku && cilSpamu ? () => void this.akce.spam(klic, typeof radek?.fromAddress === 'string' ? radek.fromAddress : null) : undefined,
        smazat: () => void this.akce.smaz(klice),
      }),
    };
  }

  async smazOtevrenou(): Promise<void> {
    const klic = this.#plocha.posta.vybrana;
    if (klic) await this.akce.smaz([klic]);
  }

  zavri(): void {
    this.nabidka = null;
    this.vyber = null;
  }
}

