import { describe, it, expect } from 'vitest';
import { instalujEscape, pridejEscape } from './escape';
import { otevriVrstvu } from './vrstvy';

function escape() {
  const e = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
  document.body.dispatchEvent(e);
  return e.defaultPrevented;
}

describe('Escape stack', () => {
  it('only the top handler runs, and the key stops when it answers true', () => {
    instalujEscape();
    const zavreno: string[] = [];
    const odeber1 = pridejEscape(() => (zavreno.push('spodní'), true));
    const odeber2 = pridejEscape(() => (zavreno.push('horní'), true));
    expect(escape()).toBe(true);
    odeber2();
    expect(escape()).toBe(true);
    expect(zavreno).toEqual(['horní', 'spodní']);
    odeber1();
    expect(escape()).toBe(false);
  });

  it('a handler answering false lets the key through; removal takes the last occurrence', () => {
    const h = () => false;
    const a = pridejEscape(h);
    const b = pridejEscape(h);
    b();
    expect(escape()).toBe(false);
    a();
    a();
  });

  it('a key already handled is left alone', () => {
    let volano = false;
    const odeber = pridejEscape(() => (volano = true));
    const e = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    e.preventDefault();
    document.body.dispatchEvent(e);
    expect(volano).toBe(false);
    odeber();
  });
});

describe('layers', () => {
  it('each new layer lies above; after all close the order starts again at 200', () => {
    const a = otevriVrstvu();
    const b = otevriVrstvu();
    const c = otevriVrstvu(2);
    expect([a.z, b.z, c.z]).toEqual([200, 210, 240]);
    a.uvolni();
    a.uvolni();
    b.uvolni();
    const d = otevriVrstvu();
    expect(d.z).toBe(230);
    c.uvolni();
    d.uvolni();
  });

  it('the first layer after all closed gets 200 again', () => {
    const a = otevriVrstvu();
    a.uvolni();
    const b = otevriVrstvu();
    expect(b.z).toBe(200);
    b.uvolni();
  });
});
