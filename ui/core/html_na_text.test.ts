import { describe, it, expect } from 'vitest';
import { dekodujEntity, htmlNaText } from './html_na_text';

describe('htmlNaText', () => {
  it.each([
    ['empty input', '', ''],
    ['a link whose text is its address', '<a href="https://a.test/x">https://a.test/x</a>', 'https://a.test/x'],
    ['a link with other text', '<a href="https://a.test/x">the offer</a>', 'the offer (https://a.test/x)'],
    ['a link whose text only matches once decoded', '<a href="https://a.test/?a=1&amp;b=2">https://a.test/?a=1&amp;b=2</a>', 'https://a.test/?a=1&b=2'],
    ['a link without text', '<a href=" https://a.test/ "></a>', 'https://a.test/'],
    ['a javascript link keeps only its text', '<a href="javascript:alert(1)">click</a>', 'click'],
    ['a data link keeps only its text', '<a href="DATA:text/html,x">d</a>', 'd'],
    ['a picture with alt text', 'a<img alt=" logo ">b<img src="x.png">c', 'a[logo]bc'],
    ['line breaks', 'a<br>b<br/>c', 'a\nb\nc'],
    ['numbered list from 3 with a nested bulleted list', '<ol start="3"><li>one<ul><li>x</li><li>y</li></ul></li><li>two</li></ol>', '3. one\n  - x\n  - y\n4. two'],
    ['list item outside a list', '<li>a</li><li>b</li>', '- a\n- b'],
    ['blocks end lines, cells end with tabs', '<p>a</p><div>b</div><table><tr><td>1</td><th>2</th></tr></table>', 'a\nb\n1\t2'],
    ['script, style, head and comments are dropped', '<head><title>T</title><style>p{}</style></head><script>x</script><!-- c -->body', 'body'],
    ['references to code 0 and past the last code point mean nothing', 'a&#0;b&#x110000;c&#1114111;', 'ab' + 'c\u{10ffff}'],
    ['an unknown named reference stays', 'a &bogus; b', 'a &bogus; b'],
    ['nbsp in capitals is a blank', 'a&NBSP;b&nbsp;c', 'a b c'],
    ['joiners and marks vanish', 'a&zwnj;b&shy;c&lrm;d', 'abcd'],
    ['a lone less-than sign', 'a < b', 'a < b'],
    ['markers in the text are not list markers', 'a\u0001b', 'ab'],
    ['three or more line breaks become two, ends trimmed', '<p> </p>a<br><br><br><br>b  <br>  ', 'a\n\nb'],
    ['CR LF', 'a\r\nb\rc', 'a\nb\nc'],
    ['an unclosed textarea does not swallow what follows as markup', '<p>x</p><textarea><b>t</b>', 'x\n<b>t</b>'],
  ])('%s', (_, html, text) => {
    expect(htmlNaText(html)).toBe(text);
  });

  it('reads quotes nested 50 deep', () => {
    const html = '<blockquote>'.repeat(50) + 'deep' + '</blockquote>'.repeat(50) + 'after';
    expect(htmlNaText(html)).toBe('deep\n\nafter');
  });
});

describe('dekodujEntity', () => {
  it.each([
    ['&#65;&#x42;&#X43;', 'ABC'],
    ['&#0;&#1114112;x', 'x'],
    ['&NbSp;&hellip;&mdash;&ndash;', ' \u2026\u2014\u2013'],
    ['&bdquo;&ldquo;&rdquo;&laquo;&raquo;', '\u201e\u201c\u201d\u00ab\u00bb'],
    ['&amp;lt;', '&lt;'],
    ['&copy; &unknown;', '&copy; &unknown;'],
  ])('%j → %j', (text, vysledek) => {
    expect(dekodujEntity(text)).toBe(vysledek);
  });
});
