import { afterEach, describe, expect, it, vi } from 'vitest';
import { mount, tick, unmount } from 'svelte';
import ZalozkaAi from './ZalozkaAi.svelte';
import { klientMotoru } from '../core/klient_motoru';

// The tab's manual set-up comes from the engine's connector overview.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

const RUCNE = { command: '/opt/korvelin/node', args: ['/opt/korvelin/mcp.cjs', '--data', '/home/jana/.local/share/korvelin'] };

async function zalozka(cd: () => Promise<unknown>) {
  vi.spyOn(klientMotoru, 'mcpPending').mockResolvedValue([]);
  vi.spyOn(klientMotoru, 'mcpClients').mockResolvedValue([]);
  vi.spyOn(klientMotoru, 'uklidAi').mockResolvedValue({ cekajici: [], zasahy: [] });
  vi.spyOn(klientMotoru, 'claudeDesktop').mockImplementation(cd as never);
  vi.spyOn(klientMotoru, 'githubCopilot').mockResolvedValue({ instalace: [], rucne: RUCNE });
  komponenta = mount(ZalozkaAi, { target: document.body, props: { accounts: [] } });
  await vi.waitFor(() => expect(klientMotoru.githubCopilot).toHaveBeenCalled());
  for (let i = 0; i < 3; i++) await tick();
  return document.querySelector('[data-test="ai-rucne"]');
}

describe('manual set-up', () => {
  it('shows the four steps with the command and its arguments joined by spaces, after the client list', async () => {
    const rucne = await zalozka(() => Promise.resolve({ instalace: [], jdeNaSystemu: false, mcpServer: true, rucne: RUCNE }));
    expect(rucne?.querySelector('h3')?.textContent).toBe('Setting it up by hand');
    const kroky = [...rucne!.querySelectorAll('ol > li')].map((li) => li.textContent);
    expect(kroky).toHaveLength(4);
    expect(kroky[1]).toBe(
      'Add a server with the command /opt/korvelin/node and the arguments /opt/korvelin/mcp.cjs --data /home/jana/.local/share/korvelin.',
    );
    expect(document.querySelector('[data-test="ai-propojeni"]')).not.toBeNull();
    const sekce = [...document.querySelectorAll('section')];
    expect(sekce.indexOf(rucne as HTMLElement)).toBe(sekce.length - 1);
  });

  it.each([
    ['an overview without it', () => Promise.resolve({ instalace: [], mcpServer: true })],
    ['a failed overview', () => Promise.reject(new Error('engine down'))],
  ])('is not shown for %s', async (_, cd) => {
    expect(await zalozka(cd)).toBeNull();
  });
});
