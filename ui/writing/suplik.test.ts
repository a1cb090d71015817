import { describe, expect, it } from 'vitest';
import { novyId, popisZastupce, vyplnZasobu, zasobaZeSouboru, zastupce } from './suplik';

describe('placeholders', () => {
  it('a name in two cases is asked once, subject first', () => {
    expect(zastupce('Pro {{Klient}}', '<p>Milý {{ klient }}, {{datum_schuzky}} a {{KLIENT}}</p>')).toEqual(['klient', 'datum_schuzky']);
  });

  it.each([
    ['{{}}', []], ['{{a b}}', []], ['{{ x }}', ['x']], [`{{${'a'.repeat(40)}}}`, ['a'.repeat(40)]], [`{{${'a'.repeat(41)}}}`, []], ['{{č}}', []],
  ])('%s', (text, jmena) => expect(zastupce(text, '')).toEqual(jmena));

  it('the field label shows underscores as spaces', () => expect(popisZastupce('datum_schuzky')).toBe('datum schuzky'));

  it('one value fills both subject and body', () => {
    expect(vyplnZasobu({ predmet: 'Pro {{Klient}}', telo: '<p>{{klient}}</p>' }, { klient: 'Novák' })).toEqual({ predmet: 'Pro Novák', telo: '<p>Novák</p>' });
  });

  it('line breaks become a space in the subject and <br> in the body; markup is escaped', () => {
    const z = vyplnZasobu({ predmet: 'A {{x}} B', telo: '<p>{{x}}</p>' }, { x: 'one\r\n\ntwo <b>&"' });
    expect(z.predmet).toBe('A one two <b>&" B');
    expect(z.telo).toBe('<p>one<br><br>two &lt;b&gt;&amp;&quot;</p>');
  });

  it('a missing value gives empty text', () => {
    expect(vyplnZasobu({ predmet: '[{{a}}]', telo: '{{b}}' }, {})).toEqual({ predmet: '[]', telo: '' });
  });

  it('ids carry their prefix, the time in base 36 and eight random characters', () => {
    expect(novyId('s', 1_700_000_000_000)).toMatch(/^s-loyw3v28-[0-9a-z]{8}$/);
    expect(novyId('k')).not.toBe(novyId('k'));
  });
});

describe('snippets from files', () => {
  it('plain text becomes a block; a blank file gives nothing', () => {
    const z = zasobaZeSouboru('odpoved.na.dotaz.txt', '  Dobrý den <x>\n');
    expect(z).toMatchObject({ nazev: 'odpoved.na.dotaz', predmet: '' });
    expect(z!.telo).toContain('Dobrý den &lt;x&gt;');
    expect(zasobaZeSouboru('prazdny.txt', ' \n ')).toBeNull();
  });

  it('a dressed HTML message gives its body cell, not the stripe, logo or footer', () => {
    const html = `<html><head><title>  Nabídka
      služeb </title></head><body><table>
      <tr><td style="height:5px;background:#f00">&nbsp;</td></tr>
      <tr><td><img src="data:image/png;base64,AA==" alt="logo long alternative text that is not text"></td></tr>
      <tr><td>Dobrý den, posíláme nabídku a ceník na příští rok.</td></tr>
      <tr><td style="border-top:1px solid #ccc">Jan Novák, obchodní oddělení, telefon a adresa firmy, vše dlouhé</td></tr>
      <tr><td><div style="display:none">skrytý text, který je delší než všechny ostatní dohromady i s patičkou</div></td></tr>
    </table></body></html>`;
    expect(zasobaZeSouboru('x.html', html)).toEqual({
      nazev: 'Nabídka služeb', predmet: 'Nabídka služeb', telo: 'Dobrý den, posíláme nabídku a ceník na příští rok.',
    });
  });

  it('HTML without a table takes the sanitized body; without text it gives nothing', () => {
    const z = zasobaZeSouboru('pozdrav.htm', '<p onclick="x()">Ahoj</p><script>bad()</script>');
    expect(z).toMatchObject({ nazev: 'pozdrav', predmet: '' });
    expect(z!.telo).toContain('Ahoj');
    expect(z!.telo).not.toMatch(/script|onclick/);
    expect(zasobaZeSouboru('nic.html', '<p>   </p>')).toBeNull();
  });
});
