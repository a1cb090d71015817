// Components that borrow from another area are mounted in tests with what the frame lends the
// real page, so a test exercises the same pieces the program wires together.
import { KLIC_ZAPUJCEK_NASTAVENI } from '../core/zapujcky';
import { kontextStranky, zapujckyStranky } from '../app/zapujcky';
import zapujckyNastaveni from '../app/zapujcky_nastaveni';

export { kontextStranky, zapujckyStranky, zapujckyNastaveni };

/** The page's context and the settings dialog's, for a settings component. */
export function kontextNastaveni(): Map<symbol, unknown> {
  const kontext = kontextStranky();
  kontext.set(KLIC_ZAPUJCEK_NASTAVENI, zapujckyNastaveni);
  return kontext;
}
