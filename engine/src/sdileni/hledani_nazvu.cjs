'use strict';
// Name lookups for fetches on the page's behalf. The system's lookup (getaddrinfo) runs in one of
// the few shared worker threads and cannot be stopped: a name whose servers never answer would keep
// its thread long after the fetch gave up, and every other lookup and file operation would queue
// behind it. These lookups read the hosts file and ask the DNS servers themselves (no worker
// thread), and end when told to.
const dns = require('node:dns');
const fs = require('node:fs');
const net = require('node:net');

const CAS_DOTAZU_MS = 4000;
const POKUSU = 2;

function zruseno(jmeno) {
  return Object.assign(new Error(`queryA ECANCELLED ${jmeno}`), { code: 'ECANCELLED', hostname: jmeno });
}

// The hosts file's addresses of a name (lower case), as the system's lookup would find them first.
async function zHosts(jmeno, soubor) {
  let text;
  try {
    text = await fs.promises.readFile(soubor, 'utf8');
  } catch {
    return [];
  }
  const adresy = [];
  for (const radek of text.split('\n')) {
    const [adresa, ...jmena] = radek.replace(/#.*/, '').trim().split(/\s+/);
    const rodina = net.isIP(adresa || '');
    if (rodina && jmena.some((j) => j.toLowerCase() === jmeno)) adresy.push({ address: adresa, family: rodina });
  }
  return adresy.sort((a, b) => a.family - b.family);
}

/** @typedef {{ address: string, family: number }} Adresa */
/**
 * @typedef {object} VolbyHledani
 * @property {AbortSignal} [signal]
 * @property {string[]} [servery]
 * @property {number} [casDotazuMs]
 * @property {number} [pokusu]
 * @property {string} [hosts]
 */

// → [{address, family}], IPv4 first. `signal` ends the lookup at once; `servery` (tests) replaces
// the system's DNS servers.
/** @returns {Promise<Adresa[]>} */
async function najdiAdresy(jmeno, /** @type {VolbyHledani} */ { signal, servery, casDotazuMs = CAS_DOTAZU_MS, pokusu = POKUSU, hosts = '/etc/hosts' } = {}) {
  if (signal && signal.aborted) throw zruseno(jmeno);
  const male = String(jmeno).toLowerCase().replace(/\.$/, '');
  const mistni = await zHosts(male, hosts);
  if (mistni.length) return mistni;
  // Never sent to a DNS server (RFC 6761).
  if (male === 'localhost' || male.endsWith('.localhost')) return [{ address: '127.0.0.1', family: 4 }, { address: '::1', family: 6 }];
  const resolver = new dns.promises.Resolver({ timeout: casDotazuMs, tries: pokusu });
  if (servery) resolver.setServers(servery);
  const zrus = () => resolver.cancel();
  if (signal) signal.addEventListener('abort', zrus, { once: true });
  try {
    const [v4, v6] = await Promise.allSettled([resolver.resolve4(jmeno), resolver.resolve6(jmeno)]);
    const adresy = [
      ...(v4.status === 'fulfilled' ? v4.value.map((address) => ({ address, family: 4 })) : []),
      ...(v6.status === 'fulfilled' ? v6.value.map((address) => ({ address, family: 6 })) : []),
    ];
    if (!adresy.length) throw v4.status === 'rejected' ? v4.reason : (v6.status === 'rejected' && v6.reason) || Object.assign(new Error(`ENOTFOUND ${jmeno}`), { code: 'ENOTFOUND' });
    return adresy;
  } finally {
    if (signal) signal.removeEventListener('abort', zrus);
  }
}

module.exports = { najdiAdresy };
