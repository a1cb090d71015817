import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';

// The built page runs under a strict Content-Security-Policy (script-src 'self', no inline
// script, no eval): every script must be an emitted file, never inlined into index.html.
export default defineConfig({
  plugins: [svelte()],
  base: '/',
  // The document worker's libraries carry code paths that compile text (a global lookup for old
  // engines, setImmediate with a string, a template engine the parsers never call). Our policy
  // forbids it anyway; here each becomes a plain error, so no such path is left in the bundle.
  worker: {
    plugins: () => [
      {
        name: 'bez-eval',
        transform: (kod: string, id: string) =>
          !id.includes('node_modules')
            ? null
            : kod
                .replace(/Function\(\s*["']return this["']\s*\)\(\)/g, 'globalThis')
                .replace(/\bnew Function\(/g, '(function(){throw new EvalError("text is never run as code")})('),
      },
    ],
  },
  // Components mounted in tests need the browser build of the runtime.
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined,
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    target: 'es2022',
    sourcemap: false,
    // The page is served from the program itself: a large first script costs parsing, not transfer.
    chunkSizeWarningLimit: 1500,
  },
  test: {
    environment: 'jsdom',
    include: ['{app,mail,reading,writing,contacts,calendar,databoxes,outbox,settings,look,core,config}/**/*.test.ts', 'tests/**/*.test.ts'],
    setupFiles: ['tests/texty_pro_testy.ts'],
    restoreMocks: true,
    // the machine is shared with other builds
    maxWorkers: 3,
    minWorkers: 1,
    unstubGlobals: true,
  },
});
