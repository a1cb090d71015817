import { describe, expect, it } from 'vitest';
import { blizkeSmazani, jmenoZfo, lzeOdeslat, pocetDokumentu, pozadavekOdeslani, type NovaZprava } from './datovky';

const DEN = 24 * 3600 * 1000;
const nova = (z: Partial<NovaZprava> = {}): NovaZprava => ({
  recipientId: 'abc1234', recipientName: '', subject: 'Žádost', senderRefNumber: '', text: '', soubory: [new File(['x'], 'a.pdf')], ...z,
});

describe('data-box rules', () => {
  it('marks the deletion date only within the last 14 days of the 90', () => {
    const ted = Date.UTC(2026, 5, 1);
    expect(blizkeSmazani({ id: '1', accepted: ted - 80 * DEN }, ted)).toBe(ted + 10 * DEN);
    expect(blizkeSmazani({ id: '1', accepted: new Date(ted - 80 * DEN).toISOString() }, ted)).toBe(ted + 10 * DEN);
    expect(blizkeSmazani({ id: '1', accepted: ted - 70 * DEN }, ted)).toBeNull();
    expect(blizkeSmazani({ id: '1', accepted: ted - 91 * DEN }, ted)).toBeNull();
    expect(blizkeSmazani({ id: '1', accepted: null }, ted)).toBeNull();
  });

  it('names the signed original without the id\'s other characters', () => {
    expect(jmenoZfo('12/34-5')).toBe('DZ_12345.zfo');
    expect(jmenoZfo('ab ž.č9')).toBe('DZ_ab9.zfo');
  });

  it.each([
    ['abc1234', true],
    [' abc1234 ', true],
    ['abc123', false],
    ['abc-123', false],
    ['abc12345', false],
  ])('recipient id %j allows sending: %s', (id, ok) => {
    expect(lzeOdeslat(nova({ recipientId: id }))).toBe(ok);
  });

  it('needs a subject and a file or a text; a text counts as one document', () => {
    expect(lzeOdeslat(nova({ subject: '  ' }))).toBe(false);
    expect(lzeOdeslat(nova({ soubory: [], text: ' ' }))).toBe(false);
    expect(lzeOdeslat(nova({ soubory: [], text: 'Dobrý den' }))).toBe(true);
    expect(pocetDokumentu(nova({ text: 'Dobrý den', soubory: [new File(['a'], 'a'), new File(['b'], 'b')] }))).toBe(3);
  });

  it('sends trimmed values, leaves empty optional ones out, encodes files and names one it cannot read', async () => {
    const z = await pozadavekOdeslani(nova({ recipientId: ' abc1234 ', subject: ' Věc ', soubory: [new File([new Uint8Array([0, 255, 1])], 'a.bin')] }));
    expect(z).toEqual({ recipientId: 'abc1234', subject: 'Věc', documents: [{ filename: 'a.bin', mimeType: 'application/octet-stream', base64: 'AP8B' }] });
    const vadny = new File(['x'], 'vadny.pdf');
    vadny.arrayBuffer = () => Promise.reject(new Error('gone'));
    await expect(pozadavekOdeslani(nova({ soubory: [vadny] }))).rejects.toThrow('Soubor „vadny.pdf“ se nepodařilo přečíst.');
  });
});
