#!/usr/bin/env python3
"""The pictures of both builds, screen by screen: the comparison of the
methods of orders 1..4 for the 13 problems at N = 1 ... 16384, and the
family of solutions of all 24 equations, each taken headless by the desktop
program and by the web build under node.

On the comparisons the plots must agree to one pixel: a pixel that differs
outside the texts that differ (the panel's digits of rounding noise) has its
colour one pixel away in the other picture. On the family screens every text
is the same and only the family curves may differ: where the tracer's test of
a step falls on its threshold the builds take other steps.

usage: pictures.py DESKTOP_PROGRAM NODE_PROGRAM WORK_DIR"""
import os
import struct
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

FAMILY_COLOURS = {0, 2, 7}  # background, grid, the family curves
PROBLEMS = 'ABCDEFGHIJKLM'


def pixels(path):
    data = open(path, 'rb').read()
    at, packed, width, height = 8, b'', 0, 0
    while at < len(data):
        (length,) = struct.unpack('>I', data[at:at + 4])
        kind = data[at + 4:at + 8]
        if kind == b'IHDR':
            width, height = struct.unpack('>II', data[at + 8:at + 16])
        elif kind == b'IDAT':
            packed += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(packed)
    return width, height, [raw[r * (width + 1) + 1:(r + 1) * (width + 1)] for r in range(height)]


def texts(path):
    return [line for line in open(path).read().splitlines() if line.startswith('text ')]


def text_box(line):
    """The rectangle a text of the snapshot covers, a pixel around it."""
    head, _, quoted = line.partition(' "')
    _, x, y, hjust, vjust, _, size = head.split()
    w, h = 8 * int(size) * len(quoted[:-1]), 8 * int(size)
    x0 = int(x) - (0, w // 2, w)[int(hjust)]
    y0 = int(y) - (h, h // 2, 0)[int(vjust)]
    return x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1


def colour_near(picture, x, y, colour, width, height):
    return any(0 <= x + dx < width and 0 <= y + dy < height and picture[y + dy][x + dx] == colour
               for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def compare(desktop, web, family):
    """What is wrong (None when the pictures agree as they must), and how
    many pixels outside the differing texts differ."""
    if not os.path.exists(web + '.png'):
        return 'no picture on the web', 0
    desk_texts, web_texts = texts(desktop + '.txt'), texts(web + '.txt')
    if family and desk_texts != web_texts:
        return 'the texts differ', 0
    # The texts on the screen now: the last one drawn at each place.
    shown = [{tuple(t.split()[1:5]): t for t in lines} for lines in (desk_texts, web_texts)]
    boxes = [text_box(t) for place in shown[0].keys() | shown[1].keys()
             for t in (shown[0].get(place), shown[1].get(place)) if t and shown[0].get(place) != shown[1].get(place)]
    width, height, a = pixels(desktop + '.png')
    _, _, b = pixels(web + '.png')
    outside = 0
    for y in range(height):
        if a[y] == b[y]:
            continue
        for x in range(width):
            p, q = a[y][x], b[y][x]
            if p == q or any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in boxes):
                continue
            outside += 1
            if family:
                if p not in FAMILY_COLOURS or q not in FAMILY_COLOURS:
                    return f'pixel {x},{y}: colour {p} on the desktop, {q} on the web', outside
            elif not (colour_near(b, x, y, p, width, height) and colour_near(a, x, y, q, width, height)):
                return f'pixel {x},{y}: colour {p} on the desktop, {q} on the web, not one pixel apart', outside
    return None, outside


def shots(program, keys, folder):
    command = ['node', '--no-experimental-fetch', program] if program.endswith('.js') else [program]
    subprocess.run(command + ['--headless', '--quiet', '--keys', keys, '--snapshot-dir', folder],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return folder


def main():
    desktop, node, work = sys.argv[1:4]
    # name, keys: each snap is one screen
    runs = [('family', 'Enter Down Enter Enter snap' + ' Space snap' * 23 + ' Esc Esc Esc t')]
    for k, problem in enumerate(PROBLEMS):
        runs.append((f'compare-{problem}', 'Enter 1' + ' Down' * k + ' Enter snap' + ' Enter snap' * 14 + ' Esc Esc Esc t'))
    jobs = []
    with ThreadPoolExecutor(max_workers=8) as pool:
        for name, keys in runs:
            for build, program in (('desktop', desktop), ('web', node)):
                jobs.append(pool.submit(shots, program, keys, os.path.join(work, build, name)))
    for job in jobs:
        job.result()
    failed = 0
    totals = {}  # screen kind: pictures, differing, differing outside the texts
    for name, _ in runs:
        family = name == 'family'
        folder = os.path.join(work, 'desktop', name)
        screens = sorted(f[:-4] for f in os.listdir(folder)
                         if f.endswith('.txt') and open(os.path.join(folder, f)).readline().startswith('mode graphics'))
        total = totals.setdefault('family of solutions' if family else 'comparison of orders 1..4', [0, 0, 0])
        for screen in screens:
            desk, web = os.path.join(folder, screen), os.path.join(work, 'web', name, screen)
            fault, outside = compare(desk, web, family)
            total[0] += 1
            if fault:
                failed += 1
                print(f'{name} {screen}: {fault}')
            elif pixels(desk + '.png')[2] != pixels(web + '.png')[2]:
                total[1] += 1
                total[2] += outside > 0
    for kind, (count, differing, outside) in totals.items():
        print(f'{kind}: {count} pictures, {differing} differ, {outside} of them outside the texts that differ')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
