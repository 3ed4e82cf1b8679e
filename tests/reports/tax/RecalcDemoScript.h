/*
 * Builds the text of one Python program in three pieces: a shared head, the caller's rule set, and
 * a shared tail. The head loads tariff tables by description, resolves the chosen periods to ids
 * and fills `emp`, one entry per employee code, with taxed perceptions, the J and K deduction
 * groups, the D-002 income tax, paid days and absent days. The tail walks the evaluated sheet from
 * row 5, takes the Total row's cell, compares each known employee's J with that tax and passes
 * each one's net days to `check`. The function returns the whole program as UTF-8 bytes.
 */
#pragma once

// What the demo-company tests of the monthly recalculations share: a Python
// script that reads the saved workbook with openpyxl and the payroll with
// sqlite3, gathers each employee's taxed perceptions, withheld tax, delivered
// subsidy or credit and days of the chosen periods, and hands every employee
// row to the rule set's own check. Arguments: workbook, database, type id,
// exercise, first and last period, then the rule set's own.

#include <QByteArray>
#include <QString>

// `rules` sets `out` (with "rows", "expected", "problems", "total") and
// defines check(r, code, e, days); `totalColumn` is read from the "Total" row.
inline QByteArray RecalcDemoScript(const char *rules, int totalColumn)
{
    // "TOTAL" is replaced across the whole joined text, the rules included, so a rule set must not
    // use that word for anything but the total column. An employee enters `emp` only through a
    // taxed cash perception, a J or K deduction or a D-002 tax, so one paid only in kind, like
    // DORA, is never checked. Days are rounded half-even before the subtraction: BETO's periods
    // give 15 + 16 = 31 days, less 1 absence and 1 incapacity day, so 29. `table` turns a rate
    // stored as a fraction, such as 0.064, into 6.4. `find` returns the last row whose lower limit
    // does not exceed the base. `cents` rounds to four places and then to two, both half-even.
    return (QStringLiteral(R"PY(
import json, sys, sqlite3, openpyxl
from decimal import Decimal as D, ROUND_HALF_EVEN as HE
book, db, tipo, year, first, last = sys.argv[1:7]
names = sys.argv[7:]
tipo, year, first, last = int(tipo), int(year), int(first), int(last)
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
con = sqlite3.connect(db)
def table(name):
    n = con.execute("SELECT numerotabla FROM nom10027 WHERE descripcion=?", (name,)).fetchone()[0]
    rows = {}
    for r, c, val in con.execute("SELECT numerorenglon, numerocolumna, valor FROM nom10029 WHERE numerotabla=?", (n,)):
        rows.setdefault(r, {})[c] = D(str(val or 0))
    out = []
    for r in sorted(rows):
        rate = rows[r].get(2, D(0))
        if rate < 1: rate *= 100  # a rate kept as a fraction
        out.append((rows[r].get(0, D(0)), rows[r].get(1, D(0)), rate))
    return out
held = lambda x: x.quantize(D("0.0001"), HE)
cents = lambda x: held(x).quantize(D("0.01"), HE)
def find(t, base):
    hit = [r for r in t if r[0] <= base]
    return hit[-1] if hit else None
periods = [p for (p,) in con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo BETWEEN ? AND ?", (tipo, year, first, last))]
marks = ",".join("?" * len(periods))
emp = {}
q = f"""SELECT e.codigoempleado, c.tipoconcepto, c.numeroconcepto, c.descripcion, c.especie, m.importetotal, m.importe1,
        IFNULL(c.TipoClaveSAT, '') || '-' || IFNULL(c.ClaveAgrupadoraSAT, '')
        FROM nom10007 m JOIN nom10004 c ON c.idconcepto = m.idconcepto JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE m.idperiodo IN ({marks})"""
for code, kind, num, desc, especie, total, taxed, sat in con.execute(q, periods):
    # What the SAT key calls income tax (D-002), whatever its number.
    if kind == "D" and sat == "D-002":
        emp.setdefault(code, {"taxed": D(0), "J": D(0), "K": D(0), "days": D(0), "absent": D(0)})
        emp[code]["isr"] = emp[code].get("isr", D(0)) + D(str(total or 0))
    if kind == "P" and not especie: g = "P"
    elif kind == "D" and (42 <= num <= 51 or num == 101 or (num == 150 and desc == "ISPT OTROS PATRONES")): g = "J"
    elif kind == "D" and (33 <= num <= 40 or num == 85 or (num == 152 and desc == "SUBS AL EMPLEO OTROS PATRONES")): g = "K"
    else: continue
    e = emp.setdefault(code, {"taxed": D(0), "J": D(0), "K": D(0), "days": D(0), "absent": D(0)})
    if g == "P": e["taxed"] += D(str(taxed or 0))
    else: e[g] += D(str(total or 0))
# Type 1 keeps no per-period data: a period paid in cash counts its days, less
# the days of incidences without right to salary (absences, incapacities).
if tipo == 1:
    q = f"""SELECT DISTINCT e.codigoempleado, p.diasdepago + p.septimos,
            (SELECT IFNULL(SUM(i.valor), 0) FROM nom10009 i JOIN nom10022 t ON t.idtipoincidencia = i.idtipoincidencia
             WHERE i.idempleado = m.idempleado AND i.idperiodo = m.idperiodo AND t.derechosueldo = 0
             AND t.tipoincidencia = 'D' AND t.mnemonico <> 'VAC'), p.idperiodo FROM nom10007 m
            JOIN nom10004 c ON c.idconcepto = m.idconcepto JOIN nom10001 e ON e.idempleado = m.idempleado
            JOIN nom10002 p ON p.idperiodo = m.idperiodo
            WHERE c.tipoconcepto = 'P' AND c.especie = 0 AND m.idperiodo IN ({marks})"""
else:
    q = f"""SELECT e.codigoempleado, p.diasdepago + p.septimos, d.cdiasausencia + d.cdiasincapacidades, 0 FROM nom10034 d
            JOIN nom10001 e ON e.idempleado = d.idempleado JOIN nom10002 p ON p.idperiodo = d.cidperiodo
            WHERE d.cdiaspagados > 0 AND d.cidperiodo IN ({marks})"""
for code, per, absent, _ in con.execute(q, periods):
    if code in emp:
        emp[code]["days"] += D(str(per or 0))
        emp[code]["absent"] += D(str(absent or 0))
)PY") + QString::fromUtf8(rules) + QStringLiteral(R"PY(
for r in range(5, v.max_row + 1):
    code = v.cell(r, 1).value
    if v.cell(r, 2).value == "Total":
        out["total"] = v.cell(r, TOTAL).value
        continue
    if code not in emp: continue
    out["rows"] += 1
    e = emp[code]
    # The withheld tax the report reads by number is the income tax itself.
    if e["J"] != e.get("isr", D(0)):
        out["problems"].append("%s withheld %s, ISR %s" % (code, e["J"], e.get("isr", D(0))))
    days = int(e["days"].quantize(D(1), HE) - e["absent"].quantize(D(1), HE))
    check(r, code, e, days)
print(json.dumps(out))
)PY").replace(QStringLiteral("TOTAL"), QString::number(totalColumn)))
        .toUtf8();
}
