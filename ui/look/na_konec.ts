// Moves an overlay to the end of the document body so its parents cannot clip it; removes it
// when its owner goes away. Used as a Svelte action: <div use:naKonecDokumentu>.
export function naKonecDokumentu(uzel: HTMLElement) {
  uzel.ownerDocument.body.appendChild(uzel);
  return {
    destroy() {
      uzel.remove();
    },
  };
}
