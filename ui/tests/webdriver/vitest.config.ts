import { defineConfig } from 'vitest/config';

// The real program driven through WebKitWebDriver; run under a display and a session bus.
export default defineConfig({
  test: {
    root: new URL('../..', import.meta.url).pathname,
    include: ['tests/webdriver/**/*.webdriver.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 90_000,
    hookTimeout: 90_000,
  },
});
