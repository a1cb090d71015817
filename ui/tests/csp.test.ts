// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { build } from 'vite';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

// Our pages are served with script-src 'self' (no inline script, no eval), object-src 'none'
// and base-uri 'none'; a build that breaks any of these would leave a blank window.
const koren = fileURLToPath(new URL('..', import.meta.url));
let vystup: string;

function soubory(slozka: string): string[] {
  return readdirSync(slozka).flatMap((n) => {
    const p = join(slozka, n);
    return statSync(p).isDirectory() ? soubory(p) : [p];
  });
}

beforeAll(async () => {
  vystup = mkdtempSync(join(tmpdir(), 'korvelin-ui-'));
  await build({ root: koren, logLevel: 'silent', build: { outDir: vystup, emptyOutDir: true } });
}, 120_000);

afterAll(() => {
  if (vystup) rmSync(vystup, { recursive: true, force: true });
});

describe('built page under the content security policy', () => {
  it('index.html loads every script from a file of its own origin', () => {
    const html = readFileSync(join(vystup, 'index.html'), 'utf8');
    const skripty = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi)];
    expect(skripty.length).toBeGreaterThan(0);
    for (const [, atributy, obsah] of skripty) {
      expect(obsah.trim(), 'inline script').toBe('');
      const src = /\bsrc="([^"]+)"/.exec(atributy)?.[1];
      expect(src, 'script without src').toBeDefined();
      expect(src!.startsWith('/'), `script from elsewhere: ${src}`).toBe(true);
      expect(src!.startsWith('//')).toBe(false);
    }
    expect(html).not.toMatch(/\son[a-z]+\s*=/i);
    expect(html).not.toMatch(/javascript:/i);
    expect(html).not.toMatch(/<(object|embed|base)\b/i);
    expect(html).toContain('<div id="app"></div>');
    expect(html).toMatch(/<html lang="cs">/);
  });

  it('no emitted script evaluates text as code', () => {
    const js = soubory(vystup).filter((p) => /\.m?js$/.test(p));
    expect(js.length).toBeGreaterThan(0);
    for (const p of js) {
      const kod = readFileSync(p, 'utf8');
      expect(kod, relative(vystup, p)).not.toMatch(/\beval\s*\(|new\s+Function\s*\(|\bFunction\s*\(\s*["'`]/);
    }
  });

  it('every file that index.html refers to was emitted', () => {
    const html = readFileSync(join(vystup, 'index.html'), 'utf8');
    for (const [, cesta] of html.matchAll(/(?:src|href)="(\/[^"]*)"/g)) {
      expect(statSync(join(vystup, cesta)).isFile(), cesta).toBe(true);
    }
  });
});
