// The emoji table with its search codes, emoticons, code completion and the recent list.

const RADKY = `😀 grinning smile happy|😃 smiley happy|😄 laugh happy|😁 grin|😆 laughing haha xd|😅 sweat_smile phew|🤣 rofl rolling|😂 joy lol cry_laugh|🙂 slightly_smiling smile|🙃 upside_down|😉 wink|😊 blush smile|😇 innocent angel|🥰 smiling_hearts love|😍 heart_eyes love|😘 kissing_heart kiss|😗 kissing|😋 yum tasty|😛 tongue p|😜 winking_tongue|🤪 zany crazy|🤨 raised_eyebrow|🧐 monocle|🤓 nerd geek|😎 sunglasses cool|🥳 party celebrate party_face|🤩 star_struck wow|😏 smirk|😒 unamused meh|😞 disappointed sad|😔 pensive sad|😟 worried|🙁 frowning sad|😣 persevere|😖 confounded|😫 tired|😩 weary|🥺 pleading puppy|😢 cry sad tear|😭 sob crying|😤 triumph steam|😠 angry mad|😡 rage angry|🤬 cursing swear|😳 flushed embarrassed|🥵 hot|🥶 cold|😱 scream shock|😨 fearful scared|😰 anxious sweat|😥 sad_relieved|😓 downcast_sweat|🤗 hug hugging|🤔 thinking hmm|🤭 hand_over_mouth oops|🤫 shush quiet|😶 no_mouth speechless|😐 neutral|😑 expressionless|😬 grimacing awkward|🙄 roll_eyes|😴 sleeping zzz|🤤 drooling|😷 mask sick|🤒 thermometer sick|🤕 bandage hurt|🤮 vomiting sick|🥴 woozy|😵 dizzy|🤯 mind_blown wow|🤠 cowboy|😈 devil smiling_imp|👻 ghost|💀 skull dead|🤡 clown|💩 poop poo|👍 thumbsup +1 ok yes like|👎 thumbsdown -1 no dislike|👌 ok_hand perfect|🤌 pinched_fingers|✌️ victory peace|🤞 fingers_crossed luck|🤟 love_you|🤘 rock horns|👏 clap applause clap2|🙌 raised_hands hooray|🙏 pray thanks please|🤝 handshake deal|💪 muscle strong|👋 wave hi bye|🤙 call_me|✍️ writing|👀 eyes look|❤️ heart love red_heart|🧡 orange_heart|💛 yellow_heart|💚 green_heart|💙 blue_heart|💜 purple_heart|🖤 black_heart|🤍 white_heart|💔 broken_heart|💕 two_hearts|💖 sparkling_heart|💯 100 hundred perfect|🔥 fire lit|✨ sparkles|⭐ star|🌟 glowing_star|⚡ zap lightning|💥 boom collision|🎉 tada party celebrate|🎊 confetti|🎁 gift present|🏆 trophy win|✅ check done ok|❌ x cross no|❓ question|❗ exclamation important|⚠️ warning|💡 idea bulb|📌 pin|📎 paperclip attach|✉️ envelope mail|📧 email|📅 calendar date|⏰ alarm clock time|☕ coffee|🍺 beer|🍻 beers cheers|🎂 cake birthday|🍕 pizza|🚀 rocket launch|💰 money bag|📈 chart_up growth|🤷 shrug dunno|🙈 see_no_evil|👉 point_right|👈 point_left`;

export interface RadekEmoji {
  emoji: string;
  kody: string[];
}

export const TabulkaEmoji: readonly RadekEmoji[] = RADKY.split('|').map((r) => {
  const [emoji, ...kody] = r.split(' ');
  return { emoji, kody };
});

export const Smajliky: readonly [string, string][] = [
  [':)', '🙂'], [':-)', '🙂'], ['(:', '🙂'],
  [':(', '🙁'], [':-(', '🙁'],
  [':D', '😄'], [':-D', '😄'],
  [';)', '😉'], [';-)', '😉'],
  [':p', '😛'], [':P', '😛'], [':-P', '😛'],
  [":'(", '😢'],
  [':o', '😮'], [':O', '😮'],
  [':|', '😐'],
  [':/', '😕'],
  ['<3', '❤️'],
  ['</3', '💔'],
  ['xD', '😆'], ['XD', '😆'],
  [':*', '😘'],
];

// Longest first so that "</3" is tried before "<3" and ":-)" before ":)".
const OD_NEJDELSIHO = [...Smajliky].sort((a, b) => b[0].length - a[0].length);

export function hledejEmoji(hledani: string): string[] {
  const term = hledani.trim().toLowerCase();
  const nalez = term ? TabulkaEmoji.filter((r) => r.kody.some((k) => k.includes(term))) : TabulkaEmoji;
  return [...new Set(nalez.map((r) => r.emoji))];
}

export interface NavrhKodu {
  emoji: string;
  code: string;
}

/** The ":term" being typed at the end of the text, or null. */
export function kodPredKurzorem(predKurzorem: string): string | null {
  const m = /(?:^|[\s(]):([a-z0-9_+-]+)$/i.exec(predKurzorem);
  return m ? m[1].toLowerCase() : null;
}

export function doplnKod(term: string, nejvic = 7): NavrhKodu[] {
  const t = term.toLowerCase();
  const vysledek: NavrhKodu[] = [];
  for (const r of TabulkaEmoji) {
    if (vysledek.length >= nejvic) break;
    const kod = r.kody.find((k) => k.startsWith(t));
    if (kod !== undefined) vysledek.push({ emoji: r.emoji, code: kod });
  }
  return vysledek;
}

/** The emoticon that ends the text and stands at its start or after white space. */
export function smajlikNaKonci(text: string): { emoticon: string; emoji: string } | null {
  for (const [emoticon, emoji] of OD_NEJDELSIHO) {
    if (!text.endsWith(emoticon)) continue;
    const pred = text.slice(0, text.length - emoticon.length);
    if (pred === '' || /\s$/.test(pred)) return { emoticon, emoji };
  }
  return null;
}

const KLIC_NEDAVNYCH = 'korvelin.emojiRecent';
const NEJVIC_NEDAVNYCH = 24;

export function nedavneEmoji(uloziste: Pick<Storage, 'getItem'> = localStorage): string[] {
  try {
    const v: unknown = JSON.parse(uloziste.getItem(KLIC_NEDAVNYCH) ?? '[]');
    return Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : [];
  } catch {
    return [];
  }
}

export function zapamatujEmoji(emoji: string, uloziste: Pick<Storage, 'getItem' | 'setItem'> = localStorage): void {
  const seznam = [emoji, ...nedavneEmoji(uloziste).filter((e) => e !== emoji)].slice(0, NEJVIC_NEDAVNYCH);
  try {
    uloziste.setItem(KLIC_NEDAVNYCH, JSON.stringify(seznam));
  } catch {
    // a full or refused storage only loses the recent list
  }
}
