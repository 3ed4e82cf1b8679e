#!/usr/bin/python3
"""The first pages of a typed .docx as LibreOffice lays them out.

    first_pages.py DOCX [BREAKS] [--png PREFIX]

Keeps the body up to its BREAKS-th page break (2 by default: one two-page
certificate; the break must sit in a run of a paragraph of the body, as typed
documents write it), with the document's own styles, settings and section, converts that
to PDF with LibreOffice headless and prints the page count and each page's text
(pdftotext -layout). Run it on the document before and after a change and compare
the two outputs (diff): the same text on the same pages. With --png, each page is also
rendered to PREFIX-N.png (pdftoppm, 150 dpi): compare the pictures of two runs with
ImageMagick (`compare -metric AE BEFORE-1.png AFTER-1.png null:` prints the pixels that differ).
"""
import os
import subprocess
import sys
import tempfile
import zipfile


def cut(xml, breaks):
    at = -1
    for _ in range(breaks):
        at = xml.find(b'w:type="page"', at + 1)
        if at < 0:
            return xml
    # Up to the break itself, its run and paragraph closed: the text before it in that
    # run stays, the break and what follows go.
    start = xml.rfind(b'<w:br', 0, at)
    sect = xml.rfind(b'<w:sectPr')
    return xml[:start] + b'</w:r></w:p>' + xml[sect:]


def main():
    args = sys.argv[1:]
    png = None
    if '--png' in args:
        at = args.index('--png')
        if at + 1 >= len(args):
            sys.exit(__doc__)
        png = args[at + 1]
        del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    breaks = int(args[1]) if len(args) > 1 else 2
    with tempfile.TemporaryDirectory() as tmp:
        short = os.path.join(tmp, 'first.docx')
        with zipfile.ZipFile(args[0]) as src, zipfile.ZipFile(short, 'w', zipfile.ZIP_DEFLATED) as dst:
            for item in src.infolist():
                data = src.read(item.filename)
                if item.filename == 'word/document.xml':
                    data = cut(data, breaks)
                dst.writestr(item.filename, data)
        subprocess.run(['soffice', '-env:UserInstallation=file://' + tmp + '/profile', '--headless',
                        '--convert-to', 'pdf', '--outdir', tmp, short],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pdf = os.path.join(tmp, 'first.pdf')
        info = subprocess.run(['pdfinfo', pdf], check=True, capture_output=True, text=True).stdout
        pages = next(int(l.split()[1]) for l in info.splitlines() if l.startswith('Pages:'))
        print('pages:', pages)
        for page in range(1, pages + 1):
            text = subprocess.run(['pdftotext', '-layout', '-f', str(page), '-l', str(page), pdf, '-'],
                                  check=True, capture_output=True, text=True).stdout
            print('--- page %d' % page)
            print(text.rstrip())
            if png:
                subprocess.run(['pdftoppm', '-r', '150', '-png', '-singlefile', '-f', str(page), '-l', str(page), pdf,
                                '%s-%d' % (png, page)], check=True)


if __name__ == '__main__':
    main()
