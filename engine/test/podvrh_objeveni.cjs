'use strict';
// Loaded into an engine by page tests only (node --require): server discovery then reads a fake
// configuration-document server and fake DNS records instead of the network. The engine itself
// never loads this file.
const { nahradZdrojeProTesty } = require('../src/ucty/objeveni.cjs');
const { stahni } = require('../src/sdileni/bezpecne_stahovani.cjs');

const { portDokumentu, srv = {}, mx = {} } = JSON.parse(process.env.KORVELIN_TEST_OBJEVENI || '{}');
const nenalezeno = (jmeno) => Promise.reject(Object.assign(new Error(`ENOTFOUND ${jmeno}`), { code: 'ENOTFOUND' }));

nahradZdrojeProTesty({
  stahni: (url, volby) => {
    const u = new URL(url);
    if (!portDokumentu) return Promise.reject(new Error('no document server'));
    return stahni(`http://${u.hostname}:${portDokumentu}${u.pathname}${u.search}`, {
      ...volby,
      resolve: async () => [{ address: '127.0.0.1', family: 4 }],
      zakazana: () => false,
    });
  },
  resolver: {
    resolveSrv: (jmeno) => (srv[jmeno] ? Promise.resolve(srv[jmeno]) : nenalezeno(jmeno)),
    resolveMx: (jmeno) => (mx[jmeno] ? Promise.resolve(mx[jmeno]) : nenalezeno(jmeno)),
  },
  casDokumentuMs: 2000,
  casDnsMs: 500,
});
