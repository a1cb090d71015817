import { mount } from 'svelte';
import ZkouskaAdres from './ZkouskaAdres.svelte';
import ZkouskaAdresare from './ZkouskaAdresare.svelte';
import { kontextStranky } from '../../zapujcky';

// Handles for the contact screens, until the main view and the compose form show them.

declare global {
  interface Window {
    __kontakty: { adresy: () => void; adresar: (openNew?: string) => void };
    __psatKomu?: string;
    __adresarZavren?: boolean;
  }
}

window.__kontakty = {
  adresy: () => void mount(ZkouskaAdres, { target: document.body, context: kontextStranky() }),
  adresar: (openNew) => void mount(ZkouskaAdresare, { target: document.body, props: { openNew: openNew ?? null } }),
};
