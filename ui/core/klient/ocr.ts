import { get, postText } from './pozadavek';
import type { Odpoved } from './odpovedi';

// The engine parses these bodies as JSON whatever their content type. The `ocrServer…` members
// serve only outside the desktop shell; inside it the shell recognises text locally.
export const ocr = {
  ocrSoubor: (account: string, folder: string, uid: number, index: number) =>
    postText<Odpoved<'ocrSoubor'>>('/api/ocr/soubor', { folder, uid, index }, { account }),
  ocrObrazek: (account: string, folder: string, uid: number, index: number, data: string) =>
    postText<Odpoved<'ocrObrazek'>>('/api/ocr/obrazek', { folder, uid, index, data }, { account }),
  ocrUlozStranu: (account: string, folder: string, uid: number, index: number, strana: number, text: string) =>
    postText<Odpoved<'ocrUlozStranu'>>('/api/ocr/strana', { folder, uid, index, strana, text }, { account }),
  ocrText: (account: string, folder: string, uid: number, index: number) =>
    get<Odpoved<'ocrText'>>('/api/ocr/text', { account, folder, uid, index }),
  ocrUklid: (account: string, uid: number, index: number) => postText<Odpoved<'ocrUklid'>>('/api/ocr/uklid', { uid, index }, { account }),
  ocrServerJazyky: () => get<Odpoved<'ocrServerJazyky'>>('/api/ocr/server/jazyky'),
  ocrServerPriprav: (account: string, folder: string, uid: number, index: number, data: string) =>
    postText<Odpoved<'ocrServerPriprav'>>('/api/ocr/server/priprav', { folder, uid, index, data }, { account }),
  ocrServerStrana: (account: string, folder: string, uid: number, index: number, strana: number, jazyk: string) =>
    postText<Odpoved<'ocrServerStrana'>>('/api/ocr/server/strana', { folder, uid, index, strana, jazyk }, { account }),
  ocrServerUklid: (account: string, folder: string, uid: number, index: number) =>
    postText<Odpoved<'ocrServerUklid'>>('/api/ocr/server/uklid', { folder, uid, index }, { account }),
};
