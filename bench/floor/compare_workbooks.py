#!/usr/bin/python3
"""Compares two folders of workbooks (as bench_floor --keep leaves them) cell by cell:
value, formula, number format, bold, italic, fill colour, alignment, bottom border, comment; plus merges and column widths.
Prints the differences and exits 1 when there are any.

    compare_workbooks.py BEFORE_DIR AFTER_DIR
"""
import os
import sys

import openpyxl


def cells(path):
    book = openpyxl.load_workbook(path)
    out = {}
    for ws in book.worksheets:
        sheet = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                sheet[c.coordinate] = (c.value, c.number_format, c.font.b, c.font.i, c.fill.fgColor.rgb,
                                       c.alignment.horizontal, c.border.bottom.style,
                                       c.comment.text if c.comment else None)
        sheet['merges'] = sorted(str(r) for r in ws.merged_cells.ranges)
        sheet['widths'] = sorted((k, v.width) for k, v in ws.column_dimensions.items())
        out[ws.title] = sheet
    return out


def main(before_dir, after_dir):
    differences = 0
    names = sorted(n for n in os.listdir(before_dir) if n.endswith('.xlsx'))
    for name in names:
        after = os.path.join(after_dir, name)
        if not os.path.exists(after):
            print(f'{name}: missing in {after_dir}')
            differences += 1
            continue
        a, b = cells(os.path.join(before_dir, name)), cells(after)
        if list(a) != list(b):
            print(f'{name}: sheets {list(a)} != {list(b)}')
            differences += 1
        shown = 0
        for sheet in a:
            sa, sb = a[sheet], b.get(sheet, {})
            for key in sorted(set(sa) | set(sb)):
                if sa.get(key) != sb.get(key):
                    differences += 1
                    if shown < 10:
                        print(f'{name} {sheet}!{key}: {sa.get(key)!r} != {sb.get(key)!r}')
                    shown += 1
        print(f'{name}: {sum(len(s) for s in a.values())} cells compared, {shown} differ')
    return 1 if differences else 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
