import { afterEach, describe, expect, it, vi } from 'vitest';
import { klientMotoru } from './klient_motoru';
import { nastavUA, UA_LINUX, UA_WINDOWS, vlozMost } from '../tests/most_dvojnik';
import { spustDvojnikaMotoru } from '../tests/motor_dvojnik';
import { pdfSTextem } from '../tests/pdf_s_textem';
import { cestaNahledu, CSP_LISTU, druhDokumentu, listDokumentu, listZpravy, NEURCENA_ZPRAVA, ulozJakoPdf, ulozZpravy, vytiskniPrilohu, vytiskniZpravu } from './tisk';
import { detail } from '../tests/odpovedi_motoru';

const popisky = { from: 'Od:', to: 'Komu:', cc: 'Kopie:', replyTo: 'Odpověď:' };

afterEach(() => {
  vi.restoreAllMocks();
  delete (window as { __KORVELIN__?: unknown }).__KORVELIN__;
});

describe('print sheets', () => {
  const parsuj = (html: string) => new DOMParser().parseFromString(html, 'text/html');

  it('carries a policy without scripts and leaves nothing of the message able to run', () => {
    const d = parsuj(
      listZpravy(detail({ subject: '<b>Ahoj</b>', from: 'A <a@x.cz>', to: 'b@x.cz', html: '<p onclick="x()">t</p><script>alert(1)</script>', text: null, date: '' }), true, popisky),
    );
    expect(d.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content')).toBe(CSP_LISTU);
    expect(CSP_LISTU).toContain("script-src 'none'");
    expect(d.title).toBe('<b>Ahoj</b>');
    expect(d.querySelector('.kx-subject')?.textContent).toBe('<b>Ahoj</b>');
    expect(d.querySelectorAll('.kx-body script, [onclick]').length).toBe(0);
  });

  it('lists Reply-To and Cc only when present, the date last, and a text body escaped in a pre', () => {
    const bez = parsuj(listZpravy(detail({ subject: '', from: 'a@x.cz', to: 'b@x.cz', text: '<i>1 < 2</i>', date: '' }), true, popisky));
    expect([...bez.querySelectorAll('.kx-meta div')].map((x) => x.textContent)).toEqual(['Od: a@x.cz', 'Komu: b@x.cz']);
    expect(bez.querySelector('.kx-subject')?.textContent).toBe('(bez předmětu)');
    expect(bez.querySelector('.kx-body pre')?.textContent).toBe('<i>1 < 2</i>');
    const s = parsuj(listZpravy({ subject: 'S', from: 'a', to: 'b', cc: 'c', replyTo: 'r', text: 'x', date: '2026-01-31T08:05:00Z' }, true, popisky));
    const radky = [...s.querySelectorAll('.kx-meta div')].map((x) => x.textContent);
    expect(radky.slice(0, 4)).toEqual(['Od: a', 'Odpověď: r', 'Komu: b', 'Kopie: c']);
    expect(radky).toHaveLength(5);
  });

  it('an office sheet frames its cells', () => {
    const d = parsuj(listDokumentu('a"b.xlsx', '<table><tr><td>1</td></tr></table>'));
    expect(d.title).toBe('a"b.xlsx');
    expect(d.querySelector('style')?.textContent).toContain('td, th { border: 1px solid #bbb; padding: 2px 6px; }');
    expect(d.querySelector('.kx-body td')?.textContent).toBe('1');
  });
});

describe('office documents', () => {
  it.each([
    ['tabulka.XLSX', 'application/octet-stream', 'sheet'],
    ['data.csv', '', 'sheet'],
    ['x', 'application/vnd.ms-excel', 'sheet'],
    ['x', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', 'sheet'],
    ['dopis.docx', '', 'docx'],
    ['x', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'docx'],
    ['stary.doc', 'application/msword', 'legacy'],
    ['text.odt', '', 'legacy'],
    ['obrazek.png', 'image/png', null],
    ['bez_pripony', 'application/octet-stream', null],
  ])('%s (%s) is %s', (filename, contentType, druh) => {
    expect(druhDokumentu({ filename, contentType })).toBe(druh);
  });

  it.each([
    ['legacy', true, 'pdf'],
    ['legacy', false, null],
    ['docx', true, 'pdf'],
    ['docx', false, 'html'],
    ['sheet', true, 'html'],
    ['sheet', false, 'html'],
    [null, true, null],
  ] as const)('%s with conversion %s goes %s', (druh, prevod, cesta) => {
    expect(cestaNahledu(druh, prevod)).toBe(cesta);
  });
});

describe('saving', () => {
  it('as PDF sends the sheet to the engine and its address to the shell', async () => {
    const most = vlozMost({ 'plugin:dialog|save': () => '/tmp/x.pdf', ulozit_pdf: (a) => (a as { cesta: string }).cesta });
    const list = vi.spyOn(klientMotoru, 'printSheet').mockResolvedValue('http://127.0.0.1:1/tisk/abc');
    expect(await ulozJakoPdf('2026-01-31_09-05_Report.pdf', '<p>x</p>')).toBe('/tmp/x.pdf');
    expect(list).toHaveBeenCalledWith('<p>x</p>');
    expect(most.invoke.mock.calls[0].slice(0, 2)).toEqual(['plugin:dialog|save', { filters: [{ name: 'PDF', extensions: ['pdf'] }], defaultPath: '2026-01-31_09-05_Report.pdf' }]);
    expect(most.invoke.mock.calls[1].slice(0, 2)).toEqual(['ulozit_pdf', { url: 'http://127.0.0.1:1/tisk/abc', cesta: '/tmp/x.pdf' }]);
  });

  it('as PDF outside the shell fails and a cancelled dialog sends nothing', async () => {
    await expect(ulozJakoPdf('a.pdf', '')).rejects.toThrow('jen v nainstalované appce');
    vlozMost({ 'plugin:dialog|save': () => null });
    const list = vi.spyOn(klientMotoru, 'printSheet');
    expect(await ulozJakoPdf('a.pdf', '')).toBeNull();
    expect(list).not.toHaveBeenCalled();
  });

  it('three messages of two accounts add up counts and collect the errors of both', async () => {
    vlozMost({ 'plugin:dialog|open': () => '/home/u/zpravy' });
    const eml = vi.spyOn(klientMotoru, 'saveEml').mockImplementation(async (ucet) => {
      if (ucet === 'b') throw new Error('účet b neodpovídá');
      return { pocet: 1, path: '/home/u/zpravy/x.eml', chyby: ['jedna chyběla'] };
    });
    const v = await ulozZpravy([
      { key: 'a|INBOX|1', subject: 'Jedna', date: null },
      { key: 'a|INBOX|2', subject: 'Dvě', date: null },
      { key: 'b|Archiv|Rok 2025|3', subject: 'Tři', date: null },
    ]);
    expect(v).toEqual({ pocet: 1, path: '/home/u/zpravy/x.eml', dir: '/home/u/zpravy', chyby: ['jedna chyběla', 'účet b neodpovídá'] });
    expect(eml.mock.calls[0][1]).toEqual([
      { folder: 'INBOX', uid: 1, name: 'bez_data_Jedna.eml' },
      { folder: 'INBOX', uid: 2, name: 'bez_data_Dvě.eml' },
    ]);
    expect(eml.mock.calls[1][1]).toEqual([{ folder: 'Archiv|Rok 2025', uid: 3, name: 'bez_data_Tři.eml' }]);
  });

  it('one message asks for a file; keys that name no message fail', async () => {
    const most = vlozMost({ 'plugin:dialog|save': () => '/tmp/a.eml' });
    vi.spyOn(klientMotoru, 'saveEml').mockResolvedValue({ pocet: 1, path: '/tmp/a.eml', chyby: [] });
    expect(await ulozZpravy([{ key: 'a|INBOX|7', subject: 'S', date: new Date(2026, 0, 31, 9, 5) }])).toMatchObject({ pocet: 1, path: '/tmp/a.eml' });
    expect(most.invoke.mock.calls[0][1]).toMatchObject({ defaultPath: '2026-01-31_09-05_S.eml', filters: [{ name: 'E-mail', extensions: ['eml'] }] });
    await expect(ulozZpravy([{ key: 'nesmysl' }])).rejects.toThrow(NEURCENA_ZPRAVA);
    expect(await ulozZpravy([])).toBeNull();
  });
});

describe('printing a PDF attachment', () => {
  const PDF = pdfSTextem(['FAKTURA 7']);
  const M = { account: 'a', folder: 'INBOX', uid: 7 };
  const PRILOHA = { index: 1, filename: 'Faktura č. 7.pdf', contentType: 'application/pdf' };

  /** The engine's attachment address, answering the PDF's bytes (or refusing with `stav`). */
  async function priloha(stav = 200) {
    const motor = await spustDvojnikaMotoru((_p, res) => {
      res.writeHead(stav, { 'Content-Type': stav === 200 ? 'application/pdf' : 'application/json' });
      res.end(stav === 200 ? PDF : JSON.stringify({ error: 'příloha není' }));
    });
    vi.spyOn(klientMotoru, 'attachmentUrl').mockReturnValue(`http://127.0.0.1:${motor.port}/api/attachment?account=a&folder=INBOX&uid=7&index=1`);
    const odkaz = vi.spyOn(klientMotoru, 'attachmentOdkaz').mockResolvedValue('http://127.0.0.1:1/sdileno/priloha');
    return { motor, odkaz };
  }

  it('on Linux hands its bytes to the shell, named, and prints no frame', async () => {
    nastavUA(UA_LINUX);
    const most = vlozMost({ tiskni_pdf: () => null });
    const { motor, odkaz } = await priloha();
    try {
      await vytiskniPrilohu(M, PRILOHA);
      const volani = most.invoke.mock.calls.filter((c) => c[0] === 'tiskni_pdf');
      expect(volani).toHaveLength(1);
      expect(Buffer.from(new Uint8Array(volani[0][1] as ArrayBuffer)).equals(PDF)).toBe(true);
      expect(volani[0][2]).toEqual({ headers: { nazev: 'Faktura%20%C4%8D.%207.pdf' } });
      expect(document.querySelector('iframe')).toBeNull();
      expect(odkaz).not.toHaveBeenCalled();
    } finally {
      await motor.zavri();
    }
  });

  it.each([
    ['the shell refuses it', 200, () => Promise.reject('PDF se nepodařilo otevřít: nemá žádnou stranu')],
    ['the engine does not give the bytes', 404, () => null],
  ])('on Linux opens it outside when %s', async (_, stav, tisk) => {
    nastavUA(UA_LINUX);
    const most = vlozMost({ tiskni_pdf: tisk, 'plugin:opener|open_url': () => null });
    const { motor, odkaz } = await priloha(stav);
    try {
      await vytiskniPrilohu(M, PRILOHA);
      expect(odkaz).toHaveBeenCalledWith('a', 'INBOX', 7, 1, []);
      expect(most.invoke.mock.calls.some((c) => JSON.stringify(c).includes('http://127.0.0.1:1/sdileno/priloha'))).toBe(true);
      expect(most.invoke.mock.calls.filter((c) => c[0] === 'tiskni_pdf')).toHaveLength(stav === 200 ? 1 : 0);
    } finally {
      await motor.zavri();
    }
  });

  it('outside Linux prints from a hidden frame and never asks the shell', async () => {
    nastavUA(UA_WINDOWS);
    const most = vlozMost({ tiskni_pdf: () => null });
    const { motor } = await priloha();
    try {
      void vytiskniPrilohu(M, PRILOHA);
      await vi.waitFor(() => expect(document.querySelector('iframe')?.getAttribute('src')).toContain('/api/attachment?'));
      expect(most.invoke).not.toHaveBeenCalled();
    } finally {
      document.querySelector('iframe')?.remove();
      await motor.zavri();
    }
  });
});

describe('printing a message', () => {
  const D = detail({ subject: 'Vyúčtování', from: 'a@x.cz', to: 'b@x.cz', text: 'Příliš žluťoučký kůň', html: null });

  it('on Linux sends its sheet to the engine and the address to the shell, printing no frame', async () => {
    nastavUA(UA_LINUX);
    const most = vlozMost({ tiskni_list: () => null });
    const list = vi.spyOn(klientMotoru, 'printSheet').mockResolvedValue('http://127.0.0.1:1/tisk/abc');
    await vytiskniZpravu(D, true, popisky);
    expect(list.mock.calls[0][0]).toContain('Příliš žluťoučký kůň');
    expect(most.invoke.mock.calls.map((c) => c.slice(0, 2))).toEqual([['tiskni_list', { url: 'http://127.0.0.1:1/tisk/abc', nazev: 'Vyúčtování' }]]);
    expect(document.querySelector('iframe')).toBeNull();
  });

  it.each([
    ['on Linux when the shell fails', UA_LINUX, () => Promise.reject('tiskový dialog se nepodařilo otevřít')],
    ['outside Linux', UA_WINDOWS, () => null],
  ])('prints from a hidden frame %s', async (_, ua, odpoved) => {
    nastavUA(ua);
    const most = vlozMost({ tiskni_list: odpoved });
    vi.spyOn(klientMotoru, 'printSheet').mockResolvedValue('http://127.0.0.1:1/tisk/abc');
    try {
      await vytiskniZpravu(D, true, popisky);
      expect(document.querySelector('iframe')?.getAttribute('srcdoc')).toContain('Příliš žluťoučký kůň');
      expect(most.invoke.mock.calls.filter((c) => c[0] === 'tiskni_list')).toHaveLength(ua === UA_LINUX ? 1 : 0);
    } finally {
      document.querySelector('iframe')?.remove();
    }
  });
});
