import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build } from 'vite';
import { KOREN } from './motor';

// The product's page built once more with the test handles of `zkusebni_stranka/` beside its own
// script, into a temporary folder; the product's `dist` stays as `npm run build` left it.

const UI = join(KOREN, 'ui');
export const CESTA_ZKUSEBNI = '/tests/e2e/zkusebni_stranka/index.html';

export async function sestavZkusebniStranku(): Promise<string> {
  const vystup = mkdtempSync(join(tmpdir(), 'korvelin-e2e-stranka-'));
  await build({
    configFile: join(UI, 'vite.config.ts'),
    root: UI,
    logLevel: 'error',
    build: {
      outDir: vystup,
      emptyOutDir: true,
      rollupOptions: { input: join(UI, CESTA_ZKUSEBNI.slice(1)) },
    },
  });
  return vystup;
}
