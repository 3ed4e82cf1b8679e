#pragma once

// Read-back scripts of the saved sheets.

// argv: workbook. The bold stretches of the shared string that starts with
// "Así mismo", read from the file's XML, with the position of the first.
inline const char *const kBoldSpans = R"PY(
import json, sys, zipfile
import xml.etree.ElementTree as ET
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
# Rich texts are shared strings, or inline ones (<is>) in a streamed sheet.
z = zipfile.ZipFile(sys.argv[1])
items = []
for name in z.namelist():
    if name == "xl/sharedStrings.xml":
        items += ET.fromstring(z.read(name)).findall("m:si", ns)
    elif name.startswith("xl/worksheets/sheet") and name.endswith(".xml"):
        items += ET.fromstring(z.read(name)).findall(".//m:c/m:is", ns)
for si in items:
    runs = [("".join(t.text or "" for t in r.findall("m:t", ns)), r.find("m:rPr/m:b", ns) is not None)
            for r in si.findall("m:r", ns)]
    text = "".join(t for t, _ in runs)
    if text.startswith("Así mismo"):
        bold, at, first = [], 0, -1
        for t, b in runs:
            if b:
                bold.append(t)
                first = at + 1 if first < 0 else first
            at += len(t)
        print(json.dumps({"bold": bold, "first": first}))
)PY";
