// ical.js describes only its ES module; its require() build (UMD) hands out that module's default
// export itself, which is what the engine loads.
declare module 'ical.js' {
  const ICAL: typeof import('../node_modules/ical.js/dist/types/module.js', { with: { 'resolution-mode': 'import' } }).default;
  export = ICAL;
}
