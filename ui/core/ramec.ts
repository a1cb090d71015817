import { prikaz, stitekOkna } from './most';

// The framework's window, web-view, opener, dialog, process and notification commands, as the
// shell's capability grants them to our windows. Sizes named "logical" are in CSS pixels, the
// others in device pixels; a command addressing a window names it by `label`.
//
// Wire shapes (what the shell reads and answers):
//   plugin:window|set_size, set_min_size      {label, width, height} logical
//   plugin:window|inner_size                  {label} → {width, height}
//   plugin:window|scale_factor                {label} → number
//   plugin:window|current_monitor             {label} → Monitor | null
//   plugin:window|set_icon                    raw PNG bytes, header `label`; an empty body restores the default icon
//   plugin:window|close, destroy, is_focused  {label}
//   plugin:window|request_user_attention      {label, value: 'critical' | 'informational' | null}
//   plugin:window|get_all_windows             → labels
//   plugin:webview|create_webview_window      {label, url, title, width, height, dragDropEnabled} (phone: {label, url, activityName})
//   plugin:webview|set_webview_zoom           {label, value}
//   plugin:webview|get_all_webviews           → [{label, windowLabel}]
//   plugin:opener|open_url                    {url};   plugin:opener|reveal_item_in_dir {path}
//   plugin:dialog|open                        {multiple, directory, filters} → path | paths | null
//   plugin:dialog|save                        {defaultPath, filters} → path | null
//   plugin:process|restart
//   plugin:notification|is_permission_granted → boolean; request_permission → 'granted' | …; notify {title, body}
// Window creation reports on the events below with {label} and {label, error}.

export const UDALOST_OKNO_VYTVORENO = 'korvelin://webview-created';
export const UDALOST_OKNO_SELHALO = 'korvelin://webview-error';

export interface Velikost {
  width: number;
  height: number;
}
export interface Poloha {
  x: number;
  y: number;
}
export interface Monitor {
  name?: string | null;
  size: Velikost;
  position: Poloha;
  workArea?: { size: Velikost; position: Poloha } | null;
  scaleFactor: number;
}
export interface Filtr {
  name: string;
  extensions: string[];
}
export interface NoveOkno {
  label: string;
  url: string;
  title?: string;
  width?: number;
  height?: number;
  dragDropEnabled?: boolean;
  /** Phone build: the window is a separate activity of this name, without title or size. */
  activityName?: string;
}

const okno = (label?: string) => ({ label: label ?? stitekOkna() });

export const okna = {
  nastavVelikost: (v: Velikost, label?: string) => prikaz<void>('plugin:window|set_size', { ...okno(label), ...v }),
  nastavMinimalniVelikost: (v: Velikost, label?: string) => prikaz<void>('plugin:window|set_min_size', { ...okno(label), ...v }),
  vnitrniVelikost: (label?: string) => prikaz<Velikost>('plugin:window|inner_size', okno(label)),
  meritko: (label?: string) => prikaz<number>('plugin:window|scale_factor', okno(label)),
  monitor: (label?: string) => prikaz<Monitor | null>('plugin:window|current_monitor', okno(label)),
  /** PNG bytes, or null for the application's default icon. */
  nastavIkonu: (png: Uint8Array | null, label?: string) =>
    prikaz<void>('plugin:window|set_icon', png ?? new Uint8Array(0), { headers: okno(label) }),
  zavri: (label?: string) => prikaz<void>('plugin:window|close', okno(label)),
  znic: (label?: string) => prikaz<void>('plugin:window|destroy', okno(label)),
  maFokus: (label?: string) => prikaz<boolean>('plugin:window|is_focused', okno(label)),
  upozorni: (druh: 'critical' | 'informational' | null = 'informational', label?: string) =>
    prikaz<void>('plugin:window|request_user_attention', { ...okno(label), value: druh }),
  vsechna: () => prikaz<string[]>('plugin:window|get_all_windows'),
};

export const webview = {
  vytvorOkno: (o: NoveOkno) => prikaz<void>('plugin:webview|create_webview_window', { ...o }),
  nastavZvetseni: (hodnota: number, label?: string) => prikaz<void>('plugin:webview|set_webview_zoom', { ...okno(label), value: hodnota }),
  vsechny: () => prikaz<{ label: string; windowLabel: string }[]>('plugin:webview|get_all_webviews'),
};

export const opener = {
  otevriUrl: (url: string) => prikaz<void>('plugin:opener|open_url', { url }),
  ukazVeSlozce: (path: string) => prikaz<void>('plugin:opener|reveal_item_in_dir', { path }),
};

export const dialogy = {
  otevri: (o: { multiple?: boolean; directory?: boolean; filters?: Filtr[] } = {}) =>
    prikaz<string | string[] | null>('plugin:dialog|open', { multiple: false, directory: false, filters: [], ...o }),
  uloz: (o: { defaultPath?: string; filters?: Filtr[] } = {}) => prikaz<string | null>('plugin:dialog|save', { filters: [], ...o }),
};

export const proces = {
  restartuj: () => prikaz<void>('plugin:process|restart'),
};

export const oznameni = {
  povoleno: () => prikaz<boolean>('plugin:notification|is_permission_granted'),
  pozadejOPovoleni: async () => (await prikaz<string>('plugin:notification|request_permission')) === 'granted',
  ukaz: (title: string, body?: string) => prikaz<void>('plugin:notification|notify', { title, body: body ?? '' }),
};
