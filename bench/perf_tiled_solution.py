#!/usr/bin/python3
"""perf_tiled_solution.py: the exchange clicks that solve a Tiled puzzle saved as a .PZF file.

    bench/perf_tiled_solution.py SAVED.PZF LINES > clicks.txt
    bench/perf_tiled_solution.py --check SAVED.PZF LINES

LINES is the picture's height (350 or 480). Prints one headless-script "click X Y" line per
cell clicked, two per exchange. With --check, prints nothing and fails unless every cell of
the saved Tiled puzzle holds a piece of the class it expects (a solved puzzle). Cells are filled in order; each exchange brings a piece of
the class a cell expects into it (preferring a swap that puts both pieces right), so every
exchange rights at least one cell and the last one completes the puzzle: no click lands
after the completion message.
"""
import struct
import sys

RECORD_SIZE = 2052
GRID_COLUMNS = 16  # the record's grids are 16 x 16, column after column


def read_record(path):
    data = open(path, 'rb').read()
    if len(data) != RECORD_SIZE:
        sys.exit(f'{path}: {len(data)} bytes, a saved puzzle has {RECORD_SIZE}')
    words = struct.unpack('<1026h', data)
    play_mode, level = words[0], words[1]
    class_table = (0,) + words[2:258]        # entry k for piece k

    def grid(start):
        return {(c, r): words[start + (c - 1) * 16 + (r - 1)] for c in range(1, 17) for r in range(1, 17)}

    return play_mode, level, class_table, grid(258), grid(514), grid(770)


def main():
    args = sys.argv[1:]
    check = args[:1] == ['--check']
    if check:
        args = args[1:]
    if len(args) != 2 or args[1] not in ('350', '480'):
        sys.exit('usage: perf_tiled_solution.py [--check] SAVED.PZF 350|480')
    lines = int(args[1])
    play_mode, level, classes, expected, board, box = read_record(args[0])
    if play_mode != 1:  # 0 is Drag 'n click
        sys.exit('not a Tiled puzzle')
    levels = {350: [(5, 5), (8, 7), (10, 10), (16, 10), (16, 14)],
              480: [(5, 5), (8, 8), (10, 10), (16, 10), (16, 16)]}
    columns, rows = levels[lines][level - 1]
    width, height = 640 // columns, lines // rows
    cells = [(c, r) for r in range(1, rows + 1) for c in range(1, columns + 1)]

    def right(cell):
        return classes[box[cell]] == expected[cell]

    def centre(cell):
        return (cell[0] - 1) * width + width // 2, (cell[1] - 1) * height + height // 2

    if check:
        wrong = [cell for cell in cells if not right(cell)]
        if wrong:
            sys.exit(f'{len(wrong)} of {len(cells)} cells hold a piece of another class')
        return

    clicks = 0
    for i, here in enumerate(cells):
        if right(here):
            continue
        wanted = expected[here]
        later = [there for there in cells[i + 1:] if not right(there) and classes[box[there]] == wanted]
        if not later:
            sys.exit(f'no piece of class {wanted} left for cell {here}: the record is inconsistent')
        both = [there for there in later if classes[box[here]] == expected[there]]
        there = (both or later)[0]
        box[here], box[there] = box[there], box[here]
        for cell in (here, there):
            print('click %d %d' % centre(cell))
        clicks += 2
    if not all(right(cell) for cell in cells):
        sys.exit('the exchanges did not solve the puzzle')
    print(f'# {clicks // 2} exchanges', file=sys.stderr)


if __name__ == '__main__':
    main()
