# Hostile and broken workbooks for tst_xlread, written into the folder given: each the smallest
# workbook around a sheet that holds the trouble.
import sys, zipfile, struct
folder = sys.argv[1]
book = ('<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Hoja1" sheetId="1" r:id="rId1"/></sheets></workbook>')
rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
        'Target="worksheets/sheet1.xml"/></Relationships>')
def sheet(data, after=''):
    return '<worksheet><sheetData>' + data + '</sheetData>' + after + '</worksheet>'
def write(name, sheet1, claim=None):
    # claim: the inflated size the zip headers (local and central) state for the sheet
    path = folder + '/' + name
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('xl/workbook.xml', book)
        z.writestr('xl/_rels/workbook.xml.rels', rels)
        z.writestr('xl/worksheets/sheet1.xml', sheet1)
    if claim:
        b = bytearray(open(path, 'rb').read())
        n = b'xl/worksheets/sheet1.xml'
        at = b.find(b'PK\x03\x04')
        while at >= 0:
            if b[at + 30:at + 30 + len(n)] == n:
                b[at + 22:at + 26] = struct.pack('<I', claim)
            at = b.find(b'PK\x03\x04', at + 4)
        at = b.find(b'PK\x01\x02')
        while at >= 0:
            if b[at + 46:at + 46 + len(n)] == n:
                b[at + 24:at + 28] = struct.pack('<I', claim)
            at = b.find(b'PK\x01\x02', at + 4)
        open(path, 'wb').write(bytes(b))
write('deep-formula.xlsx', sheet('<row r="1"><c r="A1"><f>' + '(' * 5000 + '1' + ')' * 5000 + '</f><v>1</v></c>'
                                 '<c r="B1"><v>2</v></c></row>'))
write('claims-1gib.xlsx', sheet(''), claim=1 << 30)
write('bomb.xlsx', '<worksheet>' + ' ' * (8 << 20) + '<sheetData/></worksheet>')
write('long-column.xlsx', sheet('<row r="1"><c r="AAAAAAAAAAAAAAAAAAAA1"><v>1</v></c></row>'))
write('far-splits.xlsx', sheet('<row r="1"><c r="A1"><v>1</v></c></row>',
      '<sheetViews><sheetView><pane xSplit="2147483647" ySplit="2147483647" topLeftCell="B2" state="frozen"/>'
      '</sheetView></sheetViews><rowBreaks><brk id="2147483647"/><brk id="5"/></rowBreaks>'))
