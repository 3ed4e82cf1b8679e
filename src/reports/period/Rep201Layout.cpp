#include "Rep201Layout.h"

#include "LeadingNumber.h"
#include "TextFile.h"
#include "WorkbookFormats.h"
#include "XlNumberFormat.h"

#include <QFile>

namespace rep201 {

namespace {

const ColumnKind kKinds[kColumnKinds + 1] = {
    {0, "", "", false},
    {14, "Efectivo", sheetformat::SpacedMoneyBlankZero(), false},
    {14, "Cheque", sheetformat::SpacedMoneyBlankZero(), false},
    {14, "Transfer", sheetformat::SpacedMoneyBlankZero(), false},
    {16, "Cuenta Elect", "", false},
    {4, "Edo", "", true},
    {12, "Fec_Edo", "yyyy-mm-dd;@", true},
    {10, "Banco", "####;-####; ", false},
    {24, "Firma", "", false},
    {18, "", "", false}, {18, "", "", false}, {18, "", "", false}, {18, "", "", false},
    {18, "", "", false}, {18, "", "", false}, {18, "", "", false}, {18, "", "", false},
    {5, "Tip Pago", "", true},
    {20, "CLABE", "", true},
    {14, "Afil IMSS", "", true},
    {18, "RFC", "", false},
    {22, "CURP", "", false},
    {14, "Nombre", "", false},
    {10, "Ape Paterno", "", false},
    {10, "Ape Materno", "", false},
    {14, "Estatus Sobre-Recibo", "", true},
    {16, "Tipo Documento", "", true},
    {42, "UUID", "", true},
    {24, "Fecha y Hora de Emisión", "", true},
    {8, "Ver Compro", "", true},
    {8, "Ver Comple", "", true},
};

QString padCut(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString birthText(const QDate &born) { return born.toString(QStringLiteral("yyMMdd")); }

} // namespace

ColumnMap BuildColumnMap(int conceptCount, bool netOnly, bool signature, const OptionalFlags &optional,
                         bool singleNet)
{
    ColumnMap map{};
    int column = 2 + conceptCount + (conceptCount > 1 ? 1 : 0);
    for (int kind = 1; kind <= kColumnKinds; ++kind) {
        bool present = false;
        if (kind <= 3 || kind == 7)
            present = netOnly;
        else if (kind <= 6)
            present = true;
        else if (kind == 8)
            present = signature;
        else if (kind <= 24)
            present = optional[kind - 8];
        else
            present = singleNet;
        map[kind] = present ? ++column : 0;
    }
    return map;
}

const ColumnKind &ColumnKindAt(int kind) { return kKinds[kind]; }

QString ConceptItemText(QChar sign, QChar kind, const QString &conceptComboText)
{
    return QLatin1Char(' ') + QString(sign) + QLatin1Char(' ') + QString(kind) + QLatin1Char(' ') + conceptComboText;
}

QString ConceptColumnTitle(const QString &item)
{
    return item.mid(2, 3) + item.mid(5, 3).trimmed() + item.mid(8);
}

bool IsNetOnly(const QStringList &items)
{
    return items.size() == 1 && items[0].mid(3, 5) == QLatin1String("P 0  ");
}

QString ComposeRfc(const QString &letters, const QDate &born, const QString &homoclave)
{
    return padCut(letters.left(4), 4) + birthText(born) + homoclave;
}

QString ComposeCurp(const QString &first, const QDate &born, const QString &last)
{
    return padCut(first.left(4), 4) + birthText(born) + padCut(last, 8);
}

bool RfcNeedsMark(const QString &rfc)
{
    if (rfc.size() != 13)
        return true;
    const QChar c = rfc.at(12).toUpper();
    return c == QLatin1Char('O') || c == QLatin1Char('L');
}

int PaymentColumn(const QString &formaPago)
{
    const int code = LeadingNumberText(formaPago.trimmed(), true).toInt();
    if (code == 2)
        return 1;
    if (code == 3 || code == 4 || code == 28)
        return 2;
    return 0;
}

QString NegativePartsNote(const QList<NegativeParts> &rows)
{
    QString text;
    int lastPeriod = -1;
    for (const NegativeParts &r : rows) {
        if (r.period != lastPeriod) {
            lastPeriod = r.period;
            if (!text.isEmpty())
                text += QStringLiteral("\r\n");
            text += QStringLiteral("Per #") + QString::number(r.period);
        }
        for (int i = 1; i <= 4; ++i) {
            const Currency v = r.parts[i].rounded(2);
            if (v < Currency())
                text += QStringLiteral("\r\n  Imp") + QString::number(i) + QLatin1Char(' ') + xlFormatValue(XlValue(v.toDouble()), QStringLiteral("#,##0.00"));
        }
    }
    return text;
}

int ReceiptState(qint64 stored)
{
    if (stored == 99)
        return 5;
    return stored < 0 || stored > 5 ? 0 : int(stored);
}

QString ReceiptStateName(int state)
{
    static const QStringList names = QStringLiteral(
        "No Aplica/Sin Timbrar/Timbre Pendiente/Timbrado/Cancelado/Cancelación en Proceso").split(QLatin1Char('/'));
    return names.value(state);
}

int ReceiptStateColour(int state)
{
    static const int colours[6] = {3, 45, 36, 10, 17, 9};
    return colours[state < 0 || state > 5 ? 0 : state];
}

int ReceiptType(qint64 stored) { return stored < 0 || stored > 8 ? 8 : int(stored); }

QString ReceiptTypeName(int type)
{
    static const QStringList names = QStringLiteral(
        "Pago Normal/Finiquito/Reingreso/Extraordinario/Finiquito Ordi/Finiquito Indem/Finiquito Ordi Per ExtO/"
        "Finiquito Indemn Per ExtO/").split(QLatin1Char('/'));
    return names.value(type);
}

OptionalFlags ReadDefaults(const QString &path)
{
    QString flags;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (int line = 1; line <= 3 && !file.atEnd(); ++line) {
            const QString text = QString::fromLatin1(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            if (line == 3)
                flags = text;
        }
    }
    flags = (flags.trimmed().left(kOptionalFields) + QString(kOptionalFields, QLatin1Char('0')));
    OptionalFlags ticks{};
    for (int i = 1; i <= kOptionalFields; ++i)
        ticks[i] = flags.at(i - 1) == QLatin1Char('1');
    return ticks;
}

bool WriteDefaults(const QString &path, const OptionalFlags &flags, QString *error)
{
    QString ticks;
    for (int i = 1; i <= kOptionalFields; ++i)
        ticks += flags[i] ? QLatin1Char('1') : QLatin1Char('0');
    return files::writeLines(path, {QString(), QString(), ticks}, files::Encoding::Cp1252, false, error);
}

} // namespace rep201
