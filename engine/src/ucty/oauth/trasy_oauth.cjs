'use strict';
// /api/oauth/microsoft: starting a browser sign-in and asking how it stands.
function trasyOauth(smerovac, { prihlaseniMicrosoft }) {
  smerovac.post('/api/oauth/microsoft/start', () => prihlaseniMicrosoft.start());
  smerovac.get('/api/oauth/microsoft/stav/:id', ({ parametry }) => prihlaseniMicrosoft.stavPrihlaseni(parametry.id));
}

module.exports = { trasyOauth };
