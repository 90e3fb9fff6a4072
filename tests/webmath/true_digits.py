#!/usr/bin/env python3
"""The rows where the web's numbers were off: the web's table (CSV of
veldano-table-node, all problems, on stdin) must show the true value's
digits as the comparison screens print them. The true values are the
method's own results worked out in MPFR at 200 bits."""
import csv
import sys
from decimal import Decimal, ROUND_HALF_EVEN

# problem, method, N, column, true value, how the screen prints it:
# ('fixed', decimals) or ('exponent', decimals of the mantissa)
CASES = [
    ('M', 6, 256, 'end_error', '5.2128008390', ('fixed', 7)),
    ('M', 6, 64, 'end_error', '1186.60065441685', ('fixed', 7)),
    ('M', 3, 512, 'end_error', '2482.80748134494', ('fixed', 7)),
    ('M', 6, 16384, 'end_error', '3.2243e-07', ('exponent', 3)),
    ('J', 6, 4096, 'end_error', '-4.2526e-14', ('exponent', 3)),
    ('L', 6, 16384, 'max_error', '-2.991e-18', ('exponent', 1)),
    ('L', 6, 16384, 't_max_error', '1', ('fixed', 5)),
]


def shown(value, form):
    kind, decimals = form
    if kind == 'fixed':
        return str(value.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_EVEN))
    return f'{value:.{decimals}E}'


def main():
    rows = {}
    # One CSV per problem, one after the other: the later headers are rows.
    for row in csv.DictReader(sys.stdin):
        if row['problem'] == 'problem':
            continue
        rows[(row['problem'], int(row['method']), int(row['N']))] = row
    failed = 0
    for problem, method, n, column, truth, form in CASES:
        row = rows.get((problem, method, n))
        if row is None:
            print(f'{problem} method {method} N {n}: no such row')
            failed += 1
            continue
        web, want = shown(Decimal(row[column]), form), shown(Decimal(truth), form)
        verdict = 'ok' if web == want else 'WRONG'
        failed += web != want
        print(f'{problem} method {method} N {n:5} {column:12} web {web:>14}  true {want:>14}  {verdict}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
