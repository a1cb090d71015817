import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import type { Plugin } from 'vite';

// The entry script starts the page's texts and then loads the window's code, a chunk of its own.
// The page asks for that chunk, the chunks it imports and its style sheets at once, as if the
// entry imported it: the texts are fetched beside the code instead of after it has run.
function oknoSeStrankou(): Plugin {
  return {
    name: 'okno-se-strankou',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const okno = Object.values(ctx.bundle ?? {}).find((c) => c.type === 'chunk' && c.moduleIds.some((m) => m.endsWith('/app/okno.ts')));
        if (!okno || okno.type !== 'chunk') return [];
        const chunky = [okno.fileName, ...okno.imports];
        const styly = chunky.flatMap((f) => {
          const c = ctx.bundle?.[f];
          return c?.type === 'chunk' ? [...(c.viteMetadata?.importedCss ?? [])] : [];
        });
        const odkaz = (rel: string, f: string) => ({ tag: 'link', attrs: { rel, crossorigin: true, href: `/${f}` }, injectTo: 'head' as const });
        return [
          ...chunky.filter((f) => !html.includes(`/${f}"`)).map((f) => odkaz('modulepreload', f)),
          ...styly.filter((f) => !html.includes(`/${f}"`)).map((f) => odkaz('stylesheet', f)),
        ];
      },
    },
  };
}

// The built page runs under a strict Content-Security-Policy (script-src 'self', no inline
// script, no eval): every script must be an emitted file, never inlined into index.html.
export default defineConfig({
  plugins: [svelte(), oknoSeStrankou()],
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
