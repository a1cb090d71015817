import { get, post, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

type Propojeni = { instalace: { stav: string }[]; rucne: { command: string; args: string[] } } & Zaznam;
type Pripojeni = { vysledky: { stav: string }[] };

export const ai = {
  mcpPending: () => get<Odpoved<'mcpPending'>>('/api/mcp/pending'),
  mcpClients: () => get<Odpoved<'mcpClients'>>('/api/mcp/clients'),
  mcpApprove: (id: string, account: string | null, navic: string[] = []) => post<Odpoved<'mcpApprove'>>('/api/mcp/approve', { id, account, navic }),
  mcpDeny: (id: string) => post<Odpoved<'mcpDeny'>>('/api/mcp/deny', { id }),
  mcpRevoke: (id: string) => smaz<Odpoved<'mcpRevoke'>>(`/api/mcp/clients/${seg(id)}`),
  claudeDesktop: () => get<Odpoved<'claudeDesktop'>>('/api/ai/claude-desktop'),
  githubCopilot: () => get<Odpoved<'githubCopilot'>>('/api/ai/github-copilot'),
  claudeDesktopPripojit: () => post<Odpoved<'claudeDesktopPripojit'>>('/api/ai/claude-desktop/pripojit', {}),
  githubCopilotPripojit: () => post<Odpoved<'githubCopilotPripojit'>>('/api/ai/github-copilot/pripojit', {}),
  uklidAi: () => get<Odpoved<'uklidAi'>>('/api/uklid-ai'),
  uklidAiKolik: () => get<Odpoved<'uklidAiKolik'>>('/api/uklid-ai/kolik'),
  uklidAiProved: (id: string | number, uidy: number[]) =>
    post<Odpoved<'uklidAiProved'>>(`/api/uklid-ai/navrhy/${seg(id)}/proved`, { uidy }),
  uklidAiZamitni: (id: string | number) => post<Odpoved<'uklidAiZamitni'>>(`/api/uklid-ai/navrhy/${seg(id)}/zamitni`, {}),
  uklidAiVrat: (id: string | number) => post<Odpoved<'uklidAiVrat'>>(`/api/uklid-ai/zasahy/${seg(id)}/vrat`, {}),
  /** Never called in this build. */
  aiSouhlas: (id: string) => get<Odpoved<'aiSouhlas'>>(`/api/ai-souhlas/${seg(id)}`),
  /** Never called in this build. */
  aiSouhlasRozhodni: (id: string, povolit: boolean, extra: Zaznam = {}) => post<Odpoved<'aiSouhlasRozhodni'>>(`/api/ai-souhlas/${seg(id)}`, { povolit, ...extra }),
};

/** Success of a connection attempt: every installation says `pripojeno`. */
export const pripojenoVse = (v: Pripojeni): boolean => Array.isArray(v?.vysledky) && v.vysledky.every((x) => x.stav === 'pripojeno');
