import { describe, it, expect } from 'vitest';
import { SANDBOX_TISKU, sPolitikouTisku, vytvorTiskovyRamec } from './tiskovy_ramec';

describe('print frame', () => {
  it('puts our policy first and drops the message\'s own policy, refresh, base and scripts', () => {
    const list = '<html><head><title>S</title><meta http-equiv="refresh" content="0;url=http://x.test/"></head><body><meta http-equiv="Content-Security-Policy" content="img-src *"><base href="http://x.test/"><script>x()</script><p>t</p></body></html>';
    const d = new DOMParser().parseFromString(sPolitikouTisku(list, true), 'text/html');
    const meta = d.querySelectorAll('meta[http-equiv]');
    expect(meta.length).toBe(1);
    expect(d.head.firstElementChild).toBe(meta[0]);
    expect(meta[0].getAttribute('content')).toBe("default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:; base-uri 'none'; form-action 'none'");
    expect(d.querySelectorAll('base, script').length).toBe(0);
    expect(d.title).toBe('S');
  });

  it('lets remote pictures in only when they are not blocked', () => {
    expect(sPolitikouTisku('<p>x</p>', false)).toContain('img-src data: https: http:;');
  });

  it('the frame can run nothing and stays hidden', () => {
    const f = vytvorTiskovyRamec('<p>x</p>', true);
    expect(f.getAttribute('sandbox')).toBe(SANDBOX_TISKU);
    expect(SANDBOX_TISKU).not.toContain('allow-scripts');
    expect(f.getAttribute('aria-hidden')).toBe('true');
    f.remove();
  });
});
