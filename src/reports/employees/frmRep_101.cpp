#include "frmRep_101.h"

#include "Catalogs.h"
#include "EmployeeWindowParts.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "Schema.h"
#include "SqlText.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace windowbuilding;

namespace {

// The second row of lists pushes what lies under them down.
constexpr int kSecondRow = 650;

// The leading number of a text, a sign allowed, as the list arrays and captions hold them.
qint64 val(const QString &text) { return LeadingNumberText(text, true).toLongLong(); }

const char *const kOrderCaptions[10] = {
    "Código", "Depto -- Código", "Puesto -- Código", "Turno -- Código", "Periodo -- Depto -- Código",
    "Depto -- Turno -- Código", "Homb/Mujer -- Código", "Reg Patronal -- Código", "Tipo Prestación -- Código",
    "CampoExtNum -- Código"};

} // namespace

QString frmRep_101::ReportTitle() { return QStringLiteral(" Catálogo Empleados "); }

frmRep_101::frmRep_101(QWidget *parent) : EmployeeSelectionWindow(parent, 8)
{
    fraRep_101 = BuildEmployeeFrame(QStringLiteral("frmRep_101"));

    chkInfoSen = make<QCheckBox>(fraRep_101, QStringLiteral("chkInfoSen"), tw(240, 300, 5000, 300));
    chkInfoSen->setText(QStringLiteral("Incluir Info Sensible (Sueldos, RFC, CURP, NSS)"));
    chkBajasReingresos = make<QCheckBox>(fraRep_101, QStringLiteral("chkBajasReingresos"), tw(5400, 300, 4600, 300));
    chkBajasReingresos->setText(QStringLiteral("Incluir Historia de Bajas y Reingresos"));

    // Two rows of two lists, each wide enough for its longest item ("2  Prestaciones superiores
    // (confianza)", "107  Técnico de mantenimiento"): the window is taller by a row.
    lblTipPrest = label(fraRep_101, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(240, 700, 4800, 250));
    cboTipPrest = make<QComboBox>(fraRep_101, QStringLiteral("cboTipPrest"), tw(240, 950, 4800, 330));
    lblDepto = label(fraRep_101, QStringLiteral("lblDepto"), QStringLiteral("Departamento"), tw(5200, 700, 4800, 250));
    cboDepto = make<QComboBox>(fraRep_101, QStringLiteral("cboDepto"), tw(5200, 950, 4800, 330));
    lblTurno = label(fraRep_101, QStringLiteral("lblTurno"), QStringLiteral("Turno"), tw(240, 1350, 4800, 250));
    cboTurno = make<QComboBox>(fraRep_101, QStringLiteral("cboTurno"), tw(240, 1600, 4800, 330));
    lblPuesto = label(fraRep_101, QStringLiteral("lblPuesto"), QStringLiteral("Puesto"), tw(5200, 1350, 4800, 250));
    cboPuesto = make<QComboBox>(fraRep_101, QStringLiteral("cboPuesto"), tw(5200, 1600, 4800, 330));

    BuildStatusAndTypes(fraRep_101, 1450 + kSecondRow);
    QStringList orders;
    for (const char *caption : kOrderCaptions)
        orders << QString::fromUtf8(caption);
    BuildOrderFrame(240, 3300 + kSecondRow, 9800, 2600, orders, 430);
    SetTag(fraOrden, QStringLiteral("1"));

    BuildRunBlock(this, *this);
    cmdExitRep_101 = BuildExitButton(this, QStringLiteral("cmdExitRep_101"));
    GrowReportWindow(this, fraRep_101, 0, kSecondRow);
    // Escape leaves it as it leaves the other report windows (the range editor holds it back
    // while a bound is edited).
    SetCancel(cmdExitRep_101, true);
    WireSelection(cmdExitRep_101);
    connect(cmdExitRep_101, &QPushButton::clicked, this, [this] { cmdExitRep_101_Click(); });

    // Load
    ShowReportCompany(fraRep_101, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_101::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillPeriodTypes();
        FillTipPrestCombo(cboTipPrest);
        FillCatalogCombo(cboDepto, m_departments, 1);
        FillCatalogCombo(cboTurno, m_shifts, 2);
        FillCatalogCombo(cboPuesto, m_positions, 3);
        ResetSelection();
        SetCheckValue(chkInfoSen, 0);
        SetCheckValue(chkBajasReingresos, 0);
        EnableReportButton();
    });
}

void frmRep_101::cmdExitRep_101_Click() { CloseWindow(); }

QString frmRep_101::LookupPeriodTypeName(qint32 periodType) const
{
    for (int e = 1; e <= m_periodTypes.lastEntry(); ++e)
        if (val(m_periodTypes(1, e)) == periodType)
            return m_periodTypes(2, e);
    return QString();
}

void frmRep_101::LookupShift(qint32 shiftId, qint32 &number, QString &description) const
{
    number = 0;
    description = QStringLiteral("? ? ?");
    for (int e = 1; e <= m_shifts.lastEntry(); ++e)
        if (val(m_shifts(1, e)) == shiftId) {
            number = qint32(val(m_shifts(2, e)));
            description = m_shifts(3, e);
            return;
        }
}

bool frmRep_101::EmployeePassesFilter(qint32 periodType, const QString &status, const QString &periodTypeList,
                                      const QString &statusList, const RangeDates &dates, const QDate &hired,
                                      const QDate &left, const QDate &reentered)
{
    const QString slash = QStringLiteral("/");
    if (!(slash + periodTypeList).contains(slash + QString::number(periodType) + slash))
        return false;
    const QString s = status.trimmed().toUpper();
    if (s.isEmpty() || !(slash + statusList).contains(slash + s + slash))
        return false;
    if (s == QLatin1String("A"))
        return dates[1] <= hired && hired <= dates[2];
    if (s == QLatin1String("B"))
        return dates[3] <= left && left <= dates[4];
    if (s == QLatin1String("R"))
        return dates[5] <= reentered && reentered <= dates[6];
    return false;
}

void frmRep_101::BuildTempTables(qint32 &count, ReportRun &run, qint16 order, bool classificationPresent)
{
    HourglassScope busy;
    auto chosenId = [](const QComboBox *combo, const TextGrid &grid) -> qint64 {
        const int entry = combo->currentIndex() + 1;
        return entry >= 1 && entry <= grid.lastEntry() ? val(grid(1, entry)) : -99;
    };
    const qint64 department = chosenId(cboDepto, m_departments);
    const qint64 position = chosenId(cboPuesto, m_positions);
    const qint64 shift = chosenId(cboTurno, m_shifts);

    QString valueColumn = QStringLiteral("0 AS ValCEN,");
    QString condition;
    if (order == 10) {
        const int field = qBound(1, cboCENNum->currentIndex() + 1, 5);
        const qint64 from = val(cmdCENInFi[0]->text());
        qint64 to = val(cmdCENInFi[1]->text());
        if (to == 0)
            to = 999999;
        const QString column = QStringLiteral("T1.ccampoextranumerico") + QString::number(field);
        valueColumn = QStringLiteral("ISNULL(") + column + QStringLiteral(",0) AS ValCEN,");
        condition = QStringLiteral("(") + column + QStringLiteral(">=") + sql::number(from) + QStringLiteral(") AND (")
                    + column + QStringLiteral("<=") + sql::number(to) + QStringLiteral(")");
    }
    const qint64 benefit = val(cboTipPrest->currentText().section(QLatin1Char(' '), 0, 0));
    if (benefit > 0)
        condition += QStringLiteral(" AND (T1.tipoprestacion=") + sql::number(benefit) + QStringLiteral(")");
    if (department > -99)
        condition += QStringLiteral(" AND (T1.iddepartamento=") + sql::number(department) + QStringLiteral(")");
    if (position > -99)
        condition += QStringLiteral(" AND (T1.idpuesto=") + sql::number(position) + QStringLiteral(")");
    if (shift > -99)
        condition += QStringLiteral(" AND (T1.idturno=") + sql::number(shift) + QStringLiteral(")");
    if (condition.startsWith(QLatin1String(" AND ")))
        condition.remove(0, 5);
    if (!condition.isEmpty())
        condition.prepend(QStringLiteral(" WHERE "));

    const QString first =
        QStringLiteral(
            "SELECT T1.idempleado AS IdEmp,ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T1.idpuesto,0) AS IdPue,"
            "ISNULL(T1.idtipoperiodo,0) AS IdTipPer,"
            "ISNULL(T1.idturno,0) AS IdTurno,ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomEmp,"
            "ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,"
            "ISNULL(RTRIM(T1.sexo),'') AS Sexo,T1.fechaalta,T1.fechabaja,T1.fechareingreso,"
            "ISNULL(T1.numerosegurosocial,'') AS NumSegSoc,T1.fechanacimiento,ISNULL(T1.curpi,'') AS CURPI,"
            "ISNULL(T1.curpf,'') AS CURPF,ISNULL(T1.rfc,'') AS RFC,ISNULL(T1.homoclave,'') AS HomCve,"
            "ISNULL(T1.sueldodiario,0) AS SDia,ISNULL(T1.sueldointegrado,0) AS SDI,"
            "ISNULL(T1.sueldovariable,0) AS SVble,ISNULL(RTRIM(T1.tipoempleado),'') AS TipEmp,"
            "ISNULL(T1.Expediente,'') AS Expedi,ISNULL(T1.campoextra1,'') AS CET1,"
            "ISNULL(T1.campoextra2,'') AS CET2,ISNULL(T1.campoextra3,'') AS CET3,"
            "ISNULL(T1.ccampoextranumerico1,0) AS CEN1,ISNULL(T1.ccampoextranumerico2,0) AS CEN2,"
            "ISNULL(T1.ccampoextranumerico3,0) AS CEN3,ISNULL(T1.ccampoextranumerico4,0) AS CEN4,"
            "ISNULL(T1.ccampoextranumerico5,0) AS CEN5,"
            "ISNULL(T1.cidregistropatronal,0) AS IdRegPat,")
        + valueColumn
        + QStringLiteral("ISNULL(T1.tipoprestacion,0) AS TipPrest,ISNULL(T2.numerodepartamento,0) AS NumDepto,"
                         "ISNULL(T2.descripcion,'') AS DscDepto,ISNULL(T3.Nombre,'') AS NomTipPrest INTO #Temp_Emps00 "
                         "FROM dbo.nom10001 AS T1"
                         " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.iddepartamento=T2.iddepartamento)"
                         " LEFT OUTER JOIN dbo.nom10050 AS T3 ON (T1.tipoprestacion=T3.IDTabla)")
        + condition;
    run.createTempTable(QStringLiteral("Emps00"), first);
    run.createTempTable(
        QStringLiteral("Emps01"),
        QStringLiteral("SELECT T1.*,ISNULL(T2.numeropuesto,0) AS NumPue,ISNULL(T2.descripcion,'') AS DscPuesto,"
                       "ISNULL(T3.numeroturno,0) AS NumTurno,"
                       "ISNULL(T3.descripcion,'') AS DscTurno INTO #Temp_Emps01 FROM #Temp_Emps00 AS T1"
                       " LEFT OUTER JOIN dbo.nom10006 AS T2 ON (T1.IdPue=T2.idpuesto)"
                       " LEFT OUTER JOIN dbo.nom10032 AS T3 ON (T1.IdTurno=T3.idturno)"));
    run.createTempTable(QStringLiteral("EmpsBck0"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.cregistroimss,'') AS RegIMSS INTO #Temp_EmpsBck0 "
                                       "FROM #Temp_Emps01 AS T1"
                                       " LEFT OUTER JOIN dbo.nom10035 AS T2 ON (T1.IdRegPat=T2.cidregistropatronal)"));
    QString last;
    if (classificationPresent) {
        for (int i = 1; i <= 5; ++i) {
            const QString n = QString::number(i);
            run.createTempTable(
                QStringLiteral("EmpsBck") + n,
                QStringLiteral("SELECT T1.*,ISNULL(T2.DscCampExtN,'') AS DscCEN") + n
                    + QStringLiteral(" INTO #Temp_EmpsBck") + n + QStringLiteral(" FROM #Temp_EmpsBck")
                    + QString::number(i - 1)
                    + QStringLiteral(" AS T1 LEFT OUTER JOIN ") + ClassificationValues(i) + QStringLiteral(" AS T2 ON (T1.CEN") + n
                    + QStringLiteral("=T2.ValCampExtN)"));
        }
        last = QStringLiteral("SELECT * INTO #Temp_Emps FROM #Temp_EmpsBck5");
    } else {
        last = QStringLiteral("SELECT *,'' AS DscCEN1,'' AS DscCEN2,'' AS DscCEN3,'' AS DscCEN4,'' AS DscCEN5 "
                              "INTO #Temp_Emps FROM #Temp_EmpsBck0");
    }
    run.createTempTable(QStringLiteral("Emps"), last);
    count = qint32(CountTableRows(QStringLiteral("#Temp_Emps")));
}
