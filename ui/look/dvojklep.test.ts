import { describe, expect, it } from 'vitest';
import { Dvojklep } from './dvojklep';

describe('double tap', () => {
  it('one recognised in the list silences the double click that lands on the message view it opened', () => {
    let ted = 0;
    const pamet = { posledni: -Infinity };
    const seznam = new Dvojklep(() => ted, pamet);
    const pohled = new Dvojklep(() => ted, pamet);
    expect(seznam.zdvih(100, 50)).toBe(false);
    ted = 90;
    expect(seznam.zdvih(104, 50)).toBe(true);
    ted = 105;
    expect(pohled.dvojklik()).toBe(false);
    ted = 700;
    expect(pohled.dvojklik()).toBe(true);
  });
});
