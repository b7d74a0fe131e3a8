#!/usr/bin/env python3
"""Reads a .PZF and writes the script lines that solve it, for the play scenarios."""
import struct, sys

LEVELS = {1: [(5, 5), (8, 7), (10, 10), (16, 10), (16, 14)], 2: [(5, 5), (8, 8), (10, 10), (16, 10), (16, 16)]}

def read(path):
    b = open(path, 'rb').read()
    assert len(b) == 2052, len(b)
    w = struct.unpack('<1026h', b)
    mode, level = w[0], w[1]
    ct = [0] + list(w[2:258])
    def grid(base):
        return {(c, r): w[base + 16 * (c - 1) + (r - 1)] for c in range(1, 17) for r in range(1, 17)}
    return mode, level, ct, grid(258), grid(514), grid(770)

class Geo:
    def __init__(self, gm, level):
        self.cols, self.rows = LEVELS[gm][level - 1]
        self.pw = 640 // self.cols
        self.ph = (350 if gm == 1 else 480) // self.rows
    def centre(self, c, r):
        return ((c - 1) * self.pw + self.pw // 2, (r - 1) * self.ph + self.ph // 2)
    def cells(self):
        return [(c, r) for r in range(1, self.rows + 1) for c in range(1, self.cols + 1)]
    def home(self, p):
        return ((p - 1) % self.cols + 1, (p - 1) // self.cols + 1)

def tiled_exchanges(geo, ct, exp, box):
    box = dict(box)
    swaps = []
    cells = geo.cells()
    for i, cell in enumerate(cells):
        if ct[box[cell]] == exp[cell]:
            continue
        cands = [o for o in cells[i + 1:] if ct[box[o]] == exp[cell]]
        best = [o for o in cands if ct[box[o]] != exp[o]] or cands
        o = best[0]
        box[cell], box[o] = box[o], box[cell]
        swaps.append((cell, o))
    return swaps

def arrows(geo, frm, to):
    """Keys that move a wrapping frame from frm to to."""
    keys = []
    dc = (to[0] - frm[0]) % geo.cols
    keys += ['Right'] * dc if dc <= geo.cols - dc else ['Left'] * (geo.cols - dc)
    dr = (to[1] - frm[1]) % geo.rows
    keys += ['Down'] * dr if dr <= geo.rows - dr else ['Up'] * (geo.rows - dr)
    return keys

def step(geo, cell, fwd=True):
    c, r = cell
    if fwd:
        c += 1
        if c > geo.cols:
            c = 1; r = r + 1 if r < geo.rows else 1
    else:
        c -= 1
        if c < 1:
            c = geo.cols; r = r - 1 if r > 1 else geo.rows
    return (c, r)

def next_empty(geo, board, cell, fwd=True):
    c = cell
    while True:
        c = step(geo, c, fwd)
        if c == cell or board[c] == 0:
            return c

def first_empty(geo, board):
    c = (1, 1)
    for _ in range(geo.cols * geo.rows):
        c = step(geo, c)
        if board[c] == 0:
            return c
    return c
