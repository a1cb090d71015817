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

// Requires the modules one per turn of the event loop: a library whose first load would hold the engine
// for over 100 ms is loaded in parts of a few tens of ms, with requests answered in between. A part that
// is not there (another version of the library) is passed over; the library's own require does the rest.
async function nactiPoCastech(moduly) {
  for (const m of moduly) {
    await new Promise((hotovo) => setImmediate(hotovo));
    try {
      require(m);
    } catch {
      // loaded with the library itself, if it needs it
    }
  }
}

module.exports = { lina, nactiPoCastech };
