import { describe, expect, it } from 'vitest';
import type { DetailZpravy, Priloha } from '../core/klient/typy';
import { nactiKoncept, type ZdrojeKonceptu } from './okno_psani';
import { detail as detailMotoru, priloha as prilohaMotoru, ucet } from '../tests/odpovedi_motoru';

const priloha = (index: number, filename: string): Priloha => prilohaMotoru(index, filename, 'text/plain');

function zdroje(detail: Partial<DetailZpravy>, zmeny: Partial<ZdrojeKonceptu> = {}): ZdrojeKonceptu {
  return {
    zprava: async () => detailMotoru(detail),
    volby: async () => ({ volby: null }),
    ucty: async () => [ucet({ id: 'a1', user: 'alena', signature: 'Alena' })],
    priloha: async (p) => new File(['x'], p.filename, { type: p.contentType }),
    ...zmeny,
  };
}

describe('a draft opened in its own window', () => {
  it('an attachment that cannot be fetched is left out; the others come', async () => {
    const z = zdroje(
      { subject: 'Faktury', attachments: [priloha(1, 'a.txt'), priloha(2, 'smazana.txt'), priloha(3, 'c.txt')] },
      { priloha: async (p) => (p.index === 2 ? Promise.reject(new Error('HTTP 404')) : new File(['x'], p.filename)) },
    );
    const k = await nactiKoncept('a1', 'Drafts', 7, z);
    expect(k.files.map((f) => f.name)).toEqual(['a.txt', 'c.txt']);
    expect(k).toMatchObject({ subject: 'Faktury', signature: 'Alena', draftUid: 7, draftFolder: 'Drafts', account: 'a1' });
  });

  it.each([
    ['plain paragraphs open plain', '<div>Ahoj</div><div><br></div><p>svete</p>', 'text', ''],
    ['formatting opens rich, sanitized', '<p>Ahoj <b>svete</b><script>x()</script></p>', 'html', '<p>Ahoj <b>svete</b></p>'],
    ['no HTML opens plain', '', 'text', ''],
  ])('%s', async (_, html, format, bodyHtml) => {
    const k = await nactiKoncept('a1', 'Drafts', 1, zdroje({ text: 'Ahoj svete', html }));
    expect([k.bodyFormat, k.bodyHtml, k.body]).toEqual([format, bodyHtml, 'Ahoj svete']);
  });

  it('a reply keeps its thread; failing options and accounts do not stop the load', async () => {
    const k = await nactiKoncept('a1', 'Drafts', 1, zdroje(
      { text: 'Díky', inReplyTo: '<m1@x>', references: '<m0@x> <m1@x>' } as Partial<DetailZpravy>,
      { volby: () => Promise.reject(new Error('x')), ucty: () => Promise.reject(new Error('x')) },
    ));
    expect(k).toMatchObject({ mode: 'reply', inReplyTo: '<m1@x>', references: '<m0@x> <m1@x>', volby: null, signature: '' });
  });

  it('a draft that cannot be read fails the load', async () => {
    await expect(nactiKoncept('a1', 'Drafts', 1, zdroje({}, { zprava: () => Promise.reject(new Error('nenalezeno')) }))).rejects.toThrow('nenalezeno');
  });
});
