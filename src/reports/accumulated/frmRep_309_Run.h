#pragma once

// The run's state of the accumulated tabular report and the sheet writers
// shared by its employee loop and its totals.

#include "Currency.h"
#include "PeriodRangeList.h"
#include "frmRep_309.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

struct EmployeeRecord
{
    qint64 id = 0;
    qint64 valCEN = 0, idDepto = 0, idPue = 0, idTipPer = 0, idRegPat = 0, tipPrest = 0;
    QString codEmp, nomLarg, edoEmp, formPag, ctaPagElect, clabe, numIMSS, rfc, regIMSS, nomTipPrest;
    QDate fecA, fecB, fecR, fecN;
    QString cet[4], dscCEN[6];
    qint64 cen[6] = {};
    qint64 numPerIni = 0, numPerFin = 0, numDepto = 0, numPue = 0, numPer = 0;
    QString dscDepto, dscPue, nomTipPer, nomTipPer2, baseCotIMSS;
    double dias[8] = {};   // Trab, Sept, Pag, Coti, Ause, Incap, Vaca
    Currency sueldo[4];
    QDate fecSueldo[4], fecIniPer, fecFinPer;
    bool rfcWarning = false;
};

struct frmRep_309::Run
{
    struct Column
    {
        QString type;
        QString numbers;     // "1" or, combined, "1,15"
        QString title;
        bool quantity = false;
        QString legend;
        QList<int> concepts; // combined: the column's concepts
    };
    int order = 1;
    int cenField = 0;
    bool hasClasif = false;
    bool onlyTotals = false;
    bool onlyWithAmount = false;
    QString codeFrom, codeTo;
    QList<PeriodRangeList::Range> ranges;
    QStringList rangeTexts;
    int exercise = 0;
    QList<QDate> rangeStart, rangeEnd;
    qint64 singlePeriodId = 0;
    bool info[28] = {};
    int infoCount = 0;
    bool info2[20] = {};
    QList<Column> columns;
    int typeCols[4] = {};
    int typeQty[4] = {};
    int qtyCount = 0;
    // Concept (type letter and number) -> its columns.
    QHash<QString, QList<int>> conceptColumns;
    int lastCol = 0;
    int markerCol = 0;
    // Rows.
    int row = 0;
    int firstDataRow = 0;
    QList<int> groupRows;
    qint64 previousKey = -1;
    QString groupNumber, groupName;
    // Amounts of the employee and of the group, quantities likewise.
    QVector<Currency> amount, groupAmount, qty, groupQty;
    int groupEmployees = 0;
    QString noteText;
    short noteColour = 0;
    int noteRow = 0;
};


// The sheet writers (frmRep_309_Sheet.cpp).
// The concept block and the type totals of a row from column after on; the
// group sums (and the employee count in column 3) with group, else the
// employee's. Returns the last column written.
int WriteAmounts309(frmRep_309::Run &st, int row, bool group, int after);
// A total row below st.row: the block firstRow..lastRow summed, or with both
// 0 the group total rows added up.
void WriteTotals309(frmRep_309::Run &st, const QString &caption, int firstRow, int lastRow, bool global);
void CloseGroup309(frmRep_309::Run &st);
// A column's sum over the group total rows: their "+" list while it fits
// Excel's formula length, else SUMIF over the group marks in markerCol.
QString GroupRowsFormula309(const QList<int> &rows, int col, int markerCol);
// Years from one date to another, the fraction over 365 days; 0 unless from is a date before to.
double YearsBetween309(const QDate &from, const QDate &to);
