#include "Rep102Data.h"

#include "Connection.h"
#include "FieldDate.h"
#include "Globals.h"

#include <initializer_list>
#include <utility>

namespace rep102 {

namespace {

bool knownRowDate(const QDate &d)
{
    return d.isValid() && d != gRefDate;
}

QString joined(const QString &key, const QString &description)
{
    return (key.trimmed() + QLatin1Char(' ') + description.trimmed()).trimmed();
}

// The text of a one-letter code (any case, spaces around it), empty for another code.
QString letterText(const QString &code, std::initializer_list<std::pair<const char *, QString>> texts)
{
    const QString c = code.trimmed().toUpper();
    for (const auto &[letter, text] : texts)
        if (c == QLatin1String(letter))
            return text;
    return QString();
}

// VB's Val on a trimmed text: the leading digits, 0 when there are none.
qint64 rowLeadingNumber(const QString &text)
{
    qint64 n = 0;
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9')
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > 999999999)
            break;
    }
    return n;
}

QString columnLetters(int column)
{
    QString s;
    while (column > 0) {
        const int r = (column - 1) % 26;
        s.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

} // namespace

QString Address(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

QString SubtotalFormula(int firstRow, int lastRow, const QString &rowList)
{
    QString f = QStringLiteral("=");
    if (firstRow != 0 && lastRow != 0)
        f += QStringLiteral("COUNTA(") + Address(firstRow, 1) + QLatin1Char(':') + Address(lastRow, 1) + QLatin1Char(')');
    for (const QString &row : rowList.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        f += QLatin1Char('+') + Address(row.toInt(), 1);
    return f;
}

QString FormatYearsMonths(const QDate &date, const QDate &today)
{
    if (!knownRowDate(date))
        return QString();
    int months = (today.year() * 12 + today.month()) - (date.year() * 12 + date.month());
    if (date.day() > today.day())
        --months;
    if (months < 1)
        return QString();
    const int years = months / 12;
    const int rest = months - years * 12;
    QString t;
    if (years >= 1)
        t += QString::number(years) + QStringLiteral("a ");
    if (rest >= 1)
        t += QString::number(rest) + QLatin1Char('m');
    return t.trimmed();
}

QString LookupPeriodTypeName(const TextGrid &periodTypes, qint32 id)
{
    for (int i = 1; i <= periodTypes.lastEntry(); ++i)
        if (periodTypes(1, i).trimmed().toLongLong() == id && !periodTypes(1, i).trimmed().isEmpty())
            return periodTypes(2, i);
    return QString();
}

void LookupShift(const TextGrid &shifts, qint32 id, qint32 &number, QString &description)
{
    number = 0;
    description = QStringLiteral("? ? ?");
    for (int i = 1; i <= shifts.lastEntry(); ++i) {
        if (!shifts(1, i).trimmed().isEmpty() && shifts(1, i).trimmed().toLongLong() == id) {
            number = shifts(2, i).trimmed().toInt();
            description = shifts(3, i);
            return;
        }
    }
}

// The code is looked for inside "FVM" (so "FV" and the empty code are found at
// the first place); its place picks the text.
QString BaseCotText(const QString &code)
{
    static const QStringList texts = {QStringLiteral("Fijo"), QStringLiteral("Vble"), QStringLiteral("Mixto")};
    const int at = QStringLiteral("FVM").indexOf(code.trimmed().toUpper());
    return at >= 0 ? texts.at(at) : QString();
}

QString ContractText(const QString &key, const QString &description)
{
    QString d = description.trimmed();
    static const QString prefix = QStringLiteral("CONTRATO DE TRABAJO");
    if (d.startsWith(prefix, Qt::CaseInsensitive))
        d = d.mid(prefix.size()).trimmed();
    return joined(key, d);
}

QString PayBaseText(const QString &code)
{
    const QString c = code.trimmed().toUpper();
    static const QStringList texts = {QStringLiteral("Sueldo"), QStringLiteral("Comisión"), QStringLiteral("Destajo"),
                                      QStringLiteral("Sueldo/Comis"), QStringLiteral("Sueldo/Dest")};
    // Looked for inside "SCDOE", as the base of contribution inside "FVM".
    const int at = QStringLiteral("SCDOE").indexOf(c);
    return at >= 0 ? texts.at(at) : c;
}

QString EmployeeTypeText(const QString &code)
{
    return letterText(code, {{"S", QStringLiteral("Sind")}, {"C", QStringLiteral("Conf")}});
}

QString SexText(const QString &letter)
{
    return letterText(letter, {{"M", QStringLiteral("MASCULINO")}, {"F", QStringLiteral("FEMENINO")}});
}

QString PostalCodeText(const QString &code)
{
    const qint64 n = rowLeadingNumber(code.trimmed());
    return n > 0 ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : QString();
}

bool PostalCodeInvalid(const QString &code)
{
    return rowLeadingNumber(code.trimmed()) == 0 || code.trimmed().size() < 5;
}

QString RebuildId(const QString &first, const QDate &birth, const QString &last)
{
    return first.trimmed() + QLatin1Char('-') + (knownRowDate(birth) ? birth.toString(QStringLiteral("yyMMdd")) : QString())
           + QLatin1Char('-') + last.trimmed();
}

bool RfcInvalid(const QString &rfc, bool birthKnown)
{
    if (!birthKnown || rfc.size() != 15)
        return true;
    const QChar c = rfc.at(14).toUpper();
    return c == QLatin1Char('O') || c == QLatin1Char('L');
}

bool CurpInvalid(const QString &curp, bool birthKnown)
{
    return !birthKnown || curp.size() != 20;
}

Record ReadRecord(const sql::Recordset &rs)
{
    sql::FieldReader fields(rs);
    return ReadRecord(fields);
}

Record ReadRecord(sql::FieldReader &field)
{
    auto t = [&](const char *name) { return field(name).text(); };
    auto i = [&](const char *name) { return qint32(field(name).toInt()); };
    auto d = [&](const char *name) { return DateOrRef(field(name)); };
    auto v = [&](const char *name) { return field(name).Value(); };
    Record r;
    r.idDepto = i("IdDepto");
    r.idPue = i("IdPue");
    r.idTipPer = i("IdTipPer");
    r.idTurno = i("IdTurno");
    r.idRegPat = i("IdRegPat");
    r.tipPrest = i("TipPrest");
    r.codEmp = v("CodEmp");
    r.nomLargEmp = t("NomLargEmp");
    r.edoEmp = t("EdoEmp").trimmed().toUpper();
    r.alta = d("fechaalta");
    r.baja = d("fechabaja");
    r.reingreso = d("fechareingreso");
    r.nacimiento = d("fechanacimiento");
    r.lugNac = t("LugNac");
    r.direcc = t("Direcc");
    r.pobla = t("Pobla");
    r.estado = t("Estado");
    r.codPos = t("CodPos");
    r.sexo = t("Sexo").trimmed().toUpper();
    r.edoCivil = t("EdoCivil");
    r.nomPadre = t("NomPadre");
    r.nomMadre = t("NomMadre");
    r.expedi = t("Expedi");
    static const char *const kCet[] = {"CET1", "CET2", "CET3"};
    static const char *const kCen[] = {"CEN1", "CEN2", "CEN3", "CEN4", "CEN5"};
    static const char *const kDscCen[] = {"DscCEN1", "DscCEN2", "DscCEN3", "DscCEN4", "DscCEN5"};
    for (int k = 1; k <= 3; ++k)
        r.cet[k] = t(kCet[k - 1]);
    for (int k = 1; k <= 5; ++k) {
        r.cen[k] = i(kCen[k - 1]);
        r.dscCen[k] = t(kDscCen[k - 1]);
    }
    r.numSegSoc = t("NumSegSoc");
    r.umf = v("UMF");
    r.tipEmp = t("TipEmp");
    r.curpi = t("CURPI");
    r.curpf = t("CURPF");
    r.rfc = t("RFC");
    r.homCve = t("HomCve");
    r.sDia = field("SDia").toCurrency();
    r.sdi = field("SDI").toCurrency();
    r.sVble = field("SVble").toCurrency();
    r.ctaCW = v("CtaCW");
    r.baseCot = t("BaseCotIMSS");
    r.tipCont = t("TipCont");
    r.basePag = t("BasePag");
    r.formPag = t("FormPag");
    r.ctaPagElec = t("CtaPagElec");
    r.sucPagElec = t("SucPagElec");
    r.bcoPagElec = t("BcoPagElec");
    r.tipReg = t("TipReg");
    r.zonSal = t("ZonSal");
    r.tel = t("Tel");
    r.numAfor = t("NumAfor");
    r.causaBaja = t("CausaBaja");
    r.nomEmp = t("NomEmp");
    r.apePatEmp = t("ApePatEmp");
    r.apeMatEmp = t("ApeMatEmp");
    r.clabe = t("CLABE");
    r.email = t("Email");
    r.valCen = i("ValCEN");
    r.numDepto = i("NumDepto");
    r.dscDepto = t("DscDepto");
    r.nomTipPrest = t("NomTipPrest").trimmed();
    r.numPue = i("NumPue");
    r.dscPuesto = t("DscPuesto");
    r.regImss = t("RegIMSS").trimmed();
    r.dscTipCont = t("DscTipCont");
    r.dscBcoPagElec = t("DscBcoPagElec");
    r.dscTipReg = t("DscTipReg");
    r.dscFormPag = t("DscFormPag");
    r.dscEstado = t("DscEstado");
    return r;
}

QList<Cell> BuildRow(const Record &r, const RowContext &cx)
{
    QList<Cell> cells;
    BuildRow(r, cx, cells);
    return cells;
}

void BuildRow(const Record &r, const RowContext &cx, QList<Cell> &cells)
{
    cells.clear();       // keeps its room for the next row
    cells.reserve(62);   // every position of the long sheet
    int column = 0;
    auto put = [&](int position, const QVariant &value, int shade = 0, bool formula = false) {
        if (!PositionPresent(position, cx.datos, cx.order))
            return;
        Cell c;
        c.position = position;
        c.column = ++column;
        c.value = value;
        c.shade = shade;
        c.formula = formula;
        cells.append(c);
    };
    auto dateValue = [](const QDate &d) { return knownRowDate(d) ? QVariant(d) : QVariant(); };
    auto money = [](Currency c) { return QVariant(c.rounded(2).toDouble()); };

    int status = QStringLiteral("ABR").indexOf(r.edoEmp) + 1;
    if (r.edoEmp.size() != 1 || status < 1)
        status = 1;
    if (r.edoEmp.isEmpty())
        status = 1;

    // Seniority counts from the re-entry when the employee came back after the hire.
    const bool reentered = knownRowDate(r.reingreso) && r.reingreso > r.alta && r.reingreso != r.baja;
    QDate startDate = r.alta;
    if (status == 3 || (status == 2 && reentered))
        startDate = r.reingreso;

    put(1, r.codEmp, status == 2 ? 46 : 0);
    put(2, r.nomLargEmp);
    if (cx.datos) {
        put(3, r.edoEmp);
        put(4, dateValue(status == 1 ? r.alta : status == 2 ? r.baja : r.reingreso));
        if (status == 1)
            put(5, QVariant());
        else if (status == 3)
            put(5, dateValue(r.alta));
        else
            put(5, dateValue(reentered ? r.reingreso : r.alta));
        const QString nss = r.numSegSoc.trimmed();
        put(6, nss, nss.size() != 11 ? 45 : 0);
        put(7, r.umf);
        const bool born = knownRowDate(r.nacimiento);
        const QString rfc = RebuildId(r.rfc, r.nacimiento, r.homCve);
        put(8, rfc, RfcInvalid(rfc, born) ? 45 : 0);
        const QString curp = RebuildId(r.curpi, r.nacimiento, r.curpf);
        put(9, curp, CurpInvalid(curp, born) ? 45 : 0);
        const QString regime = joined(r.tipReg, r.dscTipReg);
        put(10, regime, regime.isEmpty() ? 3 : 0);
        put(11, money(r.sDia));
        put(12, money(r.sdi));
        put(13, money(r.sVble));
        // Columns 12 and 13 are always there in this mode: SDI + variable wage.
        put(14, QStringLiteral("=") + Address(cx.row, 12) + QLatin1Char('+') + Address(cx.row, 13), 0, true);
        put(15, BaseCotText(r.baseCot));
        put(16, r.zonSal.trimmed().toUpper());
        put(17, ContractText(r.tipCont, r.dscTipCont));
        put(18, PayBaseText(r.basePag));
        put(19, joined(r.formPag, r.dscFormPag));
        put(20, r.ctaPagElec.trimmed());
        const QString clabe = r.clabe.trimmed();
        put(21, clabe, clabe.isEmpty() ? 10 : 0);
        put(22, joined(r.bcoPagElec, r.dscBcoPagElec));
        put(23, r.sucPagElec.trimmed());
        put(24, EmployeeTypeText(r.tipEmp));
        put(25, r.ctaCW);
        put(26, r.numAfor.trimmed());
        put(27, r.regImss);
        put(28, r.causaBaja.trimmed());
        put(29, r.dscDepto);
        put(30, r.dscPuesto);
        qint32 shiftNumber = 0;
        QString shift;
        if (cx.shifts)
            LookupShift(*cx.shifts, r.idTurno, shiftNumber, shift);
        else
            shift = QStringLiteral("? ? ?");
        put(31, shift);
        put(32, cx.periodTypes ? LookupPeriodTypeName(*cx.periodTypes, r.idTipPer) : QString());
    }
    put(33, r.nomTipPrest);
    put(34, r.tel);
    put(35, r.direcc);
    put(36, r.pobla);
    put(37, joined(r.estado, r.dscEstado));
    put(38, PostalCodeText(r.codPos), PostalCodeInvalid(r.codPos) ? 46 : 0);
    put(39, dateValue(r.nacimiento));
    put(40, knownRowDate(r.nacimiento) ? QVariant(FormatYearsMonths(r.nacimiento, cx.today)) : QVariant());
    put(41, r.lugNac);
    put(42, SexText(r.sexo));
    put(43, r.edoCivil);
    put(44, r.nomPadre);
    put(45, r.nomMadre);
    put(46, r.email);
    for (int k = 1; k <= 3; ++k)
        put(46 + k, r.cet[k]);
    put(50, dateValue(startDate));
    put(51, FormatYearsMonths(startDate, cx.today));
    for (int k = 1; k <= 5; ++k)
        put(51 + k, !r.dscCen[k].isEmpty() ? r.dscCen[k] : (r.cen[k] == 0 ? QString() : QString::number(r.cen[k])));
    put(57, r.expedi);
    if (cx.datos) {
        put(58, r.nomEmp);
        put(59, r.apePatEmp);
        put(60, r.apeMatEmp);
        put(61, QStringLiteral("%1").arg(r.numDepto, 4, 10, QLatin1Char('0')));
        put(62, QStringLiteral("%1").arg(r.numPue, 4, 10, QLatin1Char('0')));
    }
}

} // namespace rep102
