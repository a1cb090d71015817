import { get, postText } from './pozadavek';

// The engine parses these bodies as JSON whatever their content type. The `ocrServer…` members
// serve only outside the desktop shell; inside it the shell recognises text locally.
export const ocr = {
  ocrSoubor: (account: string, folder: string, uid: number, index: number) =>
    postText<{ cesta: string }>('/api/ocr/soubor', { folder, uid, index }, { account }),
  ocrObrazek: (account: string, folder: string, uid: number, index: number, data: string) =>
    postText<{ cesta: string }>('/api/ocr/obrazek', { folder, uid, index, data }, { account }),
  ocrUlozStranu: (account: string, folder: string, uid: number, index: number, strana: number, text: string) =>
    postText<unknown>('/api/ocr/strana', { folder, uid, index, strana, text }, { account }),
  ocrText: (account: string, folder: string, uid: number, index: number) =>
    get<{ strany: { strana: number; text: string }[] }>('/api/ocr/text', { account, folder, uid, index }),
  ocrUklid: (account: string, uid: number, index: number) => postText<unknown>('/api/ocr/uklid', { uid, index }, { account }),
  ocrServerJazyky: () => get<{ jazyky: string[] }>('/api/ocr/server/jazyky'),
  ocrServerPriprav: (account: string, folder: string, uid: number, index: number, data: string) =>
    postText<{ celkem: number }>('/api/ocr/server/priprav', { folder, uid, index, data }, { account }),
  ocrServerStrana: (account: string, folder: string, uid: number, index: number, strana: number, jazyk: string) =>
    postText<{ strana: number; text: string }>('/api/ocr/server/strana', { folder, uid, index, strana, jazyk }, { account }),
  ocrServerUklid: (account: string, folder: string, uid: number, index: number) =>
    postText<unknown>('/api/ocr/server/uklid', { folder, uid, index }, { account }),
};
