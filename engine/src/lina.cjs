'use strict';
// Libraries loaded on first use: a start without accounts, or a first list served from the
// store, needs none of the IMAP, MIME, crypto, calendar or archive code; loading it all up front
// took most of the engine's start-up time and a fifth of its idle memory.

// Returns a function that loads the value once, on its first call, and then hands it out.
function lina(nacti) {
  let hodnota;
  let nacteno = false;
  return () => {
    if (!nacteno) {
      hodnota = nacti();
      nacteno = true;
    }
    return hodnota;
  };
}

module.exports = { lina };
