import { describe, it, expect } from 'vitest';
import { cilovaSlozka, lzePridat, poleP, popisPravidla, radkyNahledu } from './pravidla';

const tr = (k: string, h?: Record<string, unknown>) => `${k}${h ? JSON.stringify(h) : ''}`;

describe('folders a rule may move mail into', () => {
  it.each([
    ['INBOX', false],
    ['INBOX/Trash', false],
    ['INBOX.Junk', false],
    ['Sent Items', false],
    ['Archiv/Drafts', false],
    ['Koš', false],
    ['Nevyžádaná pošta', false],
    ['INBOX/Odložené', false],
    ['Koncepty', false],
    ['INBOX/Projekt', true],
    ['Trashy stuff', true],
    ['Archive', true],
    ['Spamalot/Faktury', true],
  ])('%s → %s', (cesta, cekane) => {
    expect(cilovaSlozka(cesta)).toBe(cekane);
  });
});

describe('the rule form', () => {
  it.each([
    ['subject only', { od: '', predmet: 'Faktura', text: '', cil: 'Faktury' }, true],
    ['sender only', { od: '@firma.cz', predmet: '', text: '', cil: 'Faktury' }, true],
    ['text only', { od: ' ', predmet: '', text: 'objednávka', cil: 'Faktury' }, false],
    ['no target', { od: 'a@b.cz', predmet: '', text: '', cil: '' }, false],
  ])('%s → addable %s', (_, f, cekane) => {
    expect(lzePridat(f)).toBe(cekane);
  });

  it('sends the text only with a sender', () => {
    expect(poleP({ od: '', predmet: 'X', text: 'zbytek', cil: 'c' })).toEqual({ pattern: '', subject: 'X', text: '' });
    expect(poleP({ od: 'a@b.cz', predmet: '', text: 'obj', cil: 'c' })).toEqual({ pattern: 'a@b.cz', subject: '', text: 'obj' });
  });
});

describe('how a rule reads', () => {
  it.each([
    [{ id: 1, kind: 'domain', pattern: 'firma.cz', target: 'F' }, '@firma.cz → F'],
    [{ id: 2, kind: 'sender', pattern: 'a@b.cz', subject: 'Fa', text: 'obj', target: 'F' },
      'a@b.cz · rules.showSubject{"subject":"Fa"} · rules.showText{"text":"obj"} → F'],
    [{ id: 3, kind: 'predmet', pattern: '', subject: 'Fa', target: 'F' }, 'rules.showSubject{"subject":"Fa"} → F'],
  ])('%j', (p, cekane) => {
    expect(popisPravidla(p, tr)).toBe(cekane);
  });
});

describe('the preview before a rule is made', () => {
  it('has no lines when nothing would move and nothing lies elsewhere', () => {
    expect(radkyNahledu({ vDorucene: 0, jinde: [] }, 'F', tr)).toEqual([]);
  });
  it('names the Inbox messages and each other folder', () => {
    expect(radkyNahledu({ vDorucene: 2, jinde: [{ n: 1, folder: 'Archive' }] }, 'F', tr)).toEqual([
      'rules.previewMove{"n":2,"target":"F"}',
      'rules.previewElsewhere{"n":1,"folder":"Archive","target":"F"}',
    ]);
  });
});
