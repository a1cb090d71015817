'use strict';
// Assembles the engine: store, services, routes, HTTP server.
const { Smerovac } = require('./http/smerovac.cjs');
const { vytvorServerHttp } = require('./http/server_http.cjs');
const { Udalosti } = require('./udalosti.cjs');
const { otevriUloziste } = require('./uloziste.cjs');
const { Volby, trasyVoleb } = require('./volby.cjs');

function sestavMotor(konfigurace) {
  const db = otevriUloziste(konfigurace.data);
  const udalosti = new Udalosti();
  const volby = new Volby(db);
  const smerovac = new Smerovac();
  const kontext = { konfigurace, db, udalosti, volby };

  smerovac.get('/api/health', () => ({ ok: true }));
  trasyVoleb(smerovac, kontext);

  const server = vytvorServerHttp({ klic: konfigurace.klic, smerovac, udalosti });

  async function zastav() {
    udalosti.zavri();
    await new Promise((hotovo) => {
      server.close(() => hotovo());
      server.closeAllConnections();
    });
    db.close();
  }

  return { server, smerovac, kontext, zastav };
}

module.exports = { sestavMotor };
