// The "send while closed" switch: what the settings show after the system answers.

export interface StavPlanovace {
  podporovano: boolean;
  zapnuto: boolean;
  kazdychMinut?: number;
  chyba?: string | null;
}

export interface Prepinani {
  stav: StavPlanovace | null;
  chyba: string;
}

/** Switches and reads the answer: a switch-on the system refused names why (or says it failed). */
export async function prepni(
  nastav: (zapnout: boolean) => Promise<StavPlanovace>,
  zapnout: boolean,
  t: (klic: 'osplan.failed') => string,
): Promise<Prepinani> {
  try {
    const stav = await nastav(zapnout);
    if (zapnout && !stav.zapnuto) return { stav, chyba: stav.chyba || t('osplan.failed') };
    return { stav, chyba: '' };
  } catch (e) {
    return { stav: null, chyba: e instanceof Error ? e.message : String(e) };
  }
}
