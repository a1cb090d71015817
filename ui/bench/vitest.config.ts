import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';

// Benchmarks of the front end's own code: they print ratios against a reference measured in the
// same run and assert nothing about time.
export default defineConfig({
  plugins: [svelte()],
  resolve: { conditions: ['browser'] },
  test: {
    root: new URL('..', import.meta.url).pathname,
    include: ['bench/**/*.mereni.ts'],
    environment: 'jsdom',
    fileParallelism: false,
    pool: 'forks',
    testTimeout: 600_000,
  },
});
