/*
 * Builds a payroll journal entry on a worksheet for one chosen period, for every department or
 * just one, from the payroll database's movements. The window keeps an account-description
 * catalogue in an editable list, loaded from and saved to a text file in the application folder.
 * Before the run, runReport refuses the entry if a code is listed twice with different
 * descriptions. It then uses BuildTempTables to gather movements and document UUIDs into temporary
 * tables and refuses an entry that would not fit one sheet. Movements are walked grouped by
 * department and employee: each writes its own line, while its amount is gathered in Run against
 * its contra account and written as net lines by WriteJournalLine whenever the employee changes
 * and once more at the end. Run carries the state the steps share: the last row, the running
 * balance, the current employee's texts and the account-description cache.
 */
#include "frmRep_515.h"

#include "AccountStructure.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "JournalChecks.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "SheetLimits.h"
#include "SqlText.h"
#include "TempTables.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

using namespace journal;
using namespace windowbuilding;

namespace {

// The catalogue's columns in the run's table.
constexpr int kCodeWidth = 20, kDescriptionWidth = 40;

} // namespace

// Splits at the first blank, so "6100 SUELDOS" gives code "6100" and description "SUELDOS". A line
// with no blank is all code with an empty description, and a leading blank gives an empty code,
// which every caller skips. Further blanks stay in the description, which callers trim.
void SplitCatalogueLine(const QString &line, QString &code, QString &description)
{
    const int blank = line.indexOf(QLatin1Char(' '));
    code = blank < 0 ? line : line.left(blank);
    description = blank < 0 ? QString() : line.mid(blank + 1);
}

namespace {

// A code as the description's look-up compares it: without regard to case or accents.
QString foldedCode(const QString &code)
{
    // Decomposes to NFD and drops the non-spacing marks before upper-casing, so "cé" and "CE" fold
    // to the same key.
    QString folded;
    for (QChar c : code.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c.toUpper();
    return folded;
}

} // namespace

// Returns an empty text when there is no clash. Codes are compared after being cut to the table
// width and folded, and descriptions exactly after trimming and cutting. So "a1 CAJA" after "A1
// CAJA" is no clash, while "A1 BANCOS" is one. Each later entry is compared only with the first
// one seen for its key.
QString DuplicatedAccountsText(const QStringList &entries)
{
    // The sheet could show either description of a code listed twice: the clerk says which.
    QHash<QString, QPair<QString, QString>> seen;
    QStringList clashes;
    for (const QString &entry : entries) {
        QString code, description;
        SplitCatalogueLine(entry, code, description);
        if (code.isEmpty())
            continue;
        // Cutting to the table's widths means two codes that differ only past the twentieth
        // character count as one code here, just as they would in #Temp_Ctas.
        code = code.left(kCodeWidth);
        description = description.trimmed().left(kDescriptionWidth);
        const QString key = foldedCode(code);
        const auto it = seen.constFind(key);
        if (it == seen.cend())
            seen.insert(key, {code, description});
        else if (it->second != description)
            clashes << QStringLiteral("     ") + it->first + QLatin1Char(' ') + it->second + QStringLiteral("\r\n     ") + code
                           + QLatin1Char(' ') + description;
    }
    if (clashes.isEmpty())
        return QString();
    return QStringLiteral("Cuentas repetidas con otra descripción en 'Descripción de Cuentas':\r\n\r\n")
           + clashes.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\nDeje una sola descripción por cuenta.");
}

// Lives for one run only; runReport fills the choice and dates, and the loop and WriteJournalLine
// update the rest.
struct frmRep_515::Run : EntryState
{
    qint64 deptId = 0;      // 0: every department
    QString dateText;       // dd/mm/yyyy of the period's end
    // The last row written. Row 1 holds the titles, and every line pre-increments, so the first
    // movement lands on row 2.
    int row = 1;
    // Lines whose account check reported a problem; the count is handed to deliverEntry.
    int orange = 0;

    // The employee being gathered: its texts for the contra lines and its contra accounts.
    struct Contra
    {
        // One entry per distinct contra account of the current employee. Debit and credit are kept
        // apart and netted only when the lines are written.
        QString account;
        Currency debit, credit;
        QStringList refs;   // "P1", "D31": each concept once, in the order met
    };
    // Set when a new employee starts and written on each of its movement and contra lines;
    // uuidList is filled only when uuids exceeds one.
    QString rfc, entity, uuid, uuidList;
    qint64 uuids = 0;
    QList<Contra> contras;
    QHash<QString, QString> descriptions;   // the catalogue's answer per account, asked once

    // An empty answer is cached too, so an account with no description is looked up only once per
    // run.
    QString description(const QString &account)
    {
        auto it = descriptions.constFind(account);
        if (it == descriptions.constEnd())
            it = descriptions.insert(account, GetAccountDescription(account));
        return *it;
    }

    void accumulate(const QString &account, Currency amount, bool credit, const QString &ref)
    {
        // A linear search keeps the contras in the order they were first met, which is the order
        // their lines come out.
        auto it = std::find_if(contras.begin(), contras.end(), [&](const Contra &c) { return c.account == account; });
        if (it == contras.end())
            it = contras.insert(contras.end(), Contra{account, {}, {}, {}});
        (credit ? it->credit : it->debit) += amount;
        if (!it->refs.contains(ref))
            it->refs << ref;
    }
};

// Lays out the period info, department combo and catalogue frame in twips; the catalogue buttons
// start disabled until the fields or the selection enable them.
frmRep_515::frmRep_515(QWidget *parent)
    : JournalWindow(ClientEntry(QStringLiteral("515"), ReportTitle(), 3100), parent)
{
    QWidget *f = fraRep;
    BuildPeriodInfo(*this, tw(6000, 1350, 4100, 250), [this] { return cboTipPer->currentText().left(3); });
    lblDepto = label(f, QStringLiteral("lblDepto"), QStringLiteral("Departamento"), tw(240, 1850, 1500, 250));
    cboDepto = make<QComboBox>(f, QStringLiteral("cboDepto"), tw(1800, 1800, 4200, 330));

    fraCtas = make<QGroupBox>(f, QStringLiteral("fraCtas"), tw(240, 2300, 9700, 2450));
    fraCtas->setTitle(QStringLiteral("Descripción de Cuentas (Opcional)"));
    SetTag(fraCtas, QStringLiteral("1"));
    lblCtaCod = label(fraCtas, QStringLiteral("lblCtaCod"), QStringLiteral("Código"), tw(200, 300, 2600, 250));
    SetTag(lblCtaCod, QStringLiteral("1"));
    txtCtaCod = make<QLineEdit>(fraCtas, QStringLiteral("txtCtaCod"), tw(200, 560, 2600, 330));
    // Limits typed codes to the table width; lines read from the file are not limited, which is
    // why the run cuts them again.
    txtCtaCod->setMaxLength(kCodeWidth);
    SetTag(txtCtaCod, QStringLiteral("1"));
    lblCtaDsc = label(fraCtas, QStringLiteral("lblCtaDsc"), QStringLiteral("Descrip"), tw(2950, 300, 5000, 250));
    SetTag(lblCtaDsc, QStringLiteral("1"));
    txtCtaDsc = make<QLineEdit>(fraCtas, QStringLiteral("txtCtaDsc"), tw(2950, 560, 5000, 330));
    txtCtaDsc->setMaxLength(kDescriptionWidth);
    SetTag(txtCtaDsc, QStringLiteral("1"));
    cmdUpdCta = make<QPushButton>(fraCtas, QStringLiteral("cmdUpdCta"), tw(8100, 520, 600, 400));
    cmdUpdCta->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdUpdCta->setToolTip(QStringLiteral("Agregar o Reemplazar"));
    cmdDelCta = make<QPushButton>(fraCtas, QStringLiteral("cmdDelCta"), tw(8800, 520, 600, 400));
    cmdDelCta->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    cmdDelCta->setToolTip(QStringLiteral("Eliminar"));
    cmdUpdCta->setEnabled(false);
    cmdDelCta->setEnabled(false);
    lstCtas = make<QListWidget>(fraCtas, QStringLiteral("lstCtas"), tw(200, 1000, 9300, 1350));
    lstCtas->setFont(QFont(QStringLiteral("Courier New")));

    // Codes: letters (upper-cased) and digits; descriptions upper case without quotes,
    // which the run's SQL would otherwise have to carry.
    InstallKeyAsciiFilter(txtCtaCod, [](int &key) { FilterKeyAscii(key, true, true, false, QString(), true); });
    // Quotes are swallowed by zeroing the key and ASCII lower-case letters are shifted to upper
    // case; accented letters pass unchanged.
    InstallKeyAsciiFilter(txtCtaDsc, [](int &key) {
        if (key == '"' || key == '\'')
            key = 0;
        else if (key >= 'a' && key <= 'z')
            key -= 32;
    });
    connect(txtCtaCod, &QLineEdit::textChanged, this, [this] { EnableUpdCta(); });
    connect(txtCtaDsc, &QLineEdit::textChanged, this, [this] { EnableUpdCta(); });
    connect(lstCtas, &QListWidget::itemSelectionChanged, this, [this] { EnableDelCta(); });
    connect(cmdUpdCta, &QPushButton::clicked, this, [this] { cmdUpdCta_Click(); });
    connect(cmdDelCta, &QPushButton::clicked, this, [this] { cmdDelCta_Click(); });
    // Leaving saves an edited catalogue first.
    disconnect(cmdExitRep, &QPushButton::clicked, nullptr, nullptr);
    connect(cmdExitRep, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // The catalogue is loaded only once the window is first shown.
    connect(this, &Form::firstActivated, this, [this] { afterFirstActivation(); });
}

QString frmRep_515::ReportTitle() { return QStringLiteral(" Póliza SAP ORVAN "); }
QString frmRep_515::CatalogueFileName() { return QStringLiteral("Defs_515_Ctas.Key"); }

void frmRep_515::beforePeriodTypes()
{
    // Nine entries indexed by document type. UUID01 turns a null type into 8, and GetEmployeeUUIDs
    // maps any type outside 0 to 7 to index 8 as well.
    m_docKinds = QStringLiteral("Pago Normal/Finiquito/Reingreso/Extraordinario/Finiquito Ordi/Finiquito Indem/"
                                "Finiquito Ordi Per ExtO/Finiquito Indemn Per ExtO/???")
                     .split(QLatin1Char('/'));
    // runReport treats combo index 0 as every department and reads the chosen id at index plus
    // one.
    FillCatalogCombo(cboDepto, m_departments, 1);
}

void frmRep_515::afterFirstActivation()
{
    LoadAccounts();
    DoEvents();
}

void frmRep_515::LoadAccounts()
{
    // When the file is missing, the empty list is saved first so the read below finds a file to
    // read.
    const QString path = QDir(gAppPath).filePath(CatalogueFileName());
    if (!QFileInfo::exists(path))
        SaveAccounts();
    // Reads the file as Cp1252, capped at 4 MiB; each line is trimmed, so codes compared in
    // cmdUpdCta_Click carry no leading blanks.
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, -1, 4 * 1024 * 1024);
    lstCtas->clear();
    for (const QString &line : read.lines)
        lstCtas->addItem(line.trimmed());
    // A freshly loaded catalogue counts as unchanged, so leaving the window without edits does not
    // rewrite the file.
    m_ctasChanged = false;
}

void frmRep_515::SaveAccounts()
{
    QStringList lines;
    for (int i = 0; i < lstCtas->count(); ++i)
        lines << lstCtas->item(i)->text();
    QString error;
    // A failed write only shows a message; the edits stay in the list, and cmdExit_Click clears
    // the changed flag anyway.
    if (!files::writeLines(QDir(gAppPath).filePath(CatalogueFileName()), lines, files::Encoding::Cp1252, false, &error))
        MsgBox(QStringLiteral("No se pudo guardar ") + CatalogueFileName() + QStringLiteral(":\r\n") + error, vbOKOnly | vbExclamation,
               ReportTitle().trimmed());
}

void frmRep_515::EnableUpdCta()
{
    // Both fields must hold something other than blanks.
    cmdUpdCta->setEnabled(!txtCtaCod->text().trimmed().isEmpty() && !txtCtaDsc->text().trimmed().isEmpty());
}

void frmRep_515::EnableDelCta() { cmdDelCta->setEnabled(!lstCtas->selectedItems().isEmpty()); }

void frmRep_515::cmdUpdCta_Click()
{
    // Clearing the fields fires textChanged, which disables the update button again until new text
    // is typed.
    const QString code = txtCtaCod->text(), description = txtCtaDsc->text().trimmed();
    txtCtaCod->clear();
    txtCtaDsc->clear();
    const QString entry = code + QLatin1Char(' ') + description;
    bool replaced = false;
    // Replaces the first item whose code equals the typed code exactly. A code that differs only
    // in case is added as a new item, and DuplicatedAccountsText then flags it if the descriptions
    // differ.
    for (int i = 0; i < lstCtas->count() && !replaced; ++i) {
        QString c, d;
        SplitCatalogueLine(lstCtas->item(i)->text(), c, d);
        if (c == code) {
            lstCtas->item(i)->setText(entry);
            replaced = true;
        }
    }
    if (!replaced)
        lstCtas->addItem(entry);
    EnableDelCta();
    m_ctasChanged = true;
    txtCtaCod->setFocus();
}

void frmRep_515::cmdDelCta_Click()
{
    const QList<QListWidgetItem *> selected = lstCtas->selectedItems();
    // Only the first selected item is removed; takeItem detaches it from the list and delete frees
    // it.
    if (!selected.isEmpty())
        delete lstCtas->takeItem(lstCtas->row(selected.first()));
    EnableDelCta();
    m_ctasChanged = true;
    txtCtaCod->setFocus();
}

void frmRep_515::cmdExit_Click()
{
    // The file is written only after an add, replace or delete.
    if (m_ctasChanged)
        SaveAccounts();
    m_ctasChanged = false;
    JournalWindow::cmdExit_Click();
}

qint64 frmRep_515::BuildTempTables(ReportRun &run, Run &st)
{
    // The catalogue: values quoted, cut to the table's widths; a line without a code is no entry.
    run.createTempTable(QStringLiteral("Ctas"), QStringLiteral("SELECT CAST('' AS VARCHAR(20)) AS CtaCod,CAST('' AS VARCHAR(40)) AS CtaDsc"
                                                               " INTO #Temp_Ctas FROM dbo.nom10000 WHERE 1=0"));
    for (int i = 0; i < lstCtas->count(); ++i) {
        QString code, description;
        SplitCatalogueLine(lstCtas->item(i)->text(), code, description);
        if (code.isEmpty())
            continue;
        // Values are quoted and cut to the column widths, so long entries cannot fail the insert.
        gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Ctas (CtaCod,CtaDsc) VALUES (") + sql::quoteText(code.left(kCodeWidth))
                     + QLatin1Char(',') + sql::quoteText(description.trimmed().left(kDescriptionWidth)) + QLatin1Char(')'));
    }
    st.periodId = ChosenPeriodId(st.choice);
    const QString period = sql::number(st.periodId);
    // Takes the period's documents with Estado=3 and numbers them per employee in document-id
    // order. A null type or UUID becomes 8 or an empty text.
    run.createTempTable(QStringLiteral("UUID01"),
                        QStringLiteral("SELECT IdEmpleado AS IDEmp,ISNULL(TipoDocumento,8) AS TipDoc,ISNULL(UUID,'') AS UUID,"
                                       "ROW_NUMBER() OVER(PARTITION BY IdEmpleado ORDER BY IdDocumento) AS RowNum INTO #Temp_UUID01 FROM dbo.nom10043"
                                       " WHERE (IdPeriodo=") + period + QStringLiteral(") AND (Estado=3)"));
    // Adds to every document row the employee's document count, which later chooses between one
    // UUID and a list.
    run.createTempTable(QStringLiteral("UUID"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.TotUUID,0) AS TotUUID INTO #Temp_UUID FROM #Temp_UUID01 AS T1 LEFT OUTER JOIN"
                                       " (SELECT IDEmp,COUNT(*) AS TotUUID FROM #Temp_UUID01 GROUP BY IDEmp) AS T2 ON (T1.IDEmp=T2.IDEmp)"));
    // When the run is stopped here, 0 is returned as the row count.
    if (run.step(0))
        return 0;
    // Keeps P, D and O movements with a nonzero total in the period. The inner join to the
    // employee table also applies the department filter when one was chosen; a null department
    // becomes 0.
    run.createTempTable(QStringLiteral("MovsPDO01"),
                        QStringLiteral("SELECT ISNULL(T3.iddepartamento,0) AS IDDepto,T1.idempleado AS IDEmp,T1.idmovtopdo AS IdMov,T1.idconcepto AS IDConcep,"
                                       "T2.tipoconcepto AS TipConcep,ISNULL(T1.importetotal,0) AS Importe INTO #Temp_MovsPDO01 FROM ")
                            + st.choice.movements()
                            + QStringLiteral(" AS T1 INNER JOIN dbo.nom10004 AS T2 ON (T1.idconcepto=T2.idconcepto) AND (T2.tipoconcepto IN ('P','D','O'))"
                                             " INNER JOIN dbo.nom10001 AS T3 ON (T1.idempleado=T3.idempleado)")
                            + (st.deptId > 0 ? QStringLiteral(" AND (T3.iddepartamento=") + sql::number(st.deptId) + QLatin1Char(')') : QString())
                            + QStringLiteral(" WHERE (T1.importetotal<>0) AND (T1.idperiodo=") + period + QLatin1Char(')'));
    // Adds the concept's accounts and booking modes, the department's account, beneficiary and
    // number, and the employee's code, account, CURP parts and birth date.
    run.createTempTable(
        QStringLiteral("MovsPDO02"),
        QStringLiteral("SELECT T1.*,ISNULL(T2.numeroconcepto,0) AS NumCon,ISNULL(T2.descripcion,'') AS DscCon,ISNULL(RTRIM(T2.tipomovtocw),'') AS CgoAbo,"
                       "ISNULL(T2.cuentacw,'') AS CtaCon,ISNULL(RTRIM(T2.contabcuentacw),'') AS CtaConGDES,ISNULL(T2.contracuentacw,'') AS CtraCtaCon,"
                       "ISNULL(RTRIM(T2.contabcontracuentacw),'') AS CtraCtaConGDES,ISNULL(T3.cuentacw,'') AS CtaDep,ISNULL(T3.beneficiario,'') AS Entid,"
                       "ISNULL(T3.numerodepartamento,0) AS NumDep,ISNULL(T4.cuentacw,'') AS CtaEmp,ISNULL(T4.curpi,'') AS CURPi,"
                       "ISNULL(T4.curpf,'') AS CURPf,T4.fechanacimiento AS FecN,ISNULL(T4.codigoempleado,'') AS CodEmp INTO #Temp_MovsPDO02"
                       " FROM #Temp_MovsPDO01 AS T1 LEFT OUTER JOIN dbo.nom10004 AS T2 ON (T1.IDConcep=T2.idconcepto)"
                       " LEFT OUTER JOIN dbo.nom10003 AS T3 ON (T1.IDDepto=T3.iddepartamento)"
                       " LEFT OUTER JOIN dbo.nom10001 AS T4 ON (T1.IDEmp=T4.idempleado)"));
    // A movement whose concept has neither account reaches no line: named by concept in the closing message.
    const QString noAccount = QStringLiteral("(LEN(LTRIM(RTRIM(CtaCon)))=0 AND LEN(LTRIM(RTRIM(CtraCtaCon)))=0)");
    // The omitted movements are summed per concept before the DELETE below removes them; reversing
    // the two steps would report nothing.
    st.balance.readOmitted(QStringLiteral("SELECT TipConcep,NumCon,DscCon,COUNT(*),SUM(Importe) FROM #Temp_MovsPDO02 WHERE ")
                           + noAccount + QStringLiteral(" GROUP BY TipConcep,NumCon,DscCon ORDER BY TipConcep,NumCon"));
    gCnn.Execute(QStringLiteral("DELETE FROM #Temp_MovsPDO02 WHERE ") + noAccount);
    // Joins only each employee's first document (RowNum=1), so every movement keeps a single row,
    // and TotUUID tells whether there are more.
    run.createTempTable(QStringLiteral("MovsPDO"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.UUID,'') AS UUID,ISNULL(T2.TotUUID,0) AS TotUUID INTO #Temp_MovsPDO FROM #Temp_MovsPDO02 AS T1"
                                       " LEFT OUTER JOIN #Temp_UUID AS T2 ON (T1.IDEmp=T2.IDEmp) AND (T2.RowNum=1)"));
    for (const char *t : {"UUID01", "MovsPDO01", "MovsPDO02"})
        run.tables().drop(QLatin1String(t));
    // Each remaining row becomes one movement line, so this count drives the sheet-size check and
    // the progress bar.
    return CountTableRows(QStringLiteral("#Temp_MovsPDO"));
}

QString frmRep_515::GetEmployeeUUIDs(qint64 employeeId) const
{
    // Builds one "kind  uuid" line per document in RowNum order, for the UUID cell's comment.
    QString list;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT TipDoc,UUID FROM #Temp_UUID WHERE (IDEmp=") + sql::number(employeeId)
                                           + QStringLiteral(") ORDER BY RowNum"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 kind = rs.Fields(0).toInt();
        list += m_docKinds.value(kind < 0 || kind > 7 ? 8 : int(kind)) + QStringLiteral("  ") + rs.Fields(1).text().trimmed()
                + QStringLiteral("\r\n");
    }
    return list;
}

void frmRep_515::WriteSheetHeader(const QString &info)
{
    UseFirstSheetOnly(8, 15);
    gXlSheet->cells(1, 1).select();
    // Slashes become dashes, and the name is padded, cut to 31 characters and trimmed, which keeps
    // within the workbook's sheet-name length.
    gXlSheet->setName(QString(info).replace(QLatin1Char('/'), QLatin1Char('-')).leftJustified(31).left(31).trimmed());
    const auto amount = EntryColumn::Kind::Amount;
    // Eighteen columns, matching the width passed to RefuseOverSheet and to the bottom border.
    FormatEntryColumns({{"Cuenta de mayor/Código SN", 12}, {"Cuenta asociada", 12}, {"Débito", 12, amount}, {"Crédito", 12, amount},
                        {"Débito (MS)", 12, amount}, {"Crédito (MS)", 12, amount}, {"Comentarios", 26}, {"Referencia 1", 8},
                        {"Fe.venc.", 10}, {"Fecha contab.", 10}, {"Fecha documento", 10}, {"RFC", 22}, {"UUID", 34},
                        {"NEGOCIO", 10}, {"CANAL", 10}, {"ENTIDAD", 10}, {"ICP", 4}, {"COMPAÑIA", 10}},
                       sheetformat::SpacedMoneyBlankZero());
    gXlSheet->cells(1, 1).select();
}

// The columns a concept line and a contra line share after the amounts.
static void writeLineTail(int r, const QString &dateText, const QString &rfc, const QString &uuid, qint64 uuids,
                          const QString &uuidList, const QString &entity)
{
    // Columns 9 to 11 all take the period's end date, and columns 17 and 18 stay empty.
    gXlSheet->cells(r, 8).setValue(XlValue(QStringLiteral("Nomina")));
    for (int c = 9; c <= 11; ++c)
        gXlSheet->cells(r, c).setValue(XlValue(dateText));
    gXlSheet->cells(r, 12).setValue(XlValue(rfc));
    // With more than one document, cell 13 stays empty and the whole list goes into its comment.
    if (uuids <= 1)
        gXlSheet->cells(r, 13).setValue(XlValue(uuid));
    else
        SetCellComment(r, 13, uuidList);
    gXlSheet->cells(r, 14).setValue(XlValue(QStringLiteral("AN000000")));
    gXlSheet->cells(r, 15).setValue(XlValue(QStringLiteral("AN0000")));
    gXlSheet->cells(r, 16).setValue(XlValue(entity));
}

void frmRep_515::WriteJournalLine(Run &st)
{
    // For each contra, a positive net goes to Débito and a negative one to Crédito as its absolute
    // value. For example, an account gathered with debit 1000.00 and credit 300.00 gives a 700.00
    // debit line, while a net of zero writes nothing.
    for (const Run::Contra &c : std::as_const(st.contras)) {
        const Currency net = c.debit - c.credit;
        if (net == Currency())
            continue;
        const int r = ++st.row;
        const bool credit = net < Currency();
        const Currency amount = credit ? -net : net;
        gXlSheet->cells(r, 1).setValue(XlValue(c.account));
        gXlSheet->cells(r, 2).setValue(XlValue(c.account));
        gXlSheet->cells(r, credit ? 4 : 3).setValue(XlValue(amount.toDouble()));
        const QString description = st.description(c.account);
        // An account with no catalogue description is labelled with a fixed text.
        gXlSheet->cells(r, 7).setValue(XlValue(description.isEmpty() ? QStringLiteral("Sueldos por Pagar") : description));
        // The comment lists every concept that fed this contra, such as "P1,D31".
        SetCellComment(r, 7, c.refs.join(QLatin1Char(',')));
        writeLineTail(r, st.dateText, st.rfc, st.uuid, st.uuids, st.uuidList, st.entity);
        st.balance.add(amount, credit);
    }
    // Underlines the employee's last row across all 18 columns; if every net was zero, this falls
    // under its last movement line.
    SetBottomBorder(st.row, 1, st.row, 18, false, true);
    st.contras.clear();
}

void frmRep_515::runReport(ReportRun &run)
{
    Run st;
    st.choice = choice();
    if (cboDepto->currentIndex() > 0)
        st.deptId = m_departments(1, cboDepto->currentIndex() + 1).toInt();
    QDate start;
    periodDates(start, st.endDate);
    // The date text falls back to a fixed value when the period has no valid end date.
    st.dateText = st.endDate.isValid() ? st.endDate.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("30/12/1899");
    const QString info = lblInfoPer->text();
    QStringList entries;
    for (int i = 0; i < lstCtas->count(); ++i)
        entries << lstCtas->item(i)->text();
    // A catalogue clash stops the run before any table or workbook is built.
    if (const QString clash = DuplicatedAccountsText(entries); !clash.isEmpty()) {
        run.nothingProduced(clash, QStringLiteral("Póliza NO Generada"));
        return;
    }
    const qint64 count = BuildTempTables(run, st);
    if (!entryFound(run, count, st.balance))
        return;
    // An import sheet is read whole: the entry is refused when it would not fit one. Below the
    // title row, a line per movement and at most one per contra account of each employee.
    const qint64 contraLines = CountTableRows(
        QStringLiteral("(SELECT DISTINCT IDDepto,IDEmp,CtraCtaCon,CtraCtaConGDES FROM #Temp_MovsPDO) AS T"));
    if (RefuseOverSheet(run, st.row + count + contraLines, 18, QStringLiteral("Genere la póliza por departamento.")))
        return;

    StartWorkbook(run);
    WriteSheetHeader(info);
    run.setProgressMax(100);
    const AccountStructure s = ReadAccountStructure();
    const QDate noDate(1899, 12, 30);

    // An employee's two movements of one concept (two loans) in the order of their ids.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT * FROM #Temp_MovsPDO ORDER BY NumDep,IDDepto,CodEmp,IDEmp,TipConcep DESC,NumCon,IdMov"));
    sql::FieldReader f(rs);
    // "**" marks that no employee has been met yet, so there is nothing to write at the first row.
    QString previousKey = QStringLiteral("**");
    qint64 done = 0;
    for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
        const qint64 deptId = f("IDDepto").toInt(), empId = f("IDEmp").toInt();
        const QString kind = f("TipConcep").text().trimmed();
        // Rounding to cents before writing and balancing makes the sheet and the balance agree.
        const Currency importe = f("Importe").toCurrency().rounded(2);
        const qint64 number = f("NumCon").toInt();
        // Only "T", in any case, books the movement as a credit; any other value books a debit.
        const bool credit = f("CgoAbo").text().trimmed().toUpper() == QLatin1String("T");
        QString account = f("CtaCon").text().trimmed();
        QString contra = f("CtraCtaCon").text().trimmed();
        const QString ctaDep = f("CtaDep").text().trimmed(), ctaEmp = f("CtaEmp").text().trimmed();
        const QString mode = f("CtaConGDES").text().trimmed().toUpper(), contraMode = f("CtraCtaConGDES").text().trimmed().toUpper();
        const QDate birth = f("FecN").toDate();
        const QString key = QString::number(deptId) + QLatin1Char('_') + QString::number(empId);
        if (key != previousKey) {
            // The previous employee's contra lines must be written before its RFC, entity and UUID
            // texts are overwritten below.
            if (previousKey != QLatin1String("**"))
                WriteJournalLine(st);
            st.contras.clear();
            previousKey = key;
            // The RFC column is made of the CURP's parts around the birth date.
            st.rfc = f("CURPi").text().trimmed() + QLatin1Char('-') + (birth.isValid() ? birth : noDate).toString(QStringLiteral("yyMMdd"))
                     + QLatin1Char('-') + f("CURPf").text().trimmed();
            st.entity = f("Entid").text().trimmed();
            st.uuid = f("UUID").text().trimmed();
            st.uuids = f("TotUUID").toInt();
            st.uuidList = st.uuids > 1 ? GetEmployeeUUIDs(empId) : QString();
        }
        QString err;
        // The account, then the contra account, completed and checked by how the concept books it.
        auto check = [&](const QString &how, QString &acct, bool isContra) {
            if (how == QLatin1String("D"))
                CheckAccount(s, acct, ctaDep, s.deptPos, s.deptLen, true, isContra, err);
            else if (how == QLatin1String("E"))
                CheckAccount(s, acct, ctaEmp, s.employeePos, s.employeeLen, false, isContra, err);
            else if (how == QLatin1String("G"))
                CheckGlobalAccount(s, acct, isContra, err);
            else if (how == QLatin1String("S"))
                err += (err.isEmpty() ? QString() : QStringLiteral("; ")) + (isContra ? QStringLiteral("'ContraCta") : QStringLiteral("'Cta"))
                       + QStringLiteral(" Concep' NO Permitido por 'Segmento de Negocio'");
        };
        check(mode, account, false);
        check(contraMode, contra, true);
        // The contra is gathered on the side opposite the movement, after being completed, so
        // contras that complete to one account form one line.
        st.accumulate(contra, importe, !credit, kind + QString::number(number));

        const int r = ++st.row;
        gXlSheet->cells(r, 1).setValue(XlValue(account));
        gXlSheet->cells(r, 2).setValue(XlValue(account));
        gXlSheet->cells(r, credit ? 4 : 3).setValue(XlValue(importe.toDouble()));
        const QString description = st.description(account);
        // Falls back to the concept's own description when the catalogue has none for the account.
        gXlSheet->cells(r, 7).setValue(XlValue(description.isEmpty() ? f("DscCon").text().trimmed() : description));
        SetCellComment(r, 7, kind + QString::number(number));
        writeLineTail(r, st.dateText, st.rfc, st.uuid, st.uuids, st.uuidList, st.entity);
        st.balance.add(importe, credit);
        // A line with any account problem gets its account cell shaded, the problems as that
        // cell's comment, and a place in the count.
        if (!err.isEmpty()) {
            ++st.orange;
            SetCellShading(r, 1, 45);
            SetCellComment(r, 1, err);
        }
        // The percentage is integer division: 250 of 1000 rows gives 25. A true answer from step
        // stops the loop.
        if (run.step(int(++done * 100 / count)))
            break;
    }
    // An aborted run skips the last employee's contra lines.
    if (!gAbort && previousKey != QLatin1String("**"))
        WriteJournalLine(st);
    SelectCells(2, 1);

    // Hands over the last row written, the balance's warning and the problem count so the run can
    // report them.
    deliverEntry(run, st.row, st.balance.warningText(), st.orange);
}
