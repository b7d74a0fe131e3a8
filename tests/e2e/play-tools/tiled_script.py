#!/usr/bin/env python3
import sys
from pzf import *
path, gm, style = sys.argv[1], int(sys.argv[2]), sys.argv[3]  # style: mouse | keys
mode, level, ct, exp, board, box = read(path)
geo = Geo(gm, level)
swaps = tiled_exchanges(geo, ct, exp, box)
out = []
cur = (1, 1)
for a, b in swaps:
    for cell in (a, b):
        if style == 'mouse':
            x, y = geo.centre(*cell)
            out.append(f"click {x} {y}")
        else:
            out += [f"key {k}" for k in arrows(geo, cur, cell)]
            out.append("key Enter")
            cur = cell
print(f"# {len(swaps)} exchanges", file=sys.stderr)
print("\n".join(out))
