#!/usr/bin/env python3
"""Turns a gettext .po file into the program's compiled C++ message table.

Every text marked in the sources (tr, trc, N_, NC_) must have exactly one
translated entry in the .po file, and every entry must still be marked
somewhere: a missing or left-over entry fails the build with a list of them.

    po_compile.py --po en.po --out table.cpp [--name messages_en] SOURCE...
"""
import argparse
import re
import sys

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
LITERALS = LITERAL + r'(?:\s*' + LITERAL + r')*'
PLAIN = re.compile(r'\b(?:tr|N_)\(\s*(' + LITERALS + r')\s*\)')
WITH_CONTEXT = re.compile(r'\b(?:trc|NC_)\(\s*(' + LITERALS + r')\s*,\s*(' + LITERALS + r')\s*[,)]')


def unescape(body):
    """The bytes of one C or .po string body (without its quotes)."""
    out = bytearray()
    i = 0
    simple = {'n': 10, 't': 9, 'r': 13, '\\': 92, '"': 34, "'": 39, '0': 0, 'a': 7}
    while i < len(body):
        c = body[i]
        if c != '\\':
            out += c.encode('latin-1')
            i += 1
            continue
        e = body[i + 1]
        if e == 'x':
            j = i + 2
            while j < len(body) and body[j] in '0123456789abcdefABCDEF':
                j += 1
            out.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        elif e in '1234567':
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in '01234567':
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        elif e in simple:
            out.append(simple[e])
            i += 2
        else:
            raise ValueError('unknown escape \\' + e)
    return bytes(out)


def joined(literals):
    return b''.join(unescape(m) for m in re.findall(r'"((?:[^"\\\n]|\\.)*)"', literals))


def marked_texts(paths):
    """(context, text) -> first place it is marked."""
    found = {}
    for path in paths:
        with open(path, encoding='latin-1') as f:
            source = f.read()
        for m in PLAIN.finditer(source):
            key = (b'', joined(m.group(1)))
            found.setdefault(key, '%s:%d' % (path, source.count('\n', 0, m.start()) + 1))
        for m in WITH_CONTEXT.finditer(source):
            key = (joined(m.group(1)), joined(m.group(2)))
            found.setdefault(key, '%s:%d' % (path, source.count('\n', 0, m.start()) + 1))
    return found


def read_po(path):
    """Entries of a .po file: list of (context, msgid, msgstr, fuzzy, line)."""
    entries = []
    cur = {}
    field = None
    fuzzy = False
    start = 0

    def flush():
        nonlocal cur, fuzzy
        if 'msgid' in cur:
            entries.append((cur.get('msgctxt', b''), cur['msgid'], cur.get('msgstr', b''), fuzzy, start))
        cur = {}
        fuzzy = False

    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line:
                continue
            if line.startswith('#,') and 'fuzzy' in line:
                flush()
                fuzzy = True
                continue
            if line.startswith('#'):
                continue
            m = re.match(r'(msgctxt|msgid|msgstr)\s+(' + LITERAL + r')$', line)
            if m:
                if m.group(1) == 'msgctxt' or (m.group(1) == 'msgid' and 'msgid' in cur):
                    keep_fuzzy = fuzzy
                    flush()
                    fuzzy = keep_fuzzy
                    start = number
                field = m.group(1)
                cur[field] = unescape(m.group(2)[1:-1])
                continue
            if re.match(LITERAL + r'$', line) and field:
                cur[field] += unescape(line[1:-1])
                continue
            raise SystemExit('%s:%d: cannot read this line' % (path, number))
    flush()
    return entries


def c_literal(data):
    out = '"'
    for b in data:
        if b in (34, 92):
            out += '\\' + chr(b)
        elif 32 <= b < 127:
            out += chr(b)
        else:
            out += '\\%03o' % b
    return out + '"'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--po', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--name', default='messages_en')
    ap.add_argument('sources', nargs='+')
    args = ap.parse_args()

    marked = marked_texts(args.sources)
    table = {}
    problems = []
    for ctx, msgid, msgstr, fuzzy, line in read_po(args.po):
        if msgid == b'':
            continue  # the header
        where = '%s:%d' % (args.po, line)
        key = (ctx, msgid)
        if key in table:
            problems.append('%s: entry given twice: %r' % (where, msgid.decode('latin-1')))
        elif fuzzy or msgstr == b'':
            problems.append('%s: no English text for %r' % (where, msgid.decode('latin-1')))
        elif key not in marked:
            problems.append('%s: left-over entry, no such text in the program: %r' % (where, msgid.decode('latin-1')))
        elif any(b > 126 or b < 32 for b in msgstr):
            problems.append('%s: the English text is not plain ASCII: %r' % (where, msgstr.decode('latin-1')))
        table[key] = msgstr
    for key, place in sorted(marked.items(), key=lambda kv: kv[1]):
        if key not in table:
            ctx = ' (context %r)' % key[0].decode('latin-1') if key[0] else ''
            problems.append('%s: text without an English entry%s: %r' % (place, ctx, key[1].decode('latin-1')))
    if problems:
        sys.stderr.write('\n'.join(problems) + '\n')
        sys.stderr.write('%s: %d problem(s) in the English texts\n' % (args.po, len(problems)))
        return 1

    rows = sorted((k[0], k[1], v) for k, v in table.items())
    with open(args.out, 'w', encoding='ascii') as out:
        out.write('// Generated from %s by tools/po/po_compile.py; do not edit.\n' % args.po.split('/')[-1])
        out.write('#include "lang/detail/messages.h"\n\nnamespace lang::detail {\n\n')
        out.write('// context, Polish text, translation; sorted by context, then text\n')
        out.write('const Entry %s[] = {\n' % args.name)
        for ctx, msgid, msgstr in rows:
            out.write('    {%s, %s, %s},\n' % (c_literal(ctx), c_literal(msgid), c_literal(msgstr)))
        out.write('};\nconst std::size_t %s_size = %d;\n\n}  // namespace lang::detail\n' % (args.name, len(rows)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
