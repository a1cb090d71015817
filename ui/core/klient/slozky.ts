import { get, post } from './pozadavek';
import type { Slozka } from './typy';

/** A refusal of the mail server comes back as an engine error with `kod` = `serverOdmitl`. */
export const slozky = {
  folders: (account: string, odkud?: string) => get<Slozka[]>('/api/folders', { account, odkud }),
  slozkyUlozene: (account: string) => get<Slozka[]>('/api/folders/ulozene', { account }),
  createFolder: (account: string, path: string) => post<{ created: boolean; path: string }>('/api/folder/create', { path }, { account }),
  renameFolder: (account: string, path: string, newPath: string) => post<unknown>('/api/folder/rename', { path, newPath }, { account }),
  deleteFolder: (account: string, path: string) => post<unknown>('/api/folder/delete', { path }, { account }),
  markFolderSeen: (account: string, folder: string) => post<{ pocet: number }>('/api/folder/seen', { folder }, { account }),
  watch: (account: string, folder: string) => post<unknown>('/api/watch', { folder }, { account }),
  indexStatus: (account: string, folder: string) =>
    get<{ syncing: boolean; bodies: number; indexed: number }>('/api/index-status', { account, folder }),
};
