import { describe, it, expect, vi, afterEach } from 'vitest';
import { ProudUdalosti } from './proud_udalosti';

class FalesnyProud extends EventTarget {
  static vsechny: FalesnyProud[] = [];
  readyState = 0;
  zavren = false;
  constructor(readonly url: string) {
    super();
    FalesnyProud.vsechny.push(this);
  }
  close() {
    this.zavren = true;
    this.readyState = 2;
  }
  posli(typ: string, data?: string) {
    this.dispatchEvent(new MessageEvent(typ, { data }));
  }
  chyba(konecna: boolean) {
    this.readyState = konecna ? 2 : 0;
    this.dispatchEvent(new Event('error'));
  }
}

afterEach(() => {
  FalesnyProud.vsechny = [];
  vi.useRealTimers();
});

function proud(obsluhy = {}) {
  return new ProudUdalosti(obsluhy, { vytvor: (url) => new FalesnyProud(url) as unknown as EventSource, obnovaPo: 3000 });
}

describe('engine event stream', () => {
  it('keeps the stream when only the folder changes and reopens it for another account', () => {
    const p = proud();
    p.otevri('a1', 'INBOX');
    p.otevri('a1', 'Archiv');
    expect(FalesnyProud.vsechny).toHaveLength(1);
    expect(FalesnyProud.vsechny[0].url).toBe('http://127.0.0.1:3001/api/events?account=a1&folder=INBOX');
    p.otevri('a2', 'Odeslané');
    expect(FalesnyProud.vsechny).toHaveLength(2);
    expect(FalesnyProud.vsechny[0].zavren).toBe(true);
    expect(FalesnyProud.vsechny[1].url).toBe('http://127.0.0.1:3001/api/events?account=a2&folder=Odeslan%C3%A9');
    p.otevri('a3');
    expect(FalesnyProud.vsechny[2].url).toContain('folder=INBOX');
  });

  it('hands over the three events; data that is not JSON is ignored', () => {
    const obsluhy = { novaPosta: vi.fn(), upozorneni: vi.fn(), reakce: vi.fn() };
    proud(obsluhy).otevri('a1');
    const s = FalesnyProud.vsechny[0];
    s.posli('new-mail', 'ne-json');
    s.posli('mail-notice', '{"account":"a1","from":"Jana","subject":"Ahoj"}');
    s.posli('mail-notice', '{rozbité');
    s.posli('reaction-notice', '{"emoji":"👍","folder":"INBOX","uid":7}');
    expect(obsluhy.novaPosta).toHaveBeenCalledTimes(1);
    expect(obsluhy.upozorneni.mock.calls).toEqual([[{ account: 'a1', from: 'Jana', subject: 'Ahoj' }]]);
    expect(obsluhy.reakce.mock.calls).toEqual([[{ emoji: '👍', folder: 'INBOX', uid: 7 }]]);
  });

  it('leaves a retrying stream to its client, and reopens one that gave up', () => {
    vi.useFakeTimers();
    const spojeni = vi.fn();
    proud({ spojeni }).otevri('a1');
    const prvni = FalesnyProud.vsechny[0];
    prvni.chyba(false);
    vi.advanceTimersByTime(5000);
    expect(FalesnyProud.vsechny).toHaveLength(1);
    prvni.chyba(true);
    vi.advanceTimersByTime(2999);
    expect(FalesnyProud.vsechny).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(FalesnyProud.vsechny).toHaveLength(2);
    FalesnyProud.vsechny[1].dispatchEvent(new Event('open'));
    expect(spojeni.mock.calls).toEqual([[false], [false], [true]]);
  });

  it('closing stops a pending reopen', () => {
    vi.useFakeTimers();
    const p = proud();
    p.otevri('a1');
    FalesnyProud.vsechny[0].chyba(true);
    p.zavri();
    vi.advanceTimersByTime(10_000);
    expect(FalesnyProud.vsechny).toHaveLength(1);
  });

  it('a stream that cannot be created leaves the page without push', () => {
    const p = new ProudUdalosti({}, { vytvor: () => { throw new SyntaxError('bad url'); } });
    expect(() => p.otevri('a1')).not.toThrow();
  });
});
