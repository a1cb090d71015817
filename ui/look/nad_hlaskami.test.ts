import { afterEach, describe, expect, it } from 'vitest';
import { zvedaHlasky } from './nad_hlaskami';

const lista = (vyska: number) => {
  const el = document.createElement('div');
  Object.defineProperty(el, 'offsetHeight', { value: vyska });
  return el;
};
const zvednuti = () => document.documentElement.style.getPropertyValue('--kx-toast-nad');

afterEach(() => document.documentElement.removeAttribute('style'));

describe('toasts above a bottom bar', () => {
  it('are lifted by the tallest bar shown and drop back once the last one goes', () => {
    const konecA = zvedaHlasky(lista(44));
    expect(zvednuti()).toBe('44px');
    const konecB = zvedaHlasky(lista(60));
    expect(zvednuti()).toBe('60px');
    konecB();
    expect(zvednuti()).toBe('44px');
    konecA();
    expect(zvednuti()).toBe('');
  });
});
