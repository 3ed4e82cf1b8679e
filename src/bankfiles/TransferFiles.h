#pragma once

// The payment files of the bank transfer window: the eight banks' records, the
// account each bank pays to and the lengths it can hold, the file names, and
// the window's remembered parameters in "Defaults_Transfers.Key".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace transfers {

enum Bank { Banorte = 1, CashWin, BBVA, Bajio, Banamex, Santander, BanRegio, JPMorgan };
inline constexpr int kBanks = 8;

// One employee as the run reads it (#Temp_InfoTrsf); texts as stored.
struct TransferRow
{
    qint32 idEmp = 0;
    QString codEmp, nomLarg, formPag, bcoPagElec, clabe, ctaElect, sucPagElect;
    QDate fechaNacimiento;   // invalid when missing
    QString rfc, homoCve, apePat, apeMat, nombre, dscBco;
};

// What the chosen bank's panel holds when the run starts.
struct RunParams
{
    int bank = Banorte;
    // Banorte
    QString issuer, fileNumber, conceptText;
    bool includeName = true, includeConcept = true;
    QDate banorteDate;
    // Cash Win: the "CLABE" item of the account type is chosen
    bool cashWinClabe = false;
    // Bajío
    QString bajioLetter, bajioGroup, bajioAccount;
    QDate bajioGenerated, bajioApplied;
    int lastPeriod = 0;
    // Banamex
    QString bnmxClient, bnmxConsecutive, bnmxCompany, bnmxDescription, bnmxBranch, bnmxAccount;
    QDate bnmxDate;
    // Santander
    QString santanConcept = QStringLiteral("01"), santanAccount;
    QDate santanDate;
    // JP Morgan
    QString jpmClient, jpmVersion, jpmAccount;
    QDate jpmDate;
    QDateTime started;   // the FH line's date and time
};

// The payment form read as the payroll wrote it ("03" is 3); 3 and 28 are
// transfers, and JP Morgan pays form 3 only.
bool IsPaidByTransfer(const TransferRow &row, int bank);

// Cents of a net amount held in ten-thousandths: fractions of a cent dropped.
qint64 NetCents(qint64 tenThousandths);

// Why this employee cannot go into the bank's file (empty when it can): the
// account the bank pays to must be digits (blanks, "-" and "." between them
// are dropped), fit the bank's field, have the length of an account (up to
// 12 digits), a card (16) or a CLABE (18) and, with 18 digits, carry the
// CLABE's check digit. Where the file carries the bank key, it must be a bank
// of the SAT catalogue (row.dscBco names it) and, with a CLABE, the CLABE's
// bank.
QString Refusal(const RunParams &p, const TransferRow &row, qint64 cents);

// Replaces the letters of the row's texts that Windows-1252 lacks by their
// plain letters ("Ł" -> "L"); returns the letters replaced, empty when none.
QString PlainTexts(TransferRow &row);
// The characters of a text that Windows-1252 cannot carry, each once.
QString CharsOutsideCp1252(const QString &text);

// The account's digits once blanks, "-" and "." are dropped; empty when it
// holds anything else.
QString AccountDigits(const QString &account);

// Writes a file of settings lines (Windows-1252, CR LF) as files::writeLines does; a file
// that already holds exactly those bytes is left alone, so that a run that changed no
// setting does not wait for the disk.
bool WriteSettingsLines(const QString &path, const QStringList &lines, QString *error = nullptr);
bool IsValidClabe(const QString &digits);

// The file's records before the details, a detail, and the records after
// them. The detail comes cleaned for the file (all banks but BanRegio).
// count: the transfer's number in the file; total: the file's total so far.
QStringList HeaderLines(const RunParams &p);
QString DetailLine(const RunParams &p, const TransferRow &row, qint64 cents, int count);
QStringList TrailerLines(const RunParams &p, int count, qint64 total);
// The whole file: header, details and trailer, Banorte's header and Banamex's
// debit record carrying the count and total. Throws when a count or total
// does not fit the bank's fields.
QStringList FileLines(const RunParams &p, const QStringList &details, qint64 total);

// File names (the window's label under the bank's panel).
QString FileNameBanorte(const QString &issuer, const QString &fileNumber);
QString FileNameText(const QString &name, const QString &extension);   // Cash Win, BBVA, Santander, JP Morgan
QString FileNameBajio(const QString &group, const QString &consecutive, const QDate &generated);
QString FileNameBanamex(const QString &consecutive, const QString &periodTypeName, const QString &firstPeriod,
                        const QString &lastPeriod);
QString FileNameBanRegio(const QString &companyAccount);

// The parameters each bank keeps between sessions; index 1 to 8 by bank.
struct TransferDefaults
{
    std::array<QString, kBanks + 1> folder;
    // Banorte's are the panel's: the last file made, the issuer, the conceptText.
    QString lastFileNumber = QStringLiteral("1"), issuer = QStringLiteral("0"),
            conceptText = QStringLiteral("DEPOSITO ELECTRONICO");
    QString cashWinName = QStringLiteral("ARCASHWI");
    int cashWinType = 0;
    QString bbvaName = QStringLiteral("BBVA");
    QString bajioLetter, bajioGroup = QStringLiteral("0"), bajioAccount = QStringLiteral("0");
    std::array<QString, 7> banamex;     // 1..6: client, account, description, branch, bank key, company
    std::array<QString, 3> santander;   // 1..2: company account, file name
    QString banRegioAccount = QStringLiteral("0");
    std::array<QString, 5> jpm;         // 1..4: bank account, client id, file name, version
    int lastBank = Banorte;
    bool hasLastBank = false;           // the file held line 9
};

// startFolder: every bank's folder until a line gives its own.
TransferDefaults InitialDefaults(const QString &startFolder, const QString &companyName);
// Reads up to nine lines, stopping at an empty one.
TransferDefaults ReadDefaults(const QStringList &lines, const QString &startFolder, const QString &companyName);
// Line 1 to 8 of the file for a bank. rewrite: as the opening writes the
// Bajío numbers (blanks in front), else as a run does (zeros in front).
QString DefaultsLine(const TransferDefaults &d, int bank, bool rewrite);
// The next Banorte file number after the last one; after 99 it starts at 1
// again, since the file name and the defaults line hold two digits.
QString NextFileNumber(const QString &lastFileNumber);

QString DefaultsPath();   // the program folder's "Defaults_Transfers.Key"
// Reads the file and writes it anew in its layout, line 9 kept.
TransferDefaults LoadDefaults(const QString &companyName, QStringList *refused = nullptr);   // refused: damaged lines
// The bank's line and line 9 renewed; false when the file cannot be written.
bool SaveDefaults(const TransferDefaults &d, int bank, QString *error = nullptr);

} // namespace transfers
