// The one function of punycode.js that we use (the package ships no types).
declare module 'punycode.js' {
  const punycode: { decode(vstup: string): string; toUnicode(domena: string): string };
  export default punycode;
}
