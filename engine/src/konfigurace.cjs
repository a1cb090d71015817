'use strict';
// What the program hands the engine at start: the environment of the child process.

const { nastaveniMicrosoft } = require('./ucty/oauth/nastaveni_microsoft.cjs');

// The one origin our embedded pages run on; CORS is answered for it alone.
const PUVOD_STRANEK = 'korvelin://app.localhost';

const KLIC_VZOR = /^[0-9a-f]{64}$/;

class ChybaKonfigurace extends Error {}

/**
 * @typedef {object} Konfigurace
 * @property {string} klic
 * @property {string} data
 * @property {string|null} dataPuvodni
 * @property {number} port
 * @property {number|null} rodic
 * @property {string|null} rejstrik
 * @property {ReturnType<typeof nastaveniMicrosoft>} [microsoft]
 * @property {string|null} [ollama]
 * @property {boolean} [pruchod] the scheduled-send pass of a closed program, not the engine itself
 */

/** @returns {Konfigurace} */
function nactiKonfiguraci(env = process.env) {
  const klic = env.KORVELIN_KLIC || '';
  // An engine without a proper key would have to serve everyone or no one: refuse to start.
  if (!KLIC_VZOR.test(klic)) throw new ChybaKonfigurace('KORVELIN_KLIC chybí nebo nemá 64 šestnáctkových znaků — engine nespouštím');
  const data = env.KORVELIN_DATA;
  if (!data) throw new ChybaKonfigurace('KORVELIN_DATA chybí — engine nespouštím');
  const portText = env.PORT ?? '3001';
  const port = /^\d+$/.test(portText) ? Number(portText) : NaN;
  if (!(port >= 0 && port <= 65535)) throw new ChybaKonfigurace(`PORT „${portText}“ není platný port — engine nespouštím`);
  const rodic = /^\d+$/.test(env.KORVELIN_PARENT_PID || '') ? Number(env.KORVELIN_PARENT_PID) : null;
  return {
    klic,
    data,
    dataPuvodni: env.KORVELIN_DATA_PUVODNI || null,
    port,
    rodic,
    // The company register's address; tests point it at a local fake.
    rejstrik: env.KORVELIN_REJSTRIK || null,
    // The Microsoft sign-in: the maker's application ID and, for tests, other endpoints.
    microsoft: nastaveniMicrosoft(env),
    // The local model server for translations; only an address on this computer is used.
    ollama: env.KORVELIN_OLLAMA || null,
  };
}

module.exports = { PUVOD_STRANEK, nactiKonfiguraci, ChybaKonfigurace };
