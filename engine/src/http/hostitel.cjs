'use strict';
// A page on another site can reach 127.0.0.1 through a name that resolves there (DNS
// rebinding); its requests then carry that name in Host. Only our own two spellings pass.

function hostitelSedi(hlavicka, port) {
  if (typeof hlavicka !== 'string') return false;
  const h = hlavicka.toLowerCase();
  return h === `127.0.0.1:${port}` || h === `localhost:${port}`;
}

module.exports = { hostitelSedi };
