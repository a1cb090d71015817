'use strict';
// Languages a translation can start from or end in: those the page can recognise in a message.
// A general model translates between any two of them, so every ordered pair is a direction.

const JAZYKY = Object.freeze(['cs', 'sk', 'pl', 'en', 'de', 'es', 'fr', 'it', 'pt', 'ru', 'uk', 'bg', 'et']);

const VSECHNY_SMERY = Object.freeze(JAZYKY.flatMap((z) => JAZYKY.filter((na) => na !== z).map((na) => z + na)));

const NAZVY = new Intl.DisplayNames(['en'], { type: 'language' });

// The model is told the language by its English name: models follow that best.
function anglickyNazev(kod) {
  try {
    return NAZVY.of(kod) || kod;
  } catch {
    return kod;
  }
}

const jeJazyk = (kod) => typeof kod === 'string' && JAZYKY.includes(kod);

module.exports = { JAZYKY, VSECHNY_SMERY, anglickyNazev, jeJazyk };
