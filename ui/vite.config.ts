import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';

// The built page runs under a strict Content-Security-Policy (script-src 'self', no inline
// script, no eval): every script must be an emitted file, never inlined into index.html.
export default defineConfig({
  plugins: [svelte()],
  base: '/',
  // The document worker's libraries carry two fallbacks that would compile text (a global lookup
  // for old engines, setImmediate with a string); neither is ever wanted under our policy.
  worker: {
    plugins: () => [
      {
        name: 'bez-eval',
        transform: (kod: string, id: string) =>
          !id.includes('node_modules')
            ? null
            : kod
            .replace(/Function\(\s*["']return this["']\s*\)\(\)/g, 'globalThis')
            .replace(/new Function\(["']{2}\s*\+\s*[\w$]+\)/g, '(()=>{throw new TypeError("setImmediate needs a function")})'),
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
    // The page is served from the program itself; one script holding the six text tables is fine.
    chunkSizeWarningLimit: 1500,
  },
  test: {
    environment: 'jsdom',
    include: ['{core,main_window,reading,writing,settings,look,config}/**/*.test.ts', 'tests/**/*.test.ts'],
    restoreMocks: true,
    // the machine is shared with other builds
    maxWorkers: 3,
    minWorkers: 1,
    unstubGlobals: true,
  },
});
