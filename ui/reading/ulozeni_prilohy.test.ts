import { describe, expect, it, vi } from 'vitest';

const uloz = vi.fn(async (_o: { defaultPath?: string }) => '/home/alena/ulozeno.pdf');
const saveAttachment = vi.fn(async () => ({ path: '/home/alena/ulozeno.pdf' }));
vi.mock('../core/ramec', () => ({ dialogy: { uloz: (o: { defaultPath?: string }) => uloz(o) } }));
vi.mock('../core/platforma', () => ({ veShellu: () => true }));
vi.mock('../core/klient_motoru', () => ({ klientMotoru: { saveAttachment: () => saveAttachment() } }));

const { ulozPrilohu } = await import('../core/tisk');

describe('saving an attachment', () => {
  it.each([
    ['faktura\u202efdp.exe', 'faktura_fdp.exe'],
    ['\u2067faktura\u2069.pdf\u2028.exe', '_faktura_.pdf_.exe'],
    ['zprava\u200f\u0085.txt', 'zprava__.txt'],
    ['Faktura únor.pdf', 'Faktura únor.pdf'],
  ])('offers %j under a name that shows its real extension', async (jmeno, nabizene) => {
    await ulozPrilohu({ account: 'a1', folder: 'INBOX', uid: 7, cesta: [] }, { index: 0, filename: jmeno, contentType: 'application/pdf', size: 10 });
    expect(uloz).toHaveBeenLastCalledWith({ defaultPath: nabizene });
  });
});
