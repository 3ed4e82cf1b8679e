#include "DimCertificate.h"

#include "Database.h"
#include "FieldDate.h"
#include "Globals.h"
#include "core/word/WordTyping.h"
#include "core/word/WordGlobals.h"

namespace dim {

namespace {

constexpr int W = 120;   // characters of a line
constexpr int H = 60;    // characters of one of two columns

QString fit(const QString &s, int n) { return s.left(n).leftJustified(n, QLatin1Char(' ')); }
QString rightIn(const QString &s, int n) { return (QString(n, QLatin1Char(' ')) + s).right(n); }
QString blanks(int n) { return QString(std::max(0, n), QLatin1Char(' ')); }
QString centred(const QString &s) { return blanks((W - int(s.size())) / 2) + s; }
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString yymmdd(const QDate &d) { return d.toString(QStringLiteral("yyMMdd")); }

void line(const QString &text, int blankLines = 0, bool underline = false)
{
    WordTypeLine(text, qint16(blankLines), underline);
}

void WriteCertificateHeader(int page, const QString &rfc)
{
    const QString p = QString::number(page);
    line(centred(QStringLiteral("CONSTANCIA DE SUELDOS, SALARIOS, CONCEPTOS ASIMILADOS Y SUBSIDIO AL EMPLEO")));
    const int x = (W - 31) / 2;
    line(fit(blanks(5) + QStringLiteral("37P") + p + QStringLiteral("A6") + blanks(x - 11)
                 + QStringLiteral("(INCLUYE INGRESOS POR ACCIONES)"),
             W - 7)
         + QStringLiteral("Pag ") + p + QStringLiteral("/2"));
    line(rightIn(rfc, W));
}

void WriteSectionTitle(int number, const QString &title)
{
    line(blanks(W - 1) + QLatin1Char('_'), 0, true);
    const int x = (W - int(title.size())) / 2;
    line(fit(blanks(5) + (number == 0 ? QStringLiteral(" ") : QString::number(number)) + blanks(x - 6) + title, W - 1)
             + QLatin1Char('_'),
         0, true);
}

// Both amounts to whole units, half to even, before the mask prints them.
void WriteAmountLine(const QString &label1, Currency amount1, const QString &label2, Currency amount2, int mode,
                     bool blank1, bool blank2)
{
    amount1 = amount1.rounded(0);
    amount2 = amount2.rounded(0);
    const int g = mode == 2 ? 2 : 0;
    const int c = mode == 1 ? 2 * H : H;
    QString text = fit(label1, c - 11 - g) + (blank1 ? blanks(11) : rightIn(AmountText(amount1), 11)) + blanks(g);
    if (mode == 2)
        text += fit(label2, H - 11) + (blank2 ? blanks(11) : rightIn(AmountText(amount2), 11));
    line(text);
    WordEmphasizeSpan(int(text.size()) - 11, 11);
    if (mode == 2)
        WordEmphasizeSpan(H - 13, 11);
}

void amountLine1(const QString &label, Currency amount, bool blank = false)
{
    WriteAmountLine(label, amount, QString(), Currency(), 1, blank, true);
}

void amountLine2(const QString &l1, Currency a1, bool b1, const QString &l2, Currency a2, bool b2)
{
    WriteAmountLine(l1, a1, l2, a2, 2, b1, b2);
}

void WriteEmployeeSection(const CertificateInput &in, const QString &rfc)
{
    const Employee &e = *in.employee;
    const QString year = QStringLiteral("%1").arg(in.exercise, 4, 10, QLatin1Char('0'));
    line(blanks(37) + QStringLiteral("Mes Año") + blanks(4) + QStringLiteral("Mes Año"), 1);
    line(QStringLiteral("Periodo que ampara la constancia") + blanks(5) + two(in.year.start.month()) + blanks(2) + year
         + blanks(3) + two(in.year.lastMonth) + blanks(2) + year + blanks(5)
         + QStringLiteral("Esta constancia deberá ser conservada por el trabajador"));
    WordEmphasizeSpan(37, 19);
    WriteSectionTitle(1, QStringLiteral("DATOS DEL TRABAJADOR O ASIMILADOS A SALARIOS"));
    line(fit(QStringLiteral("Registro Federal de Contribuyentes"), 45) + rfc);
    WordEmphasizeSpan(45, int(rfc.size()));
    const QString curp = (e.curpFirst + QLatin1Char('-') + yymmdd(e.born) + QLatin1Char('-') + e.curpLast).trimmed();
    line(fit(QStringLiteral("Clave Unica de Registro de Población"), 45) + curp, 1);
    WordEmphasizeSpan(45, int(curp.size()));
    const QString name = (e.lastName1.trimmed() + QLatin1Char(' ') + e.lastName2.trimmed() + QLatin1Char(' ')
                          + e.names.trimmed())
                             .toUpper();
    line(fit(QStringLiteral("Apellido Paterno, Materno, Nombre"), 45) + name, 1);
    WordEmphasizeSpan(45, int(name.size()));
    line(QString(W, QLatin1Char('_')));
    line(centred(QStringLiteral("Marque con \"X\" el recuadro que corresponda y/o conteste lo que se solicita")));
    line(fit(QStringLiteral("Si el patrón realizó Cálculo Anual"), H - 7)
             + (in.year.calc ? QStringLiteral("SI") : QStringLiteral("NO")) + blanks(5)
             + fit(QStringLiteral("(A) Del Ejercicio que declara / (B) 1991 Actualizada"), H - 1) + QLatin1Char('A'),
         1);
    WordEmphasizeSpan(H - 7, 2);
    WordEmphasizeSpan(W - 1, 1);
    line(fit(QStringLiteral("El trabajador es sindicalizado"), H - 7)
         + (e.type == QLatin1String("S") ? QStringLiteral("SI") : QStringLiteral("NO")) + blanks(5)
         + fit(QStringLiteral("Area Geográfica del salario Mínimo"), H - 1) + e.zone);
    WordEmphasizeSpan(H - 7, 2);
    WordEmphasizeSpan(W - 1, 1);
    line(fit(QStringLiteral("Clave Entidad Federativa en que prestó servicios"), H - 7) + in.entity + blanks(5)
         + QStringLiteral("Si es asimilado a salarios clave correspondiente"));
    WordEmphasizeSpan(H - 7, 2);
    line(centred(QStringLiteral("PROPORCION DEL SUBSIDIO:")), 1);
    line(fit(QStringLiteral("Calculada conforme disposiciones vigentes Ejercicio que declara"), W - 6)
         + QStringLiteral("1.0000"));
    WordEmphasizeSpan(W - 6, 6);
    line(QStringLiteral("Calculada conforme disposiciones vigentes en 1991"));
    line(fit(QStringLiteral("FRACCION I"), W / 3) + fit(QStringLiteral("FRACCION II"), W / 3) + QStringLiteral("APLICADA"));
    line(QStringLiteral("R.F.C. DE(LOS) OTRO(S) PATRON(ES):"), 1);
}

void WriteIsrSection(const CertificateInput &in)
{
    const IsrValues &isr = in.tax->items;
    WriteSectionTitle(2, QStringLiteral("IMPUESTO SOBRE LA RENTA"));
    amountLine1(QStringLiteral("A. Total de Sueldos, Salarios y Conceptos Asimilados (N+O+X+f+j1+k1)"),
                in.tax->taxed + in.tax->exempt);
    amountLine2(QStringLiteral("B. Ingresos Exentos (S+Z+k1)"), in.tax->exempt, false,
                QStringLiteral("H. Monto del Subsidio Acreditable Fracción III"), Currency(), true);
    amountLine2(QStringLiteral("C. Ingresos NO Acumulables (V+d)"), Currency(), true,
                QStringLiteral("I. Monto del Subsidio Acreditable Fracción IV"), Currency(), true);
    amountLine2(QStringLiteral("D. Ingresos Acumulables (A-B-C)"), in.tax->taxed, false,
                QStringLiteral("J. Impuesto sobre ingresos acumulables"), isr[6], false);
    amountLine2(QStringLiteral("E. Impuesto conforme a la Tarifa Anual"), isr[5], false,
                QStringLiteral("K. Impuesto sobre ingresos NO Acumulables"), Currency(), true);
    amountLine2(QStringLiteral("F. Monto del Subsidio Acreditable"), Currency(), false,
                QStringLiteral("L. Impto sobre la renta causado en el Ejer (J+K)"), isr[6], false);
    amountLine2(QStringLiteral("G. Monto del Subsidio NO Acreditable"), Currency(), false,
                QStringLiteral("M. Impto Retenido durante el Ejer (W+e+g+l1+m1)"), isr[2], false);
}

void WritePensionSection()
{
    WriteSectionTitle(3, QStringLiteral("PAGOS POR SEPARACION, JUBILACIONES, PENSIONES O HABERES DE RETIRO"));
    amountLine2(QStringLiteral("N. Monto total del pago en una sola exhibición"), {}, true,
                QStringLiteral("T. Ingresos gravables"), {}, true);
    amountLine2(QStringLiteral("O. Ingresos totales por pago en parcialidades"), {}, true,
                QStringLiteral("U. Ingresos acumulables"), {}, true);
    amountLine1(QStringLiteral("P. Monto diario percibido por jubilaciones, pensiones ó haberes de retiro en parcialidades"),
                {}, true);
    amountLine1(QStringLiteral("Q. Cantidad que se hubiera percibido en el periodo de no haber pago único por jubilaciones, "
                               "pensiones ó"),
                {}, true);
    amountLine1(QStringLiteral("   haberes de retiro en una sola exhibición"), {}, true);
    amountLine2(QStringLiteral("R. Número de días"), {}, true, QStringLiteral("V. Ingresos no acumulables"), {}, true);
    amountLine2(QStringLiteral("S. Ingresos exentos"), {}, true, QStringLiteral("W. Impuesto retenido"), {}, true);
}

void WriteOtherSeparationSection(const CertificateInput &in, bool sep, int years)
{
    const TypeSums &s = *in.sums;
    const Employee &e = *in.employee;
    WriteSectionTitle(4, QStringLiteral("OTROS PAGOS POR SEPARACION"));
    amountLine2(QStringLiteral("X. Monto total pagado"), s[kSeparationSlot][0], !sep,
                QStringLiteral("b. Ingresos acumulables (ult sueldo mens ordin)"), e.dailySalary * 30, !sep);
    amountLine2(QStringLiteral("Y. Número de años de servicio del trabajador"), Currency::fromUnits(years), !sep,
                QStringLiteral("c. Impuesto corresp al ult sueldo mensual ordin"), {}, true);
    amountLine2(QStringLiteral("Z. Ingresos exentos"), s[kSeparationSlot][2], !sep,
                QStringLiteral("d. Ingresos no acumulables"), {}, true);
    amountLine2(QStringLiteral("a. Ingresos gravados"), s[kSeparationSlot][1], !sep, QStringLiteral("e. Impuesto retenido"),
                e.separationIsr, !sep);
}

void WriteAssimilatedSection()
{
    WriteSectionTitle(5, QStringLiteral("INGRESOS ASIMILADOS A SALARIOS"));
    amountLine2(QStringLiteral("f. Ingresos asimilados a salarios"), {}, true,
                QStringLiteral("g. Impuesto retenido durante el ejercicio"), {}, true);
}

void WriteEmployerPaymentsSection(const CertificateInput &in)
{
    static const QStringList rows = QStringLiteral(
        "h.  Sueldos y Salarios, Rayas y Jornales01\\i.  Gratificación Anual02\\j.  Viáticos y Gastos de Viaje00\\"
        "k.  Tiempo Extraordinario03\\l.  Prima Vacacional04\\m.  Prima Dominical05\\"
        "n.  Participación de los Trabajadores de Utilidades06\\o.  Reembolso de Gastos Médicos, Dentales y Hospitalarios00\\"
        "p.  Fondo de Ahorro07\\q.  Caja de Ahorro00\\r.  Vales para Despensa08\\s.  Ayuda para Gastos de Funeral00\\"
        "t.  Contribuciones a cargo del trabajador pagadas por el patrón00\\u.  Premios por Puntualidad09\\"
        "v.  Prima de Seguro de Vida00\\w.  Seguro de Gastos Médicos Mayores00\\x.  Vales para Restaurant00\\"
        "y.  Vales para Gasolina00\\z.  Vales para Ropa00\\a1. Ayuda para Renta10\\b1. Ayuda para Artículos Escolares00\\"
        "c1. Ayuda para ó Dotación de Anteojos00\\d1. Ayuda para Transporte11\\e1. Cuotas Sindicales pagadas por el patrón00\\"
        "f1. Subsidios por Incapacidad12\\g1. Becas para Trabajadores y/o sus Hijos00\\"
        "h1. Pagos Efectuados por otros empleadores13\\i1. Otros Ingresos por salarios15\\")
                                        .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    WriteSectionTitle(6, QStringLiteral("PAGOS DEL PATRON EFECTUADOS A SUS TRABAJADORES"));
    word::Selection &sel = gWordApp->Selection();
    sel.TypeText(blanks(W - 26));
    sel.Font().setUnderline(word::wdUnderlineSingle);
    sel.TypeText(blanks(4) + QStringLiteral("GRAVADO"));
    sel.Font().setUnderline(word::wdUnderlineNone);
    sel.TypeText(blanks(4));
    sel.Font().setUnderline(word::wdUnderlineSingle);
    sel.TypeText(blanks(5) + QStringLiteral("EXENTO"));
    sel.Font().setUnderline(word::wdUnderlineNone);
    sel.TypeParagraph();
    for (const QString &row : rows) {
        const int k = row.right(2).toInt();
        const Currency taxed = k > 0 ? (*in.sums)[k][1] : Currency();
        const Currency exempt = k > 0 ? (*in.sums)[k][2] : Currency();
        line(fit(row.chopped(2), W - 30) + rightIn(AmountText(taxed), 15) + rightIn(AmountText(exempt), 15));
        WordEmphasizeSpan(94, 11);
        WordEmphasizeSpan(109, 11);
    }
}

void WriteWageIsrSection(const CertificateInput &in, bool sep)
{
    const IsrValues &isr = in.tax->items;
    Currency taxed, exempt;
    for (int k = 1; k <= kOtherSlot; ++k) {
        taxed += (*in.sums)[k][1];
        exempt += (*in.sums)[k][2];
    }
    const Currency diff = (isr[6] - isr[2]).rounded(0);
    const Currency balance = in.compensate && diff < Currency() ? -diff : Currency();
    struct Row
    {
        const char *label;
        Currency amount;
        bool blank;
    };
    const Row rows[] = {
        {"j1. Suma del ingreso gravado por sueldos y salarios", taxed, false},
        {"k1. Suma del ingreso exento por sueldos y salarios", exempt, false},
        {"l1. Impuesto retenido durante el ejercicio", isr[2] - (sep ? in.employee->separationIsr : Currency()), false},
        {"m1. Impuesto retenido por otros patrones durante el ejercicio", Currency(), false},
        {"n1. Saldo a favor determinado en el ejercicio que el patrón compensará durante el sig Ejer", balance, false},
        {"o1. Saldo a favor del ejercicio anterior no compensado durante el ejercicio que ampara la constancia", {}, true},
        {"p1. Suma de las cantidades que por concepto de subsidio al empleo le correspondió al trabajador", isr[3], false},
        {"q1. Subsidio al Empleo entregado en efectivo al trabajador", isr[4], false},
        {"r1. Monto total de ingresos por prestaciones de previsión social", {}, true},
        {"s1. Suma de ingresos exentos por concepto de prestaciones de previsión social", {}, true}};
    WriteSectionTitle(7, QStringLiteral("IMPUESTO SOBRE LA RENTA POR SUELDOS Y SALARIOS"));
    for (const Row &r : rows) {
        line(fit(QString::fromUtf8(r.label), W - 15) + blanks(4) + (r.blank ? blanks(11) : rightIn(AmountText(r.amount), 11)));
        WordEmphasizeSpan(W - 11, 11);
    }
}

QString signatureCell(const QString &text) { return (blanks((40 - int(text.size())) / 2) + text).leftJustified(40); }

void WriteRetainerSection(const CertificateInput &in)
{
    const Employer &em = *in.employer;
    WriteSectionTitle(0, QStringLiteral("DATOS DEL RETENEDOR"));
    line(fit(QStringLiteral("Registro Federal Contribuyentes"), 35) + fit(em.rfc, 25)
         + fit(QStringLiteral("Clave Unica de Registro Poblacional"), 40) + fit(em.curp, 20));
    WordEmphasizeSpan(35, int(std::min<qsizetype>(em.rfc.size(), 25)));
    const QString company = (fit(QStringLiteral("Apellido y Nombre ó Razón Social"), 35)
                             + fit(in.companyName.trimmed(), 85))
                                .trimmed();
    line(company);
    WordEmphasizeSpan(35, std::max(0, int(company.size()) - 35));
    line(fit(QStringLiteral("REPRESENTANTE LEGAL"), 35) + fit(em.legalName, 85), 1);
    WordEmphasizeSpan(35, int(std::min<qsizetype>(em.legalName.size(), 85)));
    line(fit(QStringLiteral("Registro Federal Contribuyentes"), 35) + fit(em.legalRfc, 25)
             + fit(QStringLiteral("Clave Unica de Registro Poblacional"), 40) + fit(em.legalCurp, 19) + QLatin1Char('_'),
         0, true);
    WordEmphasizeSpan(35, int(std::min<qsizetype>(em.legalRfc.size(), 25)));
    WordEmphasizeSpan(100, int(std::min<qsizetype>(em.legalCurp.size(), 19)));
    if (in.legend) {
        QString text = QStringLiteral(
                           "Se declara bajo protesta de decir verdad, que los datos asentados en la presente constancia, "
                           "fueron manifestados en la Declaración Informativa (múltiple) del ejercicio, presentada ante el "
                           "SAT con fecha ")
                       + in.presented.toString(QStringLiteral("dd/MM/yyyy"))
                       + QStringLiteral(" y a la que le correspondió el número de folio ó de operación ")
                       + in.folio.trimmed() + QLatin1Char('.');
        if (!in.year.calc)
            text += QStringLiteral(" Así mismo, NO se realizó el cálculo anual en los términos que establece la ley de ISR.");
        line(text);
    }
    const QString rule(30, QLatin1Char('_'));
    line(signatureCell(rule) + signatureCell(rule) + signatureCell(rule), 10);
    line(signatureCell(QStringLiteral("FIRMA DEL RETENEDOR O")) + signatureCell(QStringLiteral("SELLO (EN CASO DE TENERLO)"))
         + signatureCell(QStringLiteral("FIRMA DE RECIBIDO POR")));
    line(signatureCell(QStringLiteral("REPRESENTANTE LEGAL")) + signatureCell(QString())
         + signatureCell(QStringLiteral("EL CONTRIBUYENTE")));
}

} // namespace

Employer LoadEmployerData()
{
    Employer em;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT rfc,homoclave,fechaconstitucion as Fec,nombrerepresentante as NomRepLeg,"
                       "appaternorepresentante as RfcRepLeg,apmaternorepresentante as CurpRepLeg FROM dbo.nom10000"));
    if (rs.Eof())
        return em;
    auto text = [&rs](const char *name) {
        const sql::Field f = rs.Fields(QString::fromLatin1(name));
        return f.isNull() ? QString() : f.text();
    };
    em.rfc = (text("rfc") + QLatin1Char('-') + yymmdd(DateOrRef(rs.Fields(QStringLiteral("Fec")))) + QLatin1Char('-')
              + text("homoclave"))
                 .trimmed()
                 .toUpper();
    em.legalName = text("NomRepLeg");
    em.legalRfc = text("RfcRepLeg");
    em.legalCurp = text("CurpRepLeg");
    return em;
}

QString AmountText(Currency amount)
{
    // Half away from zero, as the mask rounds.
    // Wide, so that the ends of money's range neither negate nor add past 64 bits.
    const __int128 t = amount.tenThousandths();
    const qint64 units = qint64(t >= 0 ? (t + 5000) / 10000 : -((-t + 5000) / 10000));
    QString digits = QString::number(units < 0 ? -units : units);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

void WriteEmployeeCertificate(const CertificateInput &in, bool &first)
{
    const Employee &e = *in.employee;
    const TypeSums &s = *in.sums;
    bool sep = false;
    for (int j = 0; j < 3; ++j)
        sep = sep || s[kSeparationSlot][j].rounded(2) != Currency();
    const int years = sep ? YearsOfService(e, in.year.end) : 0;
    const QString rfc = (e.rfc + QLatin1Char('-') + yymmdd(e.born) + QLatin1Char('-') + e.homoclave).trimmed().toUpper();
    if (!first)
        gWordApp->Selection().InsertBreak(word::wdPageBreak);
    first = false;
    WriteCertificateHeader(1, rfc);
    WriteEmployeeSection(in, rfc);
    WriteIsrSection(in);
    WritePensionSection();
    WriteOtherSeparationSection(in, sep, years);
    WriteAssimilatedSection();
    gWordApp->Selection().InsertBreak(word::wdPageBreak);
    WriteCertificateHeader(2, rfc);
    WriteEmployerPaymentsSection(in);
    WriteWageIsrSection(in, sep);
    WriteRetainerSection(in);
}

} // namespace dim
