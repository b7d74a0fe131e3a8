#!/usr/bin/env python3
# bad-inputs.py: the table of bad input files, written out as the bad-* end-to-end scenarios.
# Each scenario gets its files/, args and script.txt from the table, and expected/files/ holding
# every input file as it was: the runner then checks that none of them changed on disk.
# After a change here: run this, then UPDATE=1 run_scenario.sh for the scenarios (which
# rewrites expected/ from the run and drops expected/files/), look at the pictures, and run
# this again to put expected/files/ back.
import os
import shutil
import struct

here = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- pictures

def pcx_header(xmax=639, ymin=0, ymax=349, bpl=80, maker=10, version=5, encoding=1, bits=1, planes=4):
    palette = bytes(c for i in range(16) for c in ((i & 4) * 63, (i & 2) * 127, (i & 1) * 255))
    head = struct.pack('<BBBBhhhhhh', maker, version, encoding, bits, 0, ymin, xmax, ymax, 75, 75)
    head += palette + b'\0' + bytes([planes]) + struct.pack('<hh', bpl, 1) + bytes(58)
    assert len(head) == 128
    return head


def runs(value, count):
    out = bytearray()
    while count:
        n = min(count, 63)
        out += bytes([0xC0 | n, value])
        count -= n
    return bytes(out)


def pcx_data(lines, bpl, colour_of_line):
    body = bytearray()
    for y in range(lines):
        c = colour_of_line(y)
        for k in range(4):
            body += runs(0xFF if c >> k & 1 else 0x00, bpl)
    return bytes(body)


def stripes(y):
    return 1 + y // 25 % 15


# A whole 640 x 350 picture of horizontal bands: small, and every piece of it shows.
GOOD = pcx_header() + pcx_data(350, 80, stripes)


# ---------------------------------------------------------------- saved puzzles

# The classes of GOOD's pieces at level 1: its bands run across, so the five pieces of a row
# are alike and each row's first piece is their class. `alike=False` gives every piece a class
# of its own: the classes of another picture, which contradict GOOD's.
def record(mode=1, level=1, box=None, cols=5, rows=5, alike=True):
    count = cols * rows
    of = (lambda k: (k - 1) // cols * cols + 1) if alike else (lambda k: k)
    classes = [of(k) for k in range(1, count + 1)] + [0] * (256 - count)
    grid = lambda f: [[f(c, r) if c < cols and r < rows else 0 for r in range(16)] for c in range(16)]
    expected = grid(lambda c, r: of(r * cols + c + 1))
    boxed = grid(box or (lambda c, r: count - (r * cols + c)))
    board = grid(lambda c, r: 0)
    words = [mode, level] + classes
    for g in (expected, board, boxed):
        for column in g:
            words += column
    return struct.pack('<1026h', *words)


GOOD_PZF = record()


# ---------------------------------------------------------------- help files

def lines(*texts, end='\r\n'):
    return ''.join(t + end for t in texts).encode()


# ---------------------------------------------------------------- the scenarios

def row_y(i):
    # The pick list's row i, from 0, in the window the game builds at (100, 80).
    return 102 + 10 * i


def write_scenario(name, args, script, files, comment):
    d = os.path.join(here, name)
    os.makedirs(d, exist_ok=True)
    shutil.rmtree(os.path.join(d, 'files'), ignore_errors=True)
    for rel, data in files.items():
        path = os.path.join(d, 'files', rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    with open(os.path.join(d, 'args'), 'w') as f:
        f.write(args + '\n')
    with open(os.path.join(d, 'script.txt'), 'w') as f:
        f.write(''.join('# ' + c + '\n' for c in comment) + script)
    # Every input file must be there unchanged afterwards.
    exp = os.path.join(d, 'expected', 'files')
    shutil.rmtree(exp, ignore_errors=True)
    for rel, data in files.items():
        path = os.path.join(exp, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)


LOAD_NEW_TILED = 'key Enter\nkey Enter\nkey Enter\n'  # level 1, Tiled, "Puzzle loaded and cut"

# Pictures the loader must refuse: (file, bytes, a message box to acknowledge).
cut_in_run = GOOD[:128] + pcx_data(100, 80, stripes)
cut_in_run = cut_in_run[:-1]  # the last byte is a run's count: its value is missing
refused_pictures = [
    ('BEMPTY.PCX', b'', True),
    ('CHEADER.PCX', GOOD[:128], True),
    ('DMAKER.PCX', pcx_header(maker=11) + GOOD[128:], True),
    ('EVERSION.PCX', pcx_header(version=4) + GOOD[128:], True),
    ('FENCODE.PCX', pcx_header(encoding=0) + GOOD[128:], True),
    ('GBITS8.PCX', pcx_header(bits=8) + GOOD[128:], True),
    ('HPLANES3.PCX', pcx_header(planes=3) + GOOD[128:], True),
    ('IYMAX30K.PCX', pcx_header(ymax=30000) + GOOD[128:], True),
    ('JCUTRUN.PCX', cut_in_run, True),
    ('KHALF.PCX', GOOD[:len(GOOD) // 2], True),
]

script = ['type l', 'click 120 %d' % row_y(0), LOAD_NEW_TILED.strip(), 'key Enter', 'screenshot puzzle-in-play',
          'key F10']
files = {'AGOOD.PCX': GOOD}
for i, (name, data, message) in enumerate(refused_pictures, start=1):
    files[name] = data
    # Load first asks whether to save the puzzle in play: No.
    script += ['type l', 'type n', 'click 120 %d' % row_y(i), 'screenshot %02d-%s' % (i, name[1:-4].lower())]
    if message:
        script.append('key Enter')
# A folder with a picture's name: listed, but it cannot be opened.
files['LFOLDER.PCX/README.TXT'] = b'A folder, not a picture.\r\n'
script += ['type l', 'type n', 'click 120 %d' % row_y(len(refused_pictures) + 1), 'screenshot %02d-folder' % (len(refused_pictures) + 1)]
script += ['key Enter', 'screenshot puzzle-still-in-play', 'key F10', 'type q', 'type y', 'type n']
write_scenario('bad-pictures-refused', '/N', '\n'.join(script) + '\n', files, [
    'A puzzle is loaded from AGOOD.PCX, then every other picture is tried: each is refused',
    'with "Not a 16-color EGA/VGA PCX image" (a folder by that name says nothing), and the',
    'puzzle in play and every file stay as they were.'])

# Pictures whose headers pass but whose lines are odd: the loader takes them as they are.
odd = [
    ('ABPL0.PCX', pcx_header(bpl=0), 'no bytes in a line: a black picture'),
    ('BBPL1.PCX', pcx_header(bpl=1) + pcx_data(350, 1, stripes), 'one byte a line: an 8-pixel strip'),
    ('CBPL32K.PCX', pcx_header(ymax=3, bpl=32767) + pcx_data(4, 32767, stripes), '32767 bytes a line, 4 lines'),
]
script = []
files = {}
for i, (name, data, what) in enumerate(odd):
    files[name] = data
    # The menu stays up after each load, over the cut and shuffled pieces.
    script += ['type l', 'click 120 %d' % row_y(i), LOAD_NEW_TILED.strip(), 'screenshot %d-%s' % (i + 1, name[1:-4].lower())]
script += ['type q', 'type y']
write_scenario('bad-pictures-odd-line-widths', '/N', '\n'.join(script) + '\n', files, [
    'Pictures whose header is accepted but whose lines are 0, 1 or 32767 bytes long: each',
    'loads and is cut without reaching past its page (' + '; '.join(o[2] for o in odd) + ').'])

# Saved puzzles that must not be offered: each picture is the good one, each .PZF is bad.
bad_pzf = [
    ('B0', b''),
    ('C2051', GOOD_PZF[:2051]),
    ('D2052Z', bytes(2052)),
    ('E2053', GOOD_PZF + b'\0'),
    ('FTWICE', record(box=lambda c, r: 24 if (c, r) == (0, 0) else 25 - (r * 5 + c))),
    ('GLEVEL9', record(level=9)),
    ('HMODE7', record(mode=7)),
    ('IOTHER', record(alike=False)),
]
files = {'AGOOD.PCX': GOOD, 'AGOOD.PZF': GOOD_PZF}
script = ['type l', 'click 120 %d' % row_y(0), 'screenshot 0-good-offered', 'type n', LOAD_NEW_TILED.strip()]
for i, (base, pzf) in enumerate(bad_pzf, start=1):
    files[base + '.PCX'] = GOOD
    files[base + '.PZF'] = pzf
    script += ['type l', 'click 120 %d' % row_y(i), 'screenshot %d-%s' % (i, base[1:].lower()), LOAD_NEW_TILED.strip()]
script += ['key Enter', 'key F10', 'type q', 'type y', 'type n']
write_scenario('bad-saved-puzzles', '/N', '\n'.join(script) + '\n', files, [
    'A good .PZF is offered for resuming; saved puzzles of 0, 2051, 2052 (all zero) and',
    '2053 bytes, with a piece twice, with level 9, with play mode 7 and with the classes of',
    'another picture (alike pieces in classes of their own) are not: the level window comes',
    'at once, and every .PZF stays on disk unchanged.'])
# (FTWICE holds piece 24 in two cells and lacks piece 25.)

# Help files of odd shapes, opened from the main menu.
long300 = 'L' * 300
bad_help = [
    ('count-zero', lines('0', 'A line that is not counted')),
    ('count-negative', lines('-5', 'One', 'Two')),
    ('count-huge', lines('100000', 'One', 'Two', 'Three', 'Four', 'Five')),
    ('count-too-many-for-the-heap', lines('30000', 'One', 'Two', 'Three', 'Four', 'Five')),
    ('long-lines', lines('3', long300, '\x07' + long300, 'short')),
    ('no-line-end', ('2\r\n' + 'The last line has no end').encode()),
    ('binary', GOOD),
]
for name, data in bad_help:
    write_scenario('bad-help-' + name, '--program-dir prog /N',
                   'type h\nscreenshot help\nkey PgDn\nscreenshot paged\nkey Esc\ntype q\ntype y\n',
                   {'prog/GENERAL.HLP': data, 'AGOOD.PCX': GOOD},
                   ['The help file GENERAL.HLP is ' + name.replace('-', ' ') + ': what the help window shows.'])

# A save that the disk cannot take: the game says so and goes on, the old save unchanged.
script = ['type l', 'click 120 %d' % row_y(0), 'type y', 'key Enter', 'key Enter',
          'click 64 35', 'click 576 35', 'key F10', 'type s', 'screenshot save-failed', 'key Enter',
          'key Enter', 'screenshot still-playing', 'key F10', 'type q', 'type y', 'screenshot asks-to-save', 'type n']
write_scenario('bad-save-disk-full', '--disk-space 1000 /N', '\n'.join(script) + '\n',
               {'AGOOD.PCX': GOOD, 'AGOOD.PZF': GOOD_PZF}, [
    'The disk takes only 1000 more bytes: a save after an exchange fails with a message,',
    'play goes on, Quit asks again about saving, and the old .PZF is left as it was.'])
