import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { smazSlozku } from './motor';

// A private session bus with an unlocked keyring, for an engine that keeps account passwords:
// no test touches the user's own secrets.

export interface Klicenka {
  adresaSbernice: string;
  prostredi: Record<string, string>;
  zavri: () => void;
}

export async function spustKlicenku(): Promise<Klicenka> {
  const domov = mkdtempSync(join(tmpdir(), 'korvelin-e2e-klicenka-'));
  const sbernice: ChildProcess = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const adresaSbernice = await new Promise<string>((hotovo, chyba) => {
    let text = '';
    sbernice.stdout?.on('data', (d) => {
      text += d;
      if (text.includes('\n')) hotovo(text.trim().split('\n')[0]);
    });
    sbernice.once('exit', () => chyba(new Error('dbus-daemon ended')));
  });
  const prostredi = {
    DBUS_SESSION_BUS_ADDRESS: adresaSbernice,
    HOME: domov,
    XDG_DATA_HOME: join(domov, 'data'),
    XDG_RUNTIME_DIR: join(domov, 'run'),
  };
  execFileSync('mkdir', ['-p', '-m', '700', prostredi.XDG_RUNTIME_DIR]);
  const klicenka = spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
    env: { ...process.env, ...prostredi },
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  klicenka.stdin?.end('korvelin-test');
  for (let i = 0; i < 100; i++) {
    try {
      const o = execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets'], { env: { ...process.env, ...prostredi }, encoding: 'utf8' });
      if (o.includes('boolean true')) break;
    } catch {
      // not yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    adresaSbernice,
    prostredi,
    zavri: () => {
      klicenka.kill();
      sbernice.kill();
      smazSlozku(domov);
    },
  };
}
