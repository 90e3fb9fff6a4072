#!/usr/bin/env python3
"""The examples of the page on the web's numbers, against both builds: every
row of the table under its "Numbers" heading that names a problem, a method
and N gives what the screens show on the desktop and on the web, and must be
what the two builds' veldano-table compute, printed as the screens print it.

usage: pinned.py PAGE DESKTOP_CSV WEB_CSV"""
import csv
import re
import sys
from decimal import Decimal, ROUND_HALF_UP

# The methods by the names of either language's method list, as the page and
# veldano-table name them.
METHODS = {'Euler': 1, 'Modyfikacja': 2, 'Runge': 3, 'Euler-Cauchy': 4, 'Heun': 5, 'Runge-Kutta': 6,
           'End-Slope Euler': 2, 'Midpoint': 3, 'Improved Euler': 4, 'Heun 3rd order': 5}
# The measure a row names, the CSV columns it shows, and the screen's form:
# the end error in the long form (7 decimals, 3 in exponent form), the
# largest error and its t in the short one (5, 1).
MEASURES = {
    'end error': (['end_error'], [False]),
    'largest error': (['max_error', 't_max_error'], [True, True]),
}


def screen_text(value, short):
    """As the comparison screens print a real."""
    v = Decimal(value)
    decimals, exp_decimals = (5, 1) if short else (7, 3)
    if v > Decimal('9999.99999') or v < Decimal('-999.99999') or (v != 0 and abs(v) < Decimal('0.0001')):
        exponent = v.copy_abs().adjusted()
        mantissa = (v.copy_abs().scaleb(-exponent)).quantize(Decimal(1).scaleb(-exp_decimals), ROUND_HALF_UP)
        if mantissa >= 10:
            mantissa, exponent = mantissa / 10, exponent + 1
            mantissa = mantissa.quantize(Decimal(1).scaleb(-exp_decimals), ROUND_HALF_UP)
        sign = '-' if v < 0 else ''
        return f'{sign}{mantissa}E{"-" if exponent < 0 else "+"}{abs(exponent):04d}'
    text = str(v.quantize(Decimal(1).scaleb(-decimals), ROUND_HALF_UP))
    return '0.' + '0' * decimals if text.lstrip('-') == '0.' + '0' * decimals else text


def rows(path):
    table = {}
    for row in csv.DictReader(open(path)):
        if row['problem'] != 'problem':
            table[(row['problem'], METHODS[row['method']], int(row['N']))] = row
    return table


def examples(page):
    """The rows of the table in the Numbers section: problem, method, N,
    measure, desktop, web."""
    text = open(page).read()
    start = re.search(r'^#+ Numbers\s*$', text, re.M)
    if not start:
        sys.exit(f'{page}: no "Numbers" heading')
    section = text[start.end():]
    following = re.search(r'^#+ ', section, re.M)
    if following:
        section = section[:following.start()]
    found = []
    for line in section.splitlines():
        cells = [c.strip().strip('`') for c in line.strip().strip('|').split('|')]
        if len(cells) >= 6 and len(cells[0]) == 1 and cells[0].isupper() and cells[2].isdigit():
            found.append(cells[:6])
    return found


def main():
    page, desktop_csv, web_csv = sys.argv[1:4]
    builds = {'desktop': rows(desktop_csv), 'web': rows(web_csv)}
    cases = examples(page)
    failed = 0 if cases else 1
    if not cases:
        print(f'{page}: no examples in the Numbers section')
    for problem, method_name, n, measure, *shown in cases:
        method = METHODS.get(method_name.split(' (')[0])
        if method is None or measure not in MEASURES:
            print(f'{problem} {method_name} N {n}: cannot read the row')
            failed += 1
            continue
        columns, short = MEASURES[measure]
        for build, text in zip(('desktop', 'web'), shown):
            row = builds[build].get((problem, method, int(n)))
            computed = ' at t '.join(screen_text(row[c], s) for c, s in zip(columns, short)) if row else 'no row'
            ok = computed == text
            failed += not ok
            print(f'{problem} {method_name} N {n} {measure} {build}: page {text}, computed {computed}'
                  f'{"" if ok else "  WRONG"}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
