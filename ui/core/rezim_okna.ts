// Every web view loads the same index.html; the query's `win` tells which window this is.

export type RezimOkna =
  | { rezim: 'hlavni' }
  | { rezim: 'zprava'; account: string; folder: string; uid: number; standalone: true }
  | { rezim: 'psani'; account: string; folder: string; uid: number };

export function rezimOkna(dotaz: string): RezimOkna {
  const q = new URLSearchParams(dotaz);
  const win = q.get('win') ?? '';
  if (win !== 'message' && win !== 'compose') return { rezim: 'hlavni' };
  const account = q.get('account') ?? '';
  const folder = q.get('folder') ?? '';
  const n = Number(q.get('uid') ?? '');
  const uid = q.get('uid') && Number.isFinite(n) ? n : 0;
  return win === 'message' ? { rezim: 'zprava', account, folder, uid, standalone: true } : { rezim: 'psani', account, folder, uid };
}
