#!/usr/bin/env python3
"""Writes number-oracle.txt: texts a numeric control may hold, with the value
floor(leading number x 10^n) that reading them with n decimals must give.
Decimal arithmetic, so the expected values carry no binary rounding."""
import math
import random
import re
from decimal import Decimal, getcontext

getcontext().prec = 60
rng = random.Random(20261217)
LEAD = re.compile(r'^[ \t]*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)')


def text():
    sign = rng.choice(['', '', '-', '+'])
    whole = str(rng.randint(0, 10 ** rng.randint(0, 6)))
    frac = ''.join(rng.choice('0123456789') for _ in range(rng.randint(0, 9)))
    s = sign + whole
    if frac or rng.random() < 0.2:
        s += '.' + frac
    if rng.random() < 0.25:
        s += rng.choice(['abc', 'mm', '%', ' 12', 'x', '.5', '-3'])
    if rng.random() < 0.05:
        s = rng.choice(['', 'abc', '-', '.', '+.', ' ']) + s[:0]
    return s


def expected(s, n):
    m = LEAD.match(s)
    if not m:
        return 0
    v = math.floor(Decimal(m.group(1)) * (Decimal(10) ** n))
    return max(min(v, 2**31 - 1), -2**31)


seen = set()
rows = ['4.35\t2\t435', '2.49\t1\t24', '-0.05\t1\t-1', '0.29\t2\t29', '1.005\t3\t1005']
while len(rows) < 3000:
    s = text()
    n = rng.randint(0, 3)
    if (s, n) in seen:
        continue
    seen.add((s, n))
    rows.append(f'{s}\t{n}\t{expected(s, n)}')
with open('number-oracle.txt', 'w') as f:
    f.write('\n'.join(rows) + '\n')
