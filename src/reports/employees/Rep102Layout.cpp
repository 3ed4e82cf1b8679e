#include "Rep102Data.h"

#include <QSet>

namespace rep102 {

namespace {

// Logical columns written as text, and centred; each entry is two digits and "\".
const QString kTextColumns = QStringLiteral(
    "01\\02\\03\\06\\08\\09\\10\\15\\16\\17\\18\\19\\20\\21\\22\\23\\24\\25\\26\\27\\28\\29\\30\\31\\32\\33\\34\\35\\36\\37"
    "\\38\\40\\41\\42\\43\\44\\45\\46\\47\\48\\49\\51\\52\\53\\54\\55\\56\\57\\58\\59\\60\\61\\62\\");
const QString kCenterColumns = QStringLiteral("03\\04\\05\\07\\15\\16\\18\\20\\23\\24\\38\\39\\40\\43\\50\\51\\61\\62\\");
// "_" column "_" order: the column repeats the group key of that order.
const QString kGroupKeyPairs = QStringLiteral("_27_7/_29_2/_29_4/_29_5/_30_3/_32_4/_31_5/_33_8/");

QString listKey(int position)
{
    return QStringLiteral("%1\\").arg(position, 2, 10, QLatin1Char('0'));
}

QString specName(const QStringList &names, int i)
{
    return i < names.size() ? QString(names.at(i)).replace(QLatin1Char('|'), QLatin1Char(' ')) : QString();
}

} // namespace

QString OrderByKey(int order)
{
    // The groups break on the id: departments (positions, registrations) sharing a number
    // or text are sorted apart, so each group stays whole.
    static const char *const keys[] = {"CodEmp", "NumDepto,IdDepto,CodEmp", "NumPue,IdPue,CodEmp", "IdTipPer,NumDepto,IdDepto,CodEmp",
                                       "NumDepto,IdDepto,IdTurno,CodEmp", "Sexo,CodEmp", "RegIMSS,IdRegPat,CodEmp",
                                       "TipPrest,CodEmp", "ValCEN,CodEmp"};
    return QString::fromLatin1(keys[qBound(1, order, 9) - 1]);
}

const QStringList &OrderCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Código"), QStringLiteral("Depto -- Código"), QStringLiteral("Puesto -- Código"),
        QStringLiteral("Periodo -- Depto -- Código"), QStringLiteral("Depto -- Turno -- Código"),
        QStringLiteral("Homb/Mujer -- Código"), QStringLiteral("Reg Patronal -- Código"),
        QStringLiteral("Tipo Prestación -- Código"), QStringLiteral("CampoExtNum -- Código")};
    return captions;
}

QString ColumnSpec(bool datos, const QStringList &textNames, const QStringList &numNames)
{
    QString spec = QStringLiteral("07Cod|35Empleado|");
    if (datos)
        spec += QStringLiteral("05Edo|12Fec Edo|12Fec Alta|12Afil IMSS|06UMF|18RFC|25CURP|14Régimen|12S Día|12SDI|"
                               "12S Vble|12SDI Mixto|07Base Cot|06Zona|16Tipo Contrato|")
                + QStringLiteral("12Base Pago|10Forma Pago|18Cta Pago Elect|20CLABE|10Banco|06Suc|10Tipo Emp|"
                                 "12Cuenta Contab|06Afore|14Reg Patronal|10Causa de Baja|22Depto|20Puesto|"
                                 "12Turno|12Periodo|");
    spec += QStringLiteral("12Tipo Prestación|16Tel|25Dirección|20Población|12Estado|08CP|12Fec Nac|12Edad|"
                           "15Lugar Nac|10Sexo|06Edo Civil|20Padre|20Madre|26email|");
    for (int i = 1; i <= 3; ++i)
        spec += QStringLiteral("12") + specName(textNames, i) + QLatin1Char('|');
    spec += QStringLiteral("12Fec Alta|12Antigüedad|");
    for (int i = 1; i <= 5; ++i)
        spec += QStringLiteral("12") + specName(numNames, i) + QLatin1Char('|');
    spec += QStringLiteral("16Expediente|");
    if (datos)
        spec += QStringLiteral("16Nombre|14Ape Paterno|14Ape Materno|06#Dep|06#Pue|");
    return spec;
}

bool PositionPresent(int position, bool datos, int order)
{
    if (position < 1 || position > 62)
        return false;
    if (!datos && ((position >= 3 && position <= 32) || position >= 58))
        return false;
    // Asked for every cell of every row: the pairs are read into a set once.
    static const QSet<int> dropped = [] {
        QSet<int> pairs;
        for (const QString &pair : kGroupKeyPairs.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const QStringList parts = pair.split(QLatin1Char('_'), Qt::SkipEmptyParts);
            pairs.insert(parts.at(0).toInt() * 100 + parts.at(1).toInt());
        }
        return pairs;
    }();
    return !dropped.contains(position * 100 + order);
}

QList<Column> SheetColumns(bool datos, int order, const QStringList &textNames, const QStringList &numNames)
{
    const QStringList items = ColumnSpec(datos, textNames, numNames).split(QLatin1Char('|'), Qt::KeepEmptyParts);
    QList<Column> columns;
    const int offset = datos ? 0 : 30;
    const int last = datos ? 62 : 57;
    int item = 0;
    for (int k = 1; k <= last; ++k) {
        if (k == 3)
            k += offset;
        const QString &spec = items.at(item++);
        if (!PositionPresent(k, datos, order))
            continue; // a left-out column still takes its item of the column list
        Column c;
        c.position = k;
        c.width = spec.left(2).toInt();
        c.title = spec.mid(2);
        c.text = kTextColumns.contains(listKey(k));
        c.centred = kCenterColumns.contains(listKey(k));
        if (k == 4 || k == 5 || k == 39 || k == 50)
            c.numberFormat = QStringLiteral("yyyy-mm-dd;@");
        else if (k == 7)
            c.numberFormat = QStringLiteral("###0_ ;-###0 ;\\ ");
        else if (k >= 11 && k <= 14)
            c.numberFormat = QStringLiteral("#,##0.00_ ;-#,##0.00 ;\\ ");
        columns.append(c);
    }
    return columns;
}

void CenRange(const Options &options, qint64 &from, qint64 &to)
{
    from = options.cenFromText.trimmed().toLongLong();
    to = options.cenToText.trimmed().toLongLong();
    if (to == 0)
        to = 999999;
}

QString SheetTitle(const Options &o)
{
    QString t = o.datos ? QStringLiteral("Datos Empleados") : QStringLiteral("Recursos Humanos");
    if (o.birthday)
        t += QStringLiteral(" \"CUMPLEAÑOS ") + o.monthName + QLatin1Char('"');
    t += QStringLiteral("  [Ord: ");
    if (o.order == OrdCampoExt) {
        t += o.cenName.trimmed();
        qint64 from = 0, to = 0;
        CenRange(o, from, to);
        if (from > 0 || to < 999999)
            t += QStringLiteral(": %1-%2").arg(from).arg(to);
    } else {
        t += o.orderCaption;
    }
    t += QStringLiteral("] (");
    if (o.statuses.contains(QLatin1Char('A')))
        t += QStringLiteral("Activos");
    else if (o.statuses.contains(QLatin1Char('R')))
        t += QStringLiteral("Reingresos");
    if (o.statuses.contains(QLatin1Char('B'))) {
        if (o.statuses.size() > 2)
            t += QStringLiteral(" y ");
        t += QStringLiteral("Bajas");
    }
    t += QLatin1Char(')');
    static const char *const letters[] = {" A", " B", " R"};
    for (int j = 2; j <= 6; j += 2) {
        if (j == 6 && o.reingresoSharesActivo)
            break;
        const QDate &from = o.ranges[j - 1];
        const QDate &to = o.ranges[j];
        if (from.year() == 1900 && to.year() == 3000)
            continue;
        t += QString::fromLatin1(letters[j / 2 - 1]) + QStringLiteral("_(")
             + (from.year() == 1900 ? QString() : from.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" - ")
             + (to.year() == 3000 ? QString() : to.toString(QStringLiteral("yyyy-MM-dd"))) + QLatin1Char(')');
    }
    return t;
}

QString SheetSubtitle(const Options &o)
{
    return QStringLiteral("Pers_(") + o.periodTypeNames + QStringLiteral(")  Prest_(") + o.benefitText
           + QLatin1Char(')');
}

QString SheetName(bool datos)
{
    return datos ? QStringLiteral("Datos Emps") : QStringLiteral("Recursos Humanos");
}

} // namespace rep102
