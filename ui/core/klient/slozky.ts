import { get, post } from './pozadavek';
import type { Slozka } from './typy';
import type { Odpoved } from './odpovedi';

/** A refusal of the mail server comes back as an engine error with `kod` = `serverOdmitl`. */
export const slozky = {
  folders: (account: string, odkud?: string) => get<Odpoved<'folders'>>('/api/folders', { account, odkud }),
  slozkyUlozene: (account: string) => get<Odpoved<'slozkyUlozene'>>('/api/folders/ulozene', { account }),
  createFolder: (account: string, path: string) => post<Odpoved<'createFolder'>>('/api/folder/create', { path }, { account }),
  renameFolder: (account: string, path: string, newPath: string) => post<Odpoved<'renameFolder'>>('/api/folder/rename', { path, newPath }, { account }),
  deleteFolder: (account: string, path: string) => post<Odpoved<'deleteFolder'>>('/api/folder/delete', { path }, { account }),
  markFolderSeen: (account: string, folder: string) => post<Odpoved<'markFolderSeen'>>('/api/folder/seen', { folder }, { account }),
  watch: (account: string, folder: string) => post<Odpoved<'watch'>>('/api/watch', { folder }, { account }),
  indexStatus: (account: string, folder: string) =>
    get<Odpoved<'indexStatus'>>('/api/index-status', { account, folder }),
};
