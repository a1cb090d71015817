// Stacking order of overlays: each newly opened layer lies above the ones already open.

let otevrenych = 0;
let poradi = 0;

export interface Vrstva {
  z: number;
  uvolni: () => void;
}

export function otevriVrstvu(posun = 0): Vrstva {
  if (otevrenych === 0) poradi = 0;
  otevrenych++;
  const t = poradi++;
  let uvolneno = false;
  return {
    z: 200 + (t + posun) * 10,
    uvolni: () => {
      if (uvolneno) return;
      uvolneno = true;
      otevrenych = Math.max(0, otevrenych - 1);
    },
  };
}
