// Components under test draw real texts in any language: every table is loaded before a test runs,
// as the page has its own language loaded before it mounts.
import { JAZYKY } from '../core/jazyky';
import { nactiJazyk } from '../look/texty/nacitani';

await Promise.all(JAZYKY.map(nactiJazyk));
