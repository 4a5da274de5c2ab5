#!/usr/bin/python3
"""The purpose buttons of the start menu show their names whole: each fits
the button's width, on one line or on two broken after a middle dot or
between kinds of characters, never inside a word."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else
                str(Path(__file__).resolve().parents[3] / 'tools' / 'artwork'))
import make_uses_artwork as art  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

# The paper tool's purpose names and a few longer ones of the same shape.
NAMES = ['宛名・表示ラベル', '名刺・カード', '名札', 'CD・DVDラベル', 'はがき', '全面用紙',
         'インデックスラベル', 'ネームシール・ラベル']
WIDTH = 72  # the caption's room on an 80-pixel button


class Captions(unittest.TestCase):
    def setUp(self):
        self.d = ImageDraw.Draw(Image.new('RGB', (80, 90)))

    def test_each_name_fits_whole(self):
        for name in NAMES:
            with self.subTest(name=name):
                f, lines = art.caption_lines(self.d, name, WIDTH)
                self.assertLessEqual(len(lines), 2)
                self.assertEqual(''.join(lines), name.replace(' ', ''))
                for line in lines:
                    self.assertLessEqual(self.d.textlength(line, font=f), WIDTH, line)
                if len(lines) == 2:
                    head, tail = lines
                    self.assertTrue(
                        head.endswith('・') or art.kind_of(head[-1]) != art.kind_of(tail[0]),
                        lines)

    def test_the_address_label_breaks_after_its_dot(self):
        _, lines = art.caption_lines(self.d, '宛名・表示ラベル', WIDTH)
        self.assertEqual(lines, ['宛名・', '表示ラベル'])

    def test_a_short_name_stays_on_one_line_at_the_usual_size(self):
        f, lines = art.caption_lines(self.d, '名札', WIDTH)
        self.assertEqual(lines, ['名札'])
        self.assertEqual(f.size, 11)


if __name__ == '__main__':
    unittest.main()
