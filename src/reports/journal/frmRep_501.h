#pragma once

// "Póliza SOLOMON": one period's payroll as a SOLOMON journal-entry import
// sheet, with the lines whose account could not be completed on a sheet apart.

#include "Currency.h"
#include "JournalWindow.h"

class XlWorksheet;

class frmRep_501 : public JournalWindow
{
    Q_OBJECT
public:
    explicit frmRep_501(QWidget *parent = nullptr);
    static QString ReportTitle();   // " Póliza para SOLOMON "

protected:
    void runReport(ReportRun &run) override;

private:
    struct Run;
    qint64 BuildTempTables(ReportRun &run, Run &st);
    void WriteSheetHeader(XlWorksheet *sheet, const Run &st);
    void WriteJournalLine(Run &st, bool journal, const QString &account, qint32 dept, Currency amount, const QString &text,
                          const QString &conceptName, bool credit, const QString &kind, qint64 number);
};
