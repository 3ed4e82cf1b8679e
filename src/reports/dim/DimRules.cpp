#include "DimRules.h"

#include "AnnualTaxRule.h"
#include "DateText.h"
#include "Globals.h"

namespace dim {

namespace {

QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString yymmddOrDefault(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyMMdd")) : QStringLiteral("991230"); }

} // namespace

const QList<DimType> &DimTypes()
{
    static const QList<DimType> types = [] {
        const QString list = QStringLiteral(
            "058Sueldos y Salarios\\060Gratificación Anual\\064Tiempo Extraordinario\\066Prima Vacacional\\068Prima Dominical\\070PTU\\"
            "074Fondo de Ahorro\\078Vales de Despensa\\084Premios de Puntualidad\\096Ayuda para Renta\\102Ayuda para Transporte\\"
            "106Subsidios por Incapacidad\\110Pagos Efectuados por Otros Empleadores\\043Separación\\");
        QList<DimType> out;
        for (const QString &item : list.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
            out.append({item.left(3).toInt(), item.mid(3)});
        return out;
    }();
    return types;
}

QString OtherIncomeName() { return QStringLiteral("Otros Ingresos por Salarios"); }

const QStringList &Entities()
{
    static const QStringList list = QStringLiteral(
        "01AGS\\02BC\\03BCS\\04CAMP\\05COAH\\06COL\\07CHIS\\08CHIH\\09DF\\10DGO\\11GTO\\12GRO\\13HGO\\14JAL\\15MEX\\16MICH\\"
        "17MOR\\18NAY\\19NL\\20OAX\\21PUE\\22QRO\\23Q.ROO\\24SLP\\25SIN\\26SON\\27TAB\\28TAMPS\\29TLAX\\30VER\\31YUC\\32ZAC\\")
                                        .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return list;
}

QStringList DefaultDefsLines()
{
    QStringList lines = QStringLiteral("_01\\001,003,005,016,017,018,019,021,023,035,036,037,\\024,\\004,\\020,022,\\010,\\025,\\"
                                       "031,131,\\032,\\015,\\\\\\009,\\150,151,\\026,027,029,\\")
                            .split(QLatin1Char('\\'));
    lines.removeLast();   // the text ends with its separator
    return lines;
}

QString NormalizeConceptList(const QString &stored)
{
    QStringList out;
    const QStringList pieces = stored.split(QLatin1Char(','));
    // Only the pieces that a comma ends count.
    for (int i = 0; i + 1 < pieces.size(); ++i)
        out << QString::number(pieces[i].trimmed().toInt());
    return out.join(QLatin1Char(','));
}

QString InsertConcept(const QString &stored, int number)
{
    const QString key = threeDigits(number) + QLatin1Char(',');
    if (stored.contains(key))
        return stored;
    QString out;
    for (int at = 0; at < stored.size(); at += 4) {
        const QString piece = stored.mid(at, 4);
        if (piece > key)
            return out + key + stored.mid(at);
        out += piece;
    }
    return out + key;
}

QString RemoveConcept(const QString &stored, int number)
{
    QString out = stored;
    const qsizetype at = out.indexOf(threeDigits(number) + QLatin1Char(','));
    if (at >= 0)
        out.remove(at, 4);
    return out;
}

int FindConceptDimType(int number, const QStringList &stored)
{
    const QString key = threeDigits(number) + QLatin1Char(',');
    for (int k = 0; k < stored.size() && k < kTypeCount; ++k)
        if (stored[k].contains(key))
            return k + 1;
    return 0;
}

const QStringList &IsrFieldList()
{
    static const QStringList list = {
        QStringLiteral("114Base Gravable para la Tarifa"),
        QStringLiteral("116Impuesto Retenido durante el Ejercicio"),
        QStringLiteral("134Suma de las cantidades de Subsidio al Empleo"),
        QStringLiteral("126Subsidio al Empleo efectivamente pagado en el Ejercicio"),
        QStringLiteral("128Impuesto Anual conforme a la Tarifa"),
        QStringLiteral("131Impuesto sobre Ingresos Acumulables"),
        QStringLiteral("118Saldo a favor del Ejer que se compensará en Sig Ejer"),
        QStringLiteral("050ISPT Finiquito")};
    return list;
}

Currency YearIncome(const TypeSums &sums)
{
    Currency total;
    for (int i = 1; i <= kOtherSlot; ++i)
        total += sums[i][0].rounded(2);
    return total;
}

Year EmployeeYear(const Employee &e, int exercise, Currency yearIncome)
{
    Year y;
    y.start = QDate(exercise, 1, 1);
    const QDate entry = e.rehired > e.hired ? e.rehired : e.hired;
    if (annualtax::EnteredAfterJanuary(entry, exercise)) {
        y.entered = true;
        y.calc = false;
        y.start = entry;
    }
    y.end = QDate(exercise, 12, 31);
    if (e.status == QLatin1String("B") && e.left < y.end) {
        y.end = e.left;
        // One who left in December still gets the calculation.
        if (annualtax::LeftBeforeDecember(e.left, exercise)) {
            y.left = true;
            y.calc = false;
        }
    }
    if (e.afore == QLatin1String("2") || annualtax::IncomeAboveLimit(yearIncome))
        y.calc = false;
    y.lastMonth = y.start >= y.end ? 12 : y.end.month();
    return y;
}

int YearsOfService(const Employee &e, const QDate &yearEnd)
{
    const QDate start = e.rehired > e.hired && e.rehired < e.left ? e.rehired : e.hired;
    const QDate end = e.left == gRefDate ? yearEnd : e.left;
    const qint64 days = start.daysTo(end);
    return days > 0 ? int(days / 365) : 0;
}

AnnualTax ComputeAnnualTax(const Employee &e, const Year &y, const TypeSums &sums, bool compensate,
                           const std::function<Currency(Currency)> &tariffTax)
{
    AnnualTax t;
    for (int i = 1; i <= kOtherSlot; ++i) {
        t.taxed += sums[i][1].rounded(2);
        t.exempt += sums[i][2].rounded(2);
    }
    t.items[2] = e.withheld;
    t.items[3] = e.subsidyCredited;
    t.items[4] = e.subsidyPaid;
    Currency x = e.withheld;
    if (y.calc) {
        const Currency tax = tariffTax(t.taxed);
        t.items[5] = tax;
        x = (tax - e.subsidyCredited).rounded(2);
        if (x <= Currency())
            x = Currency();
    }
    t.items[6] = x;
    const Currency diff = (t.items[6] - t.items[2]).rounded(0);
    if (diff < Currency() && compensate)
        t.items[7] = -diff;
    t.items[8] = e.separationIsr.rounded(0);
    return t;
}

QString WholePesos(Currency amount) { return QString::number(amount.rounded(0).tenThousandths() / 10000); }

QString DashedRfc(const Employee &e)
{
    return (e.rfc + QLatin1Char('-') + yymmddOrDefault(e.born == gRefDate ? QDate() : e.born) + QLatin1Char('-') + e.homoclave)
        .trimmed();
}

QString DashedCurp(const Employee &e)
{
    return (e.curpFirst + QLatin1Char('-') + yymmddOrDefault(e.born == gRefDate ? QDate() : e.born) + QLatin1Char('-')
            + e.curpLast)
        .trimmed();
}

bool IdentityIncomplete(const Employee &e)
{
    return !e.born.isValid() || e.born == gRefDate || e.rfc.trimmed().isEmpty() || e.homoclave.trimmed().isEmpty()
           || e.curpFirst.trimmed().isEmpty() || e.curpLast.trimmed().isEmpty();
}

namespace {

QString nameField(const QString &text)
{
    QString s = text.toUpper();
    ReplaceSpecialChars(s);
    return s.trimmed().left(43);
}

QString zoneField(const QString &zone)
{
    const qsizetype at = zone.isEmpty() ? 0 : QStringLiteral("ABC").indexOf(zone);
    return at < 0 ? QStringLiteral("0") : QStringLiteral("0") + QString::number(at + 1);
}

} // namespace

QString BuildDimRecord(const RecordInput &in)
{
    const Employee &e = *in.employee;
    const TypeSums &s = *in.sums;
    const IsrValues &isr = in.tax->items;
    const QString born = yymmddOrDefault(e.born == gRefDate ? QDate() : e.born);
    auto pair = [&s](int slot) { return QStringList{WholePesos(s[slot][1]), WholePesos(s[slot][2])}; };
    auto zeros = [](int n) { return QStringList(n, QStringLiteral("0")); };

    QStringList f;
    f << QStringLiteral("%1").arg(in.year.start.month(), 2, 10, QLatin1Char('0'))
      << QStringLiteral("%1").arg(in.year.lastMonth, 2, 10, QLatin1Char('0')) << (e.rfc + born + e.homoclave)
      << (e.curpFirst + born + e.curpLast) << nameField(e.lastName1) << nameField(e.lastName2) << nameField(e.names)
      << zoneField(e.zone) << (in.year.calc ? QStringLiteral("1") : QStringLiteral("2")) << QStringLiteral("1")
      << QStringLiteral("2") << QStringLiteral("0.0000")
      << (e.type == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("2")) << QStringLiteral("0") << in.entity;
    f << QStringList(11, QString());                                  // 16-26
    f << QStringLiteral("2") << QString() << QString();               // 27-29
    f << (in.separation ? QStringLiteral("1") : QStringLiteral("0")) << QStringLiteral("0") << QStringLiteral("1");
    if (in.separation) {
        f << zeros(10);                                               // 33-42
        f << WholePesos(s[kSeparationSlot][0]) << QString::number(in.years) << WholePesos(s[kSeparationSlot][2])
          << WholePesos(s[kSeparationSlot][1]) << WholePesos((e.dailySalary * 30).rounded(0)) << zeros(2)
          << WholePesos(e.separationIsr);
    }
    f << pair(1) << pair(2) << zeros(2) << pair(3) << pair(4) << pair(5) << pair(6) << zeros(2) << pair(7) << zeros(2)
      << pair(8) << zeros(4) << pair(9) << zeros(10) << pair(10) << zeros(4) << pair(11) << zeros(2) << pair(12)
      << zeros(2) << pair(13) << pair(kOtherSlot);
    const Currency withheld = isr[2] - (in.separation ? e.separationIsr : Currency());
    const QString tariffTax = WholePesos(isr[5]);
    f << WholePesos(in.tax->taxed) << WholePesos(in.tax->exempt) << WholePesos(withheld) << QStringLiteral("0")
      << WholePesos(isr[7]) << QStringLiteral("0") << QStringList(4, QString()) << QStringLiteral("0") << QString()
      << WholePesos(isr[4]) << QString() << (tariffTax == QLatin1String("0") ? QString() : tariffTax) << zeros(2)
      << WholePesos(isr[6]) << QString() << QString() << WholePesos(isr[3]);
    QString out;
    for (const QString &field : f)
        out += field.trimmed() + QLatin1Char('|');
    return out;
}

} // namespace dim
