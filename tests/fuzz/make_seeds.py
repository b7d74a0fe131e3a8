#!/usr/bin/env python3
# make_seeds.py: writes the small seed corpora of the fuzz targets (run from anywhere).
import os, struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, 'corpus')


def put(target, name, data):
    d = os.path.join(corpus, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


def pcx(width, height, colour_of_line, version=5, bpl=None):
    bpl = bpl if bpl is not None else (width + 7) // 8
    palette = bytes(c for i in range(16) for c in ((i & 4) * 48, (i & 2) * 96, (i & 1) * 192))
    head = struct.pack('<BBBBhhhhhh', 10, version, 1, 1, 0, 0, width - 1, height - 1, 75, 75)
    head += palette + b'\0' + bytes([4]) + struct.pack('<hh', bpl, 1) + bytes(58)
    assert len(head) == 128
    body = bytearray()
    for y in range(height):
        colour = colour_of_line(y)
        for k in range(4):
            value = 0xFF if colour >> k & 1 else 0x00
            left = bpl
            while left:
                n = min(left, 63)
                if n == 1 and value < 0xC0:
                    body.append(value)
                else:
                    body += bytes([0xC0 | n, value])
                left -= n
    return head + bytes(body)


# PCX loader: byte 0 chooses 350 lines page 0, 350 lines page 1, 480 lines.
stripes = pcx(640, 350, lambda y: y // 22 % 16)
put('pcx', 'stripes-350-page0', b'\0' + stripes)
put('pcx', 'stripes-350-page1', b'\1' + stripes)
put('pcx', 'bands-480', b'\2' + pcx(640, 480, lambda y: y // 30 % 16))
put('pcx', 'small-picture', b'\0' + pcx(64, 20, lambda y: y % 16, version=3))
put('pcx', 'literal-bytes', b'\0' + pcx(16, 2, lambda y: 5)[:128] + bytes([0x12, 0x34]) * 8)
put('pcx', 'header-only', b'\0' + stripes[:128])

# GetPictureSize: the name asked for, NUL, the file.
put('picture_size', 'plain', b'PIC\0' + stripes[:200])
put('picture_size', 'with-extension', b'pic.pcx\0' + pcx(640, 480, lambda y: 1)[:160])
put('picture_size', 'long-name', b'A VERY LONG NAME.PCX\0' + stripes[:128])

# .PZF: byte 0 chooses the 350- or the 480-line screen; then one 2052-byte record.
levels = {1: [(5, 5), (5, 5)], 2: [(8, 7), (8, 8)], 3: [(10, 10), (10, 10)],
          4: [(16, 10), (16, 10)], 5: [(16, 14), (16, 16)]}


def record(mode, level, tall, board_pieces=()):
    cols, rows = levels[level][1 if tall else 0]
    count = cols * rows
    classes = [1 if k <= 3 else k for k in range(1, count + 1)] + [0] * (256 - count)
    expected = [[0] * 16 for _ in range(16)]
    board = [[0] * 16 for _ in range(16)]
    box = [[0] * 16 for _ in range(16)]
    for r in range(rows):
        for c in range(cols):
            home = r * cols + c + 1
            expected[c][r] = classes[home - 1]
            piece = count + 1 - home
            if mode == 0 and piece in board_pieces:
                board[c][r] = piece
            else:
                box[c][r] = piece
    words = [mode, level] + classes
    for g in (expected, board, box):
        for c in range(16):
            words += g[c]
    data = struct.pack('<1026h', *words)
    assert len(data) == 2052
    return data


put('savefile', 'tiled-level1-350', b'\0' + record(1, 1, False))
put('savefile', 'drag-level2-480', b'\1' + record(0, 2, True, board_pieces=(1, 5, 64)))
put('savefile', 'drag-level5-350', b'\0' + record(0, 5, False, board_pieces=(7,)))
put('savefile', 'tiled-level5-480', b'\1' + record(1, 5, True))

# Help files: the shipped ones and a few shapes of count line.
data = os.path.join(here, '..', '..', 'data')
for name in ('BOX.HLP', 'PUZMODES.HLP'):
    with open(os.path.join(data, name), 'rb') as f:
        put('help', name.lower(), f.read())
put('help', 'count-short', b'5\r\nOne\r\nTwo\r\n')
put('help', 'count-negative', b'-5\r\nline\r\n')
put('help', 'no-line-end', b'3\r\n' + b'x' * 300)
put('help', 'unix-lines', b'2\nfirst\n\x07second\n')

# Tunes: the completion tune and the corners of the language.
put('tune', 'completion', b'MBL4T190MSO4P1GE8P8AP8G8FD8P8GP8F8E8P8CF8P8DGP8G8C2')
put('tune', 'octaves', b'O0C<C>>>>>>>>>B#O7B+L64A-T255MLC.\nT32L1MNP1.G..\nO9L0T999C0')
put('tune', 'rests', b'P64P0P99.P1...')

# Directory listings: the mask, then one host name a line ("/" at the end: a folder).
put('dirlist', 'pictures', b'*.PCX\nCITY.PCX\nvalley.pcx\nA Long Picture Name.pcx\nREADME.TXT\nSUB/\n')
put('dirlist', 'several-masks', b'*.PCX~*.PZF~SUB\\*.*\nA.PCX\nA.PZF\nB.pzf\nSUB/\n.hidden\nno extension\n')
put('dirlist', 'odd-names', 'Z:*.*\nname with spaces.tar.gz\n\u00e9t\u00e9.pcx\nx.y.z.pcx\n   .pcx\n~1.PCX\nLONGNA~1.PCX\n'.encode())

# The whole game: a header byte (bit 0 EGA, bit 1 no mouse driver, bit 2 /M, bit 3 /N, bits 4
# to 6 the heap budget), then a script. Every end-to-end scenario's script is a seed, so the
# fuzzer starts inside real play; its comments and screenshots are left out.
e2e = os.path.join(here, '..', 'e2e')
for name in sorted(os.listdir(e2e)):
    script = os.path.join(e2e, name, 'script.txt')
    if not os.path.isfile(script):
        continue
    args = open(os.path.join(e2e, name, 'args')).read().split() if os.path.isfile(os.path.join(e2e, name, 'args')) else []
    if '--demo' in args:
        continue
    header = 0
    if 'ega' in args:
        header |= 1
    if '--no-mouse' in args:
        header |= 2
    if any(a[:1] in '-/' and a[1:2] in 'Mm' for a in args if len(a) >= 2 and a[:2] != '--'):
        header |= 4
    if any(a[:1] in '-/' and a[1:2] in 'Nn' for a in args if len(a) >= 2 and a[:2] != '--'):
        header |= 8
    lines = [l.strip() for l in open(script).read().splitlines()]
    body = ''.join(l + '\n' for l in lines if l and not l.startswith('#') and not l.startswith('screenshot'))
    put('game', name, bytes([header]) + body.encode())
# Budgets too small for the game, on the way to a puzzle.
play = b'type l\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nclick 64 35\nclick 576 35\nclose\nclose\n'
for budget in range(1, 8):
    put('game', 'heap-budget-%d' % budget, bytes([8 | budget << 4]) + play)
