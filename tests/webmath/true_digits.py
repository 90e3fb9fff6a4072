#!/usr/bin/env python3
"""The rows where the web's numbers were off, and the ill-conditioned ones:
the web's table (CSV of veldano-table-node, all problems) must show the true
value's digits as the comparison screens print them. The true values are
the methods' own results worked out in MPFR at 200 bits (true_values.cpp).

usage: true_digits.py TRUE_VALUES_PROGRAM WEB_CSV"""
import csv
import subprocess
import sys
from decimal import Decimal, ROUND_HALF_UP

# problem, method, N, column, how the screen prints it:
# ('fixed', decimals) or ('exponent', decimals of the mantissa)
CASES = [
    ('M', 6, 256, 'end_error', ('fixed', 7)),
    ('M', 6, 64, 'end_error', ('fixed', 7)),
    ('M', 3, 512, 'end_error', ('fixed', 7)),
    ('M', 6, 16384, 'end_error', ('exponent', 3)),
    ('J', 6, 4096, 'end_error', ('exponent', 3)),
    ('L', 6, 16384, 'max_error', ('exponent', 1)),
    ('L', 6, 16384, 't_max_error', ('fixed', 5)),
    ('K', 2, 128, 'end_error', ('fixed', 7)),
]


def shown(value, form):
    kind, decimals = form
    if kind == 'fixed':
        return str(value.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP))
    return f'{value:.{decimals}E}'


# veldano-table names each method as the Polish method list does; the true
# values give its number.
METHODS = {'Euler': 1, 'Modyfikacja': 2, 'Runge': 3, 'Euler-Cauchy': 4, 'Heun': 5, 'Runge-Kutta': 6}


def table(lines):
    rows = {}
    # One CSV per problem, one after the other: the later headers are rows.
    for row in csv.DictReader(lines):
        if row['problem'] != 'problem':
            method = METHODS.get(row['method']) or int(row['method'])
            rows[(row['problem'], method, int(row['N']))] = row
    return rows


def main():
    program, web_csv = sys.argv[1:3]
    web = table(open(web_csv))
    wanted = sorted({f'{p},{m},{n}' for p, m, n, _, _ in CASES})
    truth = table(subprocess.run([program, *wanted], capture_output=True, text=True, check=True).stdout.splitlines())
    failed = 0
    for problem, method, n, column, form in CASES:
        row = web.get((problem, method, n))
        if row is None:
            print(f'{problem} method {method} N {n}: no such row')
            failed += 1
            continue
        got = shown(Decimal(row[column]), form)
        want = shown(Decimal(truth[(problem, method, n)][column]), form)
        failed += got != want
        print(f'{problem} method {method} N {n:5} {column:12} web {got:>14}  true {want:>14}'
              f'  {"ok" if got == want else "WRONG"}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
