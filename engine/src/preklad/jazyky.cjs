'use strict';
// Languages a translation can start from or end in: those the page can recognise in a message.
// A general model translates between any two of them, so every ordered pair is a direction.

const JAZYKY = Object.freeze(['cs', 'sk', 'pl', 'en', 'de', 'es', 'fr', 'it', 'pt', 'ru', 'uk', 'bg', 'et']);

const VSECHNY_SMERY = Object.freeze(JAZYKY.flatMap((z) => JAZYKY.filter((na) => na !== z).map((na) => z + na)));

// Made on the first translation: the display names load the locale data, a good part of the
// engine's start when made with the module.
let nazvy = null;

// The model is told the language by its English name: models follow that best.
function anglickyNazev(kod) {
  try {
    nazvy ??= new Intl.DisplayNames(['en'], { type: 'language' });
    return nazvy.of(kod) || kod;
  } catch {
    return kod;
  }
}

const jeJazyk = (kod) => typeof kod === 'string' && JAZYKY.includes(kod);

module.exports = { JAZYKY, VSECHNY_SMERY, anglickyNazev, jeJazyk };
