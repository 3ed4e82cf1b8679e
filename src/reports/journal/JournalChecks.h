#pragma once

// What every journal entry reports after its workbook: the debit and credit
// sums of the lines written, the movements of the period that no line carries,
// and every amount that stands without its counterpart, by concept. The
// workbook is produced either way; the message says what to check.

#include "Currency.h"

#include <QList>
#include <QMap>
#include <QString>

namespace journal {

struct EntryBalance
{
    Currency debit, credit;
    qint64 omittedMovements = 0;     // movements of the period that reach no line
    // Those movements by concept, where the entry lists them.
    struct Omitted
    {
        QString kind;
        qint64 number = 0;
        QString name;
        qint64 count = 0;
        Currency amount;
    };
    QList<Omitted> omitted;
    qint64 missingAccountLines = 0;  // lines on the missing-account sheet

    // One concept of the period: what its lines on the entry sheet weigh (debits
    // minus credits) against what a whole entry books for it. A whole entry debits
    // every perception and obligation, credits every cash deduction, the net pay,
    // the obligations' and the in-kind perceptions' counterparts, and leaves the
    // in-kind deductions out (the net pay leaves them out too).
    struct Concept
    {
        QString name;
        Currency booked;   // debits - credits of its lines on the entry sheet
        Currency whole;    // the same in a whole entry
    };
    // Key: kind and number ("P", 20).
    QMap<QPair<QString, qint64>, Concept> concepts;

    void add(Currency amount, bool isCredit) { (isCredit ? credit : debit) += amount; }
    // A line on the entry sheet, by the concept it books.
    void add(Currency amount, bool isCredit, const QString &kind, qint64 number)
    {
        add(amount, isCredit);
        addShare(amount, isCredit, kind, number);
    }
    // A concept's share of a line written for several concepts (a contra account's
    // line): the line itself is added once, when it is written.
    void addShare(Currency amount, bool isCredit, const QString &kind, qint64 number)
    {
        concepts[{kind, number}].booked += isCredit ? -amount : amount;
    }
    // The period's movements by concept on the connection; netConceptId is the
    // net-pay concept the entry credits (-1: every net concept numbered 0).
    void readPeriod(const QString &movementTable, qint64 periodId, qint64 netConceptId);

    // Adds the movements that reach no line, by concept, from a query whose rows
    // give kind, number, name, movement count and amount; they are counted too.
    void readOmitted(const QString &query);
    // The count of those movements and, where they were read, each concept with its
    // count and amount, one line each after indent.
    QString omittedText(const QString &indent) const;

    bool balanced() const { return debit == credit; }
    // Empty when there is nothing to report.
    QString warningText() const;
};

// "1234.50": the amounts of the messages.
QString AmountText(Currency amount);

} // namespace journal
