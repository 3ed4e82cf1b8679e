#pragma once

// The human-resources data sheet (frmRep_102) without its window: the options a
// run takes, the employee test, the sheet's columns, the cells of one employee
// row and the rows of the assessment and concepts sheets. The window and the
// Excel writers sit on top of these.

#include "Catalogs.h"
#include "Currency.h"
#include "PeriodTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class TempTableGuard;
namespace sql { class Recordset; class FieldReader; }

namespace rep102 {

// Orders, numbered as the run numbers them (index of optOrden + 1).
enum Order {
    OrdCodigo = 1, OrdDepto, OrdPuesto, OrdPeriodoDepto, OrdDeptoTurno,
    OrdSexo, OrdRegPat, OrdTipPrest, OrdCampoExt
};
// "CodEmp", "NumDepto,CodEmp", ...
QString OrderByKey(int order);
// The captions of optOrden(0..8).
const QStringList &OrderCaptions();

// What one run takes from the window, read once at its start.
struct Options
{
    bool datos = false;          // mode "1"
    bool quorvex = false;
    bool relConcepts = false;
    bool birthday = false;
    int birthMonth = 1;          // 1..12
    QString monthName;           // as cboMonth shows it
    int order = OrdDepto;
    QString orderCaption;        // caption of the chosen optOrden
    int cenField = 1;            // 1..5
    QString cenName;             // name of that numeric field
    QString cenFromText;         // captions of cmdCENInFi(0), (1)
    QString cenToText;
    int benefitKey = 0;          // 0: "*  TODOS"
    QString benefitText;         // the chosen cboTipPrest item
    bool classification = false; // qzt.ClasifCEN exists
    QString periodTypeIds;       // "1/3/"
    QString periodTypeNames;     // "Semanal, Quincenal"
    std::array<QDate, 7> ranges; // [1..6]: from/to of A, B, R
    QString statuses;            // "A/B/R/"
    bool reingresoSharesActivo = false; // Reingreso greyed and its own range box clear
};

// The numeric bounds of the extra-field range: an empty from is 0, an empty or
// zero to 999999.
void CenRange(const Options &options, qint64 &from, qint64 &to);

// --- Selection -------------------------------------------------------------

// Creates qzt.ValidaRFC (and the schema when missing); an existing table is left alone.
void EnsureValidaRFCTable();

// Builds #Temp_Emps and the tables before it, each noted in tables as soon as
// it exists; returns the rows of #Temp_Emps.
qint64 BuildTempTables(TempTableGuard &tables, const Options &options);

// True when the employee belongs in the report. Ids and statuses are lists of
// entries each ended by "/", compared whole. A missing date (invalid or
// gRefDate) lies before every range; an employee without a birth date never
// matches the birthday month.
bool EmployeePassesFilter(qint32 periodType, const QString &status, const QString &periodTypeIds,
                          const QString &statuses, const std::array<QDate, 7> &ranges, const QDate &hire,
                          const QDate &leave, const QDate &reentry, const QDate &birth, bool birthday,
                          int month);

// --- Sheet layout ----------------------------------------------------------

struct Column
{
    int position = 0;     // 1..62
    int width = 0;
    QString title;
    bool text = false;    // "@"
    bool centred = false;
    QString numberFormat; // when not text and not General
};

// Every "|"-ended item of the sheet: width in two digits and title. Names of
// the extra fields at [1]..[3] and [1]..[5]; a "|" in a name becomes a blank.
QString ColumnSpec(bool datos, const QStringList &textNames, const QStringList &numNames);
bool PositionPresent(int position, bool datos, int order);
// The sheet's columns, from column A, in position order.
QList<Column> SheetColumns(bool datos, int order, const QStringList &textNames, const QStringList &numNames);
// Row 2 and row 3 of the title block.
QString SheetTitle(const Options &options);
QString SheetSubtitle(const Options &options);
// "Datos Emps" or "Recursos Humanos".
QString SheetName(bool datos);

// --- Row values --------------------------------------------------------------

// Whole years and months from date to today ("5a 3m", "5a", "3m", ""); a date
// still to come, or a missing one, gives the empty text.
QString FormatYearsMonths(const QDate &date, const QDate &today);
QString LookupPeriodTypeName(const TextGrid &periodTypes, qint32 id);
void LookupShift(const TextGrid &shifts, qint32 id, qint32 &number, QString &description);
using ::CleanPeriodTypeName; // lives with the shared period-type list (PeriodTypes.h)

QString BaseCotText(const QString &code);
QString ContractText(const QString &key, const QString &description);
QString PayBaseText(const QString &code);
QString EmployeeTypeText(const QString &code);
QString SexText(const QString &letter);
// The leading number of the trimmed code as five digits; "" when not above 0.
QString PostalCodeText(const QString &code);
bool PostalCodeInvalid(const QString &code);
// "AAAA-yymmdd-XXX"; a missing birth date leaves the middle empty.
QString RebuildId(const QString &first, const QDate &birth, const QString &last);
bool RfcInvalid(const QString &rfc, bool birthKnown);
bool CurpInvalid(const QString &curp, bool birthKnown);

// The fields of one #Temp_Emps row that the run and the row use; dates keep
// gRefDate for a missing date.
struct Record
{
    qint32 idDepto = 0, idPue = 0, idTipPer = 0, idTurno = 0, idRegPat = 0, tipPrest = 0;
    QVariant codEmp;
    QString nomLargEmp, edoEmp;
    QDate alta, baja, reingreso, nacimiento;
    QString lugNac, direcc, pobla, estado, codPos, sexo, edoCivil, nomPadre, nomMadre, expedi;
    std::array<QString, 4> cet;        // [1..3]
    std::array<qint32, 6> cen{};       // [1..5]
    std::array<QString, 6> dscCen;     // [1..5]
    QString numSegSoc;
    QVariant umf;
    QString tipEmp, curpi, curpf, rfc, homCve;
    Currency sDia, sdi, sVble;
    QVariant ctaCW;
    QString baseCot, tipCont, basePag, formPag, ctaPagElec, sucPagElec, bcoPagElec, tipReg, zonSal, tel,
        numAfor, causaBaja, nomEmp, apePatEmp, apeMatEmp, clabe, email;
    qint32 valCen = 0, numDepto = 0, numPue = 0;
    QString dscDepto, nomTipPrest, dscPuesto, regImss, dscTipCont, dscBcoPagElec, dscTipReg, dscFormPag,
        dscEstado;
};
Record ReadRecord(const sql::Recordset &rs);
// The same, for a loop over the rows: the reader finds each column once.
Record ReadRecord(sql::FieldReader &fields);

// One cell of an employee row. An invalid value means nothing is written.
struct Cell
{
    int position = 0;
    int column = 0;     // sheet column, from 1
    QVariant value;     // QString, QDate, double, qint64
    bool formula = false;
    int shade = 0;      // colour index; 0 none
};

struct RowContext
{
    bool datos = false;
    int order = OrdDepto;
    int row = 6;        // sheet row
    QDate today;
    const TextGrid *periodTypes = nullptr;
    const TextGrid *shifts = nullptr;
};
QList<Cell> BuildRow(const Record &r, const RowContext &context);
// The same into cells, for a loop over the rows that reuses one list.
void BuildRow(const Record &r, const RowContext &context, QList<Cell> &cells);

// "A1"-style address of a cell, relative.
QString Address(int row, int column);
// "=COUNTA(A5:A11)+A12": the subtotal formula of the run's group and total rows.
QString SubtotalFormula(int firstRow, int lastRow, const QString &rowList);

// --- Assessment workbook -------------------------------------------------------

struct SheetSpec
{
    QString name;
    QString columnSpec;
};
// Worksheets 2..6 of the assessment workbook.
const QList<SheetSpec> &AssessmentSheets();
// The nine cells of an employee on "Empleados".
QStringList AssessmentEmployee(const QString &name, const QString &surname1, const QString &surname2,
                               const QString &email, const QString &sex, qint32 department, qint32 position,
                               qint32 registration);
// Rows of the sheets "Departamentos", "Puestos", "Centros de Trabajo" (k = 3..5)
// from the company database, and of "Áreas" (k = 6).
QList<QStringList> AssessmentCatalog(int sheet);

// --- Concepts list ---------------------------------------------------------------

// Perceptions then deductions with their grouping key, three cells each (for
// columns H, I, J); empty when the concept table has no grouping key.
QList<QStringList> ConceptRows();

} // namespace rep102
