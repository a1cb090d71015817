import { describe, it, expect, vi } from 'vitest';
import type { DetailZpravy } from '../core/klient/typy';
import { detail as detailMotoru } from '../tests/odpovedi_motoru';
import { jeCestaKonceptu, nactiKoncept, type KlientKonceptu } from './znovu_koncept';

const MISTO = { account: 'a1', folder: 'Drafts', uid: 7 };

function detail(zmeny: Partial<DetailZpravy> = {}): DetailZpravy {
  return detailMotoru({ uid: 7, folder: 'Drafts', subject: 'Re: Porada', from: '', date: 0, to: 'bob@example.cz', text: 'Ahoj', ...zmeny });
}

function klient(d: DetailZpravy, zmeny: Partial<Record<keyof KlientKonceptu, unknown>> = {}): KlientKonceptu {
  return {
    message: vi.fn(async () => d),
    volbyKonceptu: vi.fn(async () => ({ volby: { priority: 'high' } })),
    attachmentFile: vi.fn(async (_a: string, _f: string, _u: number, p: { filename: string }) => new File(['x'], p.filename)),
    ...zmeny,
  } as unknown as KlientKonceptu;
}

describe('a draft opened again', () => {
  it('keeps its threading, options, files and a sanitized body', async () => {
    const d = detail({
      inReplyTo: '<b@x>',
      refs: ['<a@x>', '<b@x>'],
      html: '<p onclick="x()">Ahoj</p><script>zle()</script>',
      attachments: [{ index: 0, filename: 'a.pdf', contentType: 'application/pdf' }],
    });
    const k = await nactiKoncept(klient(d), MISTO, () => true);
    expect(k).toMatchObject({ ...MISTO, mode: 'reply', inReplyTo: '<b@x>', references: '<a@x> <b@x>', to: 'bob@example.cz', bodyFormat: 'html', volby: { priority: 'high' } });
    expect(k!.bodyHtml).not.toMatch(/script|onclick/);
    expect(k!.files.map((f) => f.name)).toEqual(['a.pdf']);
  });

  it('opens without options when they cannot be read, and without files when one download fails', async () => {
    const d = detail({ attachments: [{ index: 0, filename: 'a.pdf', contentType: '' }, { index: 1, filename: 'b.pdf', contentType: '' }] });
    const k = await nactiKoncept(
      klient(d, {
        volbyKonceptu: async () => {
          throw new Error('404');
        },
        attachmentFile: async (_a: string, _f: string, _u: number, p: { index: number }) => {
          if (p.index === 1) throw new Error('HTTP 500');
          return new File(['x'], 'a.pdf');
        },
      }),
      MISTO,
      () => true,
    );
    expect(k).toMatchObject({ mode: 'new', volby: null, files: [], bodyFormat: 'text', body: 'Ahoj' });
  });

  it('gives nothing once the user has moved on', async () => {
    const k = klient(detail({ attachments: [{ index: 0, filename: 'a.pdf', contentType: '' }] }));
    expect(await nactiKoncept(k, MISTO, () => false)).toBeNull();
    expect(k.attachmentFile).not.toHaveBeenCalled();
  });
});

describe('drafts paths', () => {
  const slozky = [{ path: 'INBOX' }, { path: 'Rozepsane', specialUse: '\\Drafts' }, { path: 'Archive' }];
  it.each([
    ['Rozepsane', slozky, true],
    ['INBOX.Drafts', slozky, true],
    ['Koncepty', [{ path: 'INBOX' }], true],
    ['Archive', slozky, false],
  ])('%s is a drafts path: %s', (cesta, s, ano) => {
    expect(jeCestaKonceptu(cesta, s)).toBe(ano);
  });
});
