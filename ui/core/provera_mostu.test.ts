import { describe, it, expect, afterEach } from 'vitest';
import { proverMost } from './provera_mostu';
import { vlozMost } from '../tests/most_dvojnik';

afterEach(() => delete window.__KORVELIN__);

describe('bridge proof on the root element', () => {
  it.each([
    ['a valid key', 'ab'.repeat(32), { most: 'ok', enginePort: '4100', engineKlic: 'platny' }],
    ['an upper-case key', 'AB'.repeat(32), { most: 'ok', enginePort: '4100', engineKlic: 'neplatny' }],
  ])('%s', async (_, klic, cekane) => {
    vlozMost({ engine_port: () => 4100, engine_klic: () => klic });
    const el = document.createElement('html');
    await proverMost(el);
    expect({ ...el.dataset }).toEqual(cekane);
    expect(el.outerHTML).not.toContain(klic);
  });

  it('a refusal and the absence of the shell are shown', async () => {
    const el = document.createElement('html');
    await proverMost(el);
    expect(el.dataset.most).toBe('mimo-shell');
    vlozMost({ engine_port: () => Promise.reject('command engine_port not allowed') });
    await proverMost(el);
    expect([el.dataset.most, el.dataset.mostChyba]).toEqual(['chyba', 'command engine_port not allowed']);
  });
});
