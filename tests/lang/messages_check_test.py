#!/usr/bin/env python3
"""The build's check of the English texts: a Polish text without an English entry, an
entry whose text is gone, an untranslated or fuzzy entry, and a non-ASCII
translation each fail the build with the place named; a whole .po file
compiles into a sorted message table."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(__file__), '..', '..', 'tools', 'po', 'po_compile.py')

SOURCE = r'''
constexpr const char* items[] = {N_(" Koniec"), N_("Brak " "pamieci")};
void f() { show(lang::trc("key bar", "Esc - powrot")); show(lang::tr("Blad\x21")); }
'''

HEADER = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=ASCII\\n"\n\n'
WHOLE = HEADER + '''msgid " Koniec"
msgstr " Quit"

msgid "Brak pamieci"
msgstr "Out of memory"

msgctxt "key bar"
msgid "Esc - powrot"
msgstr "Esc - back"

msgid "Blad!"
msgstr "Error!"
'''


class MessagesCheck(unittest.TestCase):
    def run_tool(self, po_text):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, 'texts.cpp')
            po = os.path.join(d, 'en.po')
            out = os.path.join(d, 'table.cpp')
            with open(src, 'w') as f:
                f.write(SOURCE)
            with open(po, 'w') as f:
                f.write(po_text)
            r = subprocess.run([sys.executable, TOOL, '--po', po, '--out', out, src],
                               capture_output=True, text=True)
            table = open(out).read() if os.path.exists(out) else ''
            return r.returncode, r.stderr, table

    def test_a_whole_po_file_compiles_sorted(self):
        code, err, table = self.run_tool(WHOLE)
        self.assertEqual(code, 0, err)
        rows = [l for l in table.splitlines() if l.startswith('    {')]
        self.assertEqual(rows, [
            '    {"", " Koniec", " Quit"},',
            '    {"", "Blad!", "Error!"},',
            '    {"", "Brak pamieci", "Out of memory"},',
            '    {"key bar", "Esc - powrot", "Esc - back"},',
        ])

    def test_a_text_without_entry_fails_naming_its_place(self):
        code, err, _ = self.run_tool(WHOLE.replace('msgid "Blad!"\nmsgstr "Error!"\n', ''))
        self.assertEqual(code, 1)
        self.assertIn("texts.cpp:3: text without an English entry: 'Blad!'", err)

    def test_a_context_is_part_of_the_text(self):
        code, err, _ = self.run_tool(WHOLE.replace('msgctxt "key bar"\n', ''))
        self.assertEqual(code, 1)
        self.assertIn("left-over entry, no such text in the program: 'Esc - powrot'", err)
        self.assertIn("(context 'key bar'): 'Esc - powrot'", err)

    def test_a_left_over_entry_fails(self):
        code, err, _ = self.run_tool(WHOLE + '\nmsgid "Stary tekst"\nmsgstr "Old text"\n')
        self.assertEqual(code, 1)
        self.assertIn("left-over entry, no such text in the program: 'Stary tekst'", err)

    def test_empty_fuzzy_and_non_ascii_translations_fail(self):
        for po, needle in [
            (WHOLE.replace('msgstr " Quit"', 'msgstr ""'), "no English text for ' Koniec'"),
            (WHOLE.replace('msgid " Koniec"', '#, fuzzy\nmsgid " Koniec"'), "no English text for ' Koniec'"),
            (WHOLE.replace('msgstr " Quit"', 'msgstr " Qu\u00eft"'), 'not plain ASCII'),
        ]:
            code, err, _ = self.run_tool(po)
            self.assertEqual(code, 1, po)
            self.assertIn(needle, err)


if __name__ == '__main__':
    unittest.main()
