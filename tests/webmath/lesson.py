#!/usr/bin/env python3
"""A teacher's lesson on both builds: equations that cannot be evaluated show
the same message window, families of blowing-up solutions end their curves,
the primer's family of a six-stage method on problem I too; every run ends
with exit code 0 and no run-time error, and the two builds show the same
texts.

usage: lesson.py DESKTOP_PROGRAM NODE_PROGRAM WORK_DIR (lesson.txt and
lesson-family.txt beside this script)"""
import os
import subprocess
import sys

DOWN13 = ' '.join(['Down'] * 13)
SPACES = ' '.join(['Space'] * 24)  # from A past X
# name, catalogue, keys, what the first snapshot shows
CASES = [
    ('root', 'lesson.txt', f'Enter 1 {DOWN13} Enter snap Esc Esc Esc T', 'pierwiastek z liczby ujemnej'),
    ('pole', 'lesson.txt', f'Enter 2 {DOWN13} Down Enter snap Esc Esc Esc T', 'dzielenie przez zero'),
    ('exact', 'lesson.txt', f'Enter 1 {DOWN13} Down Down Enter snap Esc Esc Esc T', 'rozwiazania dokladnego'),
    ('steps', 'lesson.txt', f'Enter D {DOWN13} Down Enter Enter snap Esc Esc Esc Esc T', 'Pole: nie mozna obliczyc f(t, y)'),
    ('primer', 'lesson.txt', f'Enter E {DOWN13} Down Enter Enter Space Space Enter snap Esc Esc Esc Esc T', 'dzielenie przez zero'),
    ('exp-family', 'lesson-family.txt', f'Enter Down Enter Enter {SPACES} snap Esc Esc Esc T', "Expy:  y' = exp(y)"),
    ('quartic-family', 'lesson-family.txt', f'Enter Down Enter Enter {SPACES} Space snap Esc Esc Esc T', "Quartic:  y' = y^4"),
    ('primer-family', 'lesson-family.txt', 'Enter E I Enter Up Enter ' + ' '.join(['Space'] * 8) + ' snap Esc Esc Esc Esc Esc T',
     "I:  y' = -20*t*y^2"),
]


def run(command, keys, catalogue, shots):
    os.makedirs(shots, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if k not in ('VELDANO_LANG', 'LC_ALL', 'LC_MESSAGES', 'LANG')}
    done = subprocess.run(command + ['--headless', '--lang', 'pl', '--catalogue', catalogue, '--keys', keys,
                                     '--snapshot-dir', shots], env=env, capture_output=True, text=True)
    first = os.path.join(shots, '001.txt')
    text = open(first, encoding='utf-8').read() if os.path.exists(first) else ''
    return done.returncode, done.stderr, '\n'.join(l for l in text.split('\n') if not l.startswith('tones'))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    desktop, node_program, work = sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    failed = 0
    for name, file, keys, shown in CASES:
        catalogue = os.path.join(here, file)
        results = {}
        for build, command in (('desktop', [desktop]), ('web', ['node', '--no-experimental-fetch', node_program])):
            results[build] = run(command, keys, catalogue, os.path.join(work, name, build))
        for build, (code, err, text) in results.items():
            if code != 0 or 'run-time error' in err or shown not in text:
                print(f'{name} ({build}): exit code {code}, {err.strip()!r}, {shown!r} shown: {shown in text}')
                failed += 1
        if results['desktop'][2] != results['web'][2]:
            print(f'{name}: the two builds show other texts ({work}/{name})')
            failed += 1
    print(f'lesson: {len(CASES)} cases, {failed} failures')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
