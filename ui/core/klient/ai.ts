import { get, post, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';

type Propojeni = { instalace: { stav: string }[]; rucne: { command: string; args: string[] } } & Zaznam;
type Pripojeni = { vysledky: { stav: string }[] };

export const ai = {
  mcpPending: () => get<({ id: string } & Zaznam)[]>('/api/mcp/pending'),
  mcpClients: () => get<{ id: string; name: string; scopes: string[]; account: string | null; lastUsedTs: number | null }[]>('/api/mcp/clients'),
  mcpApprove: (id: string, account: string | null, navic: string[] = []) => post<unknown>('/api/mcp/approve', { id, account, navic }),
  mcpDeny: (id: string) => post<unknown>('/api/mcp/deny', { id }),
  mcpRevoke: (id: string) => smaz<unknown>(`/api/mcp/clients/${seg(id)}`),
  claudeDesktop: () => get<Propojeni>('/api/ai/claude-desktop'),
  githubCopilot: () => get<Propojeni>('/api/ai/github-copilot'),
  claudeDesktopPripojit: () => post<Pripojeni>('/api/ai/claude-desktop/pripojit', {}),
  githubCopilotPripojit: () => post<Pripojeni>('/api/ai/github-copilot/pripojit', {}),
  uklidAi: () => get<{ cekajici: Zaznam[]; zasahy: Zaznam[] }>('/api/uklid-ai'),
  uklidAiKolik: () => get<{ kolik: number }>('/api/uklid-ai/kolik'),
  uklidAiProved: (id: string | number, uidy: number[]) =>
    post<{ presunuto: number; preskoceno: number }>(`/api/uklid-ai/navrhy/${seg(id)}/proved`, { uidy }),
  uklidAiZamitni: (id: string | number) => post<unknown>(`/api/uklid-ai/navrhy/${seg(id)}/zamitni`, {}),
  uklidAiVrat: (id: string | number) => post<{ vraceno: number; nenalezeno: number }>(`/api/uklid-ai/zasahy/${seg(id)}/vrat`, {}),
  /** Never called in this build. */
  aiSouhlas: (id: string) => get<unknown>(`/api/ai-souhlas/${seg(id)}`),
  /** Never called in this build. */
  aiSouhlasRozhodni: (id: string, povolit: boolean, extra: Zaznam = {}) => post<unknown>(`/api/ai-souhlas/${seg(id)}`, { povolit, ...extra }),
};

/** Success of a connection attempt: every installation says `pripojeno`. */
export const pripojenoVse = (v: Pripojeni): boolean => Array.isArray(v?.vysledky) && v.vysledky.every((x) => x.stav === 'pripojeno');
