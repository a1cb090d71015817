import { describe, expect, it, vi } from 'vitest';
import { odeslanePozdeji, odesliHned, stavPolozky, zrusOdeslani, type PolozkaFronty, type SluzbyFronty } from './fronty_odesilani';

const t = (k: string, h?: Record<string, string | number>) => (h ? `${k} ${JSON.stringify(h)}` : k);

it.each([
  [{ zastaveno: true, moznaOdeslana: true, chyba: 'reset' }, { text: 'outbox.maybeSent', popis: 'reset' }],
  [{ zastaveno: true, chyba: '550 no' }, { text: 'outbox.stopped {"err":"550 no"}' }],
  [{ chyba: 'ECONNREFUSED', pokus: 5 }, { text: 'outbox.waiting · outbox.lastTry {"when":"@5"}', popis: 'ECONNREFUSED' }],
  [{ chyba: 'ECONNREFUSED' }, { text: 'outbox.waiting', popis: 'ECONNREFUSED' }],
  [{ zastaveno: true }, null],
  [{}, null],
])('status of %j', (p, cekany) => {
  expect(stavPolozky({ id: 1, ...p }, t, (ms) => `@${ms}`)).toEqual(cekany);
});

class ChybaOdeslani extends Error {
  data = { moznaOdeslana: true };
}

function sluzby(odpovedi: boolean[], zmeny: Partial<SluzbyFronty> = {}) {
  const hlasky: string[] = [];
  const s: SluzbyFronty = {
    sendScheduledNow: vi.fn(async () => ({})),
    cancelScheduled: vi.fn(async () => ({})),
    t,
    hlaska: (text) => void hlasky.push(text),
    potvrd: vi.fn(async () => odpovedi.shift() ?? false),
    onChanged: vi.fn(),
    ...zmeny,
  };
  return { s, hlasky };
}

const polozka = (zmeny: Partial<PolozkaFronty> = {}): PolozkaFronty => ({ id: 4, subject: 'Faktura', ...zmeny });

describe('send now', () => {
  it('a stopped, possibly sent item asks first; refusing sends nothing', async () => {
    const { s } = sluzby([false]);
    await odesliHned(s, polozka({ zastaveno: true, moznaOdeslana: true }), 'u1');
    expect(s.sendScheduledNow).not.toHaveBeenCalled();
    expect(vi.mocked(s.potvrd).mock.calls[0][1]).toMatchObject({ fokusNaZrusit: true, okLabel: 'outbox.sendAgain' });
  });

  it('a refusal because it may have left asks once; agreeing sends again with the item account', async () => {
    const odeslani = vi.fn().mockRejectedValueOnce(new ChybaOdeslani('may have left')).mockResolvedValueOnce({});
    const { s, hlasky } = sluzby([true], { sendScheduledNow: odeslani });
    await odesliHned(s, polozka({ account: 'u2' }), 'u1');
    expect(odeslani.mock.calls).toEqual([
      ['u2', 4, false],
      ['u2', 4, true],
    ]);
    expect(s.potvrd).toHaveBeenCalledTimes(1);
    expect(hlasky).toEqual(['sched.sentNow']);
    expect(s.onChanged).toHaveBeenCalledWith(4);
  });

  it('declining that question reloads without an id; a plain failure reports it', async () => {
    const a = sluzby([false], { sendScheduledNow: vi.fn().mockRejectedValue(new ChybaOdeslani('x')) });
    await odesliHned(a.s, polozka(), 'u1');
    expect(a.s.onChanged).toHaveBeenCalledWith();
    expect(a.hlasky).toEqual([]);

    const b = sluzby([], { sendScheduledNow: vi.fn().mockRejectedValue(new Error('no route')) });
    await odesliHned(b.s, polozka(), 'u1');
    expect(b.s.potvrd).not.toHaveBeenCalled();
    expect(b.hlasky).toEqual(['sched.sendFailed {"err":"no route"}']);
    expect(b.s.onChanged).toHaveBeenCalledWith();
  });
});

describe('take back', () => {
  it('asks with the subject, then sends the message back to drafts', async () => {
    const { s, hlasky } = sluzby([true]);
    await zrusOdeslani(s, polozka({ subject: '' }), 'u1');
    expect(s.potvrd).toHaveBeenCalledWith('sched.confirmCancel {"subject":"sched.noSubject"}');
    expect(s.cancelScheduled).toHaveBeenCalledWith('u1', 4);
    expect([hlasky, vi.mocked(s.onChanged).mock.calls]).toEqual([['sched.canceledToDraft'], [[4]]]);
  });

  it('a failure keeps the item', async () => {
    const { s, hlasky } = sluzby([true], { cancelScheduled: vi.fn().mockRejectedValue(new Error('locked')) });
    await zrusOdeslani(s, polozka(), 'u1');
    expect(hlasky).toEqual(['sched.cancelFailed {"err":"locked"}']);
    expect(s.onChanged).not.toHaveBeenCalled();
  });
});

it('only items that left on their own count as sent later', () => {
  const predtim = [polozka({ id: 1 }), polozka({ id: 2 }), polozka({ id: 3 })];
  expect(odeslanePozdeji(predtim, [polozka({ id: 3 })], new Set(['2'])).map((p) => p.id)).toEqual([1]);
});
