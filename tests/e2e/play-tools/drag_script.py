#!/usr/bin/env python3
"""Script lines that build a fresh Drag 'n click puzzle piece by piece from its box, each
piece to its home cell: with the mouse (mouse) or with the keys alone (keys). Starts in the
menu that showed the load; ends after the last piece is put down. Usage:
  drag_script.py FILE.PZF GRAPHMODE mouse|keys [SCREENSHOT-AFTER-N-PIECES]"""
import sys
from pzf import *

path, gm, style = sys.argv[1], int(sys.argv[2]), sys.argv[3]
shot_after = int(sys.argv[4]) if len(sys.argv) > 4 else 0
mode, level, ct, exp, board, box = read(path)
geo = Geo(gm, level)
board = {cell: 0 for cell in board}
where = {box[cell]: cell for cell in geo.cells()}  # piece -> its box cell
out = []
cursor = (1, 1)  # keys: the board cursor

def xy(cell):
    return "%d %d" % geo.centre(*cell)

for n, p in enumerate(range(1, geo.cols * geo.rows + 1)):
    home = geo.home(p)
    first = n == 0
    if style == 'mouse':
        if not first:
            out.append("rclick " + xy(last))
        out += ["type g", "click " + xy(where[p])]
        cell = first_empty(geo, board)
        board[cell] = p
        if cell != home:
            board[cell] = 0
            board[home] = p
            out.append("move " + xy(home))
        out.append("click " + xy(home))
        last = home
    else:
        if not first:
            out.append("key F10")
        out.append("type g")
        out += ["key " + k for k in arrows(geo, (1, 1), where[p])]
        out.append("key Enter")
        if first:
            if board[cursor] != 0:
                cursor = next_empty(geo, board, cursor)
        else:
            cursor = next_empty(geo, board, cursor)
        board[cursor] = p
        # Tab or Shift+Tab, whichever reaches home in fewer presses
        best = None
        for key, fwd in (("Tab", True), ("Shift+Tab", False)):
            b, c, k = dict(board), cursor, 0
            while c != home:
                nc = next_empty(geo, b, c, fwd)
                b[c], b[nc] = 0, p
                c, k = nc, k + 1
            if best is None or k < best[0]:
                best = (k, key, b)
        out += ["key " + best[1]] * best[0]
        board = best[2]
        cursor = home
        out.append("key Enter")
    if shot_after and n + 1 == shot_after:
        out.append("screenshot half-built")
print("\n".join(out))
