#pragma once

// A small company for the journal-entry windows, opened on gCnn: the period
// type 1 "Periodo Semanal" (exercise 2025, working period 5, periods 1-52),
// account structure 4-2-2 (employee part at 5, length 2; department part at 7,
// length 2). Tests add concepts, accounts, user tables and movements.

#include "Fixture.h"
#include "Globals.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"

#include <QTest>

#include <QRegularExpression>

#include <QTemporaryDir>

struct JournalFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;

    explicit JournalFixture(const QString &structure = QStringLiteral("4-2-2"))
    {
        gAppPath = dir.path();
        co = fixture.addCompany(QStringLiteral("ctPoliza"),
                                {.nombre = QStringLiteral("Empresa Poliza SA"), .ejercicio = 2025,
                                 .data = {{"estructuracuentacw", structure},
                                          {"posicioncuentaempleado", 5},
                                          {"longitudcuentaempleado", 2},
                                          {"posicioncuentadepto", 7},
                                          {"longitudcuentadepto", 2}}});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
    }

    // A concept with its accounting: mode ("E", "D", "G"), account, contra account and side ("T" credit).
    int addAccountConcept(char kind, int number, const char *name, const char *mode, const char *account, const char *contra,
                          const char *side)
    {
        return co.addConcept({.tipo = kind, .numero = number, .descripcion = QString::fromUtf8(name),
                              .extra = {{"cuentacw", QString::fromUtf8(account)}, {"contracuentacw", QString::fromUtf8(contra)},
                                        {"contabcuentacw", QString::fromUtf8(mode)}, {"tipomovtocw", QString::fromUtf8(side)}}});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctPoliza"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctPoliza");
        gCompanyName = QStringLiteral("Empresa Poliza SA");
    }

    ~JournalFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};

// Runs the window on a period of the shown type expecting no entry: no workbook and one log
// window titled "Póliza NO Generada", whose text lands in `message`.
template<class Window>
void runWithoutEntry(Window &w, const QString &period, QString &message)
{
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), period));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle.trimmed(), QStringLiteral("Póliza NO Generada"));
    QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Póliza NO Generada"));
    message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
}

// The closing message's amounts without counterpart, in cents, by the text naming
// them ("P 20 Reparto de utilidades"); empty when the message names none.
inline QMap<QString, qint64> OneSidedCents(const QString &message)
{
    QMap<QString, qint64> out;
    const qsizetype at = message.indexOf(QStringLiteral("Sin Contrapartida (Cargos - Abonos):"));
    if (at < 0)
        return out;
    static const QRegularExpression line(QStringLiteral("^\\s+(.+):  (-?\\d+)\\.(\\d\\d)$"));
    // The log window may hold its lines apart with LF alone.
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    for (const QString &l : message.mid(at).split(lineBreak).mid(1)) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            break;
        const qint64 units = m.captured(2).toLongLong();
        const qint64 cents = m.captured(3).toLongLong();
        out[m.captured(1).trimmed()] = units * 100 + (m.captured(2).startsWith(QLatin1Char('-')) ? -cents : cents);
    }
    return out;
}

// A whole number of cents from a cell's amount.
inline qint64 Cents(const QString &text) { return qRound64(text.toDouble() * 100); }
