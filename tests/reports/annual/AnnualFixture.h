#pragma once

// A small company for the annual adjustment, opened on gCnn: period types
// 1 Semanal and 2 Quincenal tiling 2024 and 2025 (current exercise 2025),
// departments 10 and 20, the concepts the groups take (P1 Sueldo, P7 Despensa in
// kind, D32 subsidy credited, D44 and D45 tax withheld, D85 subsidy paid), the
// incidence types FAL (absence) and VAC, and the annual tariffs "ISRAnual2023"
// and "ISRAnual2024", whose rows the test gives.

#include "CoreFixture.h"
#include "Fixture.h"
#include "Globals.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"

#include <QTest>

#include <QTemporaryDir>

#include <cmath>

// A tariff row as published: lower limit, fixed fee, percent on the excess.
struct LawRow
{
    double lower, fee, rate;
};
// LISR art. 152 annual tariff in force from 2023 (DOF 12 Jan 2023, annex 8 of the
// miscellaneous resolution).
inline constexpr LawRow kArt152[] = {
    {0.01, 0.00, 1.92},           {8952.50, 171.88, 6.40},        {75984.56, 4461.94, 10.88},
    {133536.08, 10723.55, 16.00}, {155229.81, 14194.54, 17.92},   {185852.58, 19682.13, 21.36},
    {374837.89, 60049.40, 23.52}, {590796.00, 110842.74, 30.00},  {1127926.85, 271981.99, 32.00},
    {1503902.47, 392294.17, 34.00}, {4511707.38, 1414947.85, 35.00}};

// The rows as numeric-table cells (the rate column left out for a subsidy table).
template<size_t N>
QList<QList<QVariant>> LawCells(const LawRow (&table)[N], bool rate = true)
{
    QList<QList<QVariant>> out;
    for (const LawRow &r : table)
        out << (rate ? QList<QVariant>{r.lower, r.fee, r.rate} : QList<QVariant>{r.lower, r.fee});
    return out;
}

// The bracket whose lower limit the amount reaches; none below the first.
template<size_t N>
const LawRow *LawBracket(const LawRow (&table)[N], double amount)
{
    const LawRow *hit = nullptr;
    for (const LawRow &r : table)
        if (r.lower <= amount)
            hit = &r;
    return hit;
}

// By hand: the bracket's fee plus the percent of the excess, to the cent (no case
// of these tests lands on half a cent).
inline double handTax(double income)
{
    const LawRow *hit = LawBracket(kArt152, income);
    return hit ? std::round((hit->fee + (income - hit->lower) * hit->rate / 100.0) * 100.0) / 100.0 : 0;
}

// A cell's evaluated number (0 when it holds none).
inline double number(const WorkbookProbe &p, int row, int col)
{
    const XlValue v = p.sheet->computedValue(row, col);
    return v.isNumber() ? v.number() : 0;
}

// The first row whose cell in col shows text; 0 when none.
inline int findRow(XlWorksheet *s, int col, const QString &text)
{
    for (int r = 1; r <= s->usedArea().r2; ++r) {
        const XlValue v = s->computedValue(r, col);
        if (!v.isEmpty() && v.toString() == text)
            return r;
    }
    return 0;
}

// A run over a range without movements: the log window says so, no workbook is
// handed over, the temporary tables are gone and the window can run again.
template<class Window>
void expectNothingFound(Window &w)
{
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("NO Hay Movimientos")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

struct AnnualFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int sueldo = 0, despensa = 0, credited = 0, isr44 = 0, isr45 = 0, paid = 0, fal = 0, vac = 0;

    explicit AnnualFixture(const QList<QList<QVariant>> &tariff)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctAnual"), {.nombre = QStringLiteral("Anual SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2024, 2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2024, 2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo"),
                                .claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("P")});
        despensa = co.addConcept({.tipo = 'P', .numero = 7, .descripcion = QStringLiteral("Despensa"), .especie = true});
        credited = co.addConcept({.tipo = 'D', .numero = 32, .descripcion = QStringLiteral("SUBS AL EMPLEO ACREDITADO"),
                                  .especie = true, .claveSat = QStringLiteral("107"), .tipoClaveSat = QStringLiteral("D")});
        isr44 = co.addConcept({.tipo = 'D', .numero = 44, .descripcion = QStringLiteral("ISR finiquito"),
                               .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("D")});
        isr45 = co.addConcept({.tipo = 'D', .numero = 45, .descripcion = QStringLiteral("ISR"),
                               .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("D")});
        co.addConcept({.tipo = 'D', .numero = 50, .descripcion = QStringLiteral("Ajuste al ISR"),
                       .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("D")});
        paid = co.addConcept({.tipo = 'D', .numero = 85, .descripcion = QStringLiteral("Subsidio al empleo"),
                              .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("OP")});
        fal = co.addIncidenceType({.mnemonico = QStringLiteral("FAL")});
        vac = co.addIncidenceType({.mnemonico = QStringLiteral("VAC"), .descripcion = QStringLiteral("Vacaciones")});
        co.addNumericTable(10, QStringLiteral("ISRAnual2023"), tariff);
        co.addNumericTable(11, QStringLiteral("ISRAnual2024"), tariff);
    }

    // Quincenal employee of department 10 unless told.
    int employee(const QString &code, demo::Employee e = {})
    {
        e.codigo = code;
        e.idTipoPeriodo = 2;
        if (e.idDepartamento == 0)
            e.idDepartamento = 1;
        e.nombre = QStringLiteral("EMP ") + code;
        return co.addEmployee(e);
    }
    // A movement in closed fortnight 3 of 2024.
    void movement(int emp, int conceptId, double total, double taxed = 0, double exempt = 0)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(2, 2024, 3), .idConcepto = conceptId,
                        .importeTotal = total, .importe1 = taxed, .importe2 = exempt});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctAnual"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctAnual");
        gCompanyName = QStringLiteral("Anual SA");
    }

    ~AnnualFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
