#include "ContractTags.h"

#include "AmountInWords.h"
#include "DateText.h"

#include <QLocale>

const std::array<ContractTag, kContractTagCount> &ContractTags()
{
    static const std::array<ContractTag, kContractTagCount> tags = {{
        {"nombre", "Nombre Completo Empleado"},
        {"rfc", "RFC Empleado"},
        {"curp", "CURP Empleado"},
        {"nss", "Numero Seguro Social Empleado"},
        {"sexo", "Sexo Empleado"},
        {"edad", "Edad Empleado"},
        {"estadocivil", "Estado Civil Empleado"},
        {"lugarnacimiento", "Lugar Nacimiento Empleado"},
        {"nacionalidad", "Nacionalidad Empleado"},
        {"domicilio", "Domicilio Empleado"},
        {"puesto", "Puesto Empleado"},
        {"sueldodiario", "Sueldo Diario"},
        {"sueldodiarioletra", "Sueldo Diario con Letra"},
        {"cet1", "Campo Extra Texto #1"},
        {"cet2", "Campo Extra Texto #2"},
        {"cet3", "Campo Extra Texto #3"},
        {"cen1", "Campo Extra Numérico #1"},
        {"cen2", "Campo Extra Numérico #2"},
        {"cen3", "Campo Extra Numérico #3"},
        {"cen4", "Campo Extra Numérico #4"},
        {"cen5", "Campo Extra Numérico #5"},
        {"fechainicial", "Fecha Inicial (Alta/Reingreso)"},
        {"diainicial", "Día Inicial (Fecha Firmas)"},
        {"mesinicial", "Mes Inicial (Fecha Firmas)"},
        {"yearinicial", "Año Inicial (Fecha Firmas)"},
        {"fechafinal6m", "Fecha Final (6 Meses)"},
        {"domplanta", "Domicilio Planta"},
        {"mpioplanta", "Municipio Planta"},
        {"nomempmat", "Nombre Empleada Maternidad"},
        {"clabe", "CLABE Empleado"},
        {"ctapagelect", "Cuenta Pago Electrónico Empleado"},
        {"tipper", "Tipo Periodo Empleado"},
        {"regpat", "Registro Patronal Empleado"},
        {"rfccia", "RFC Empresa"},
        {"razsoc", "Razón Social Empresa"},
        {"replegal", "Representatnte Legal Empresa"},
    }};
    return tags;
}

QString ContractTagListText()
{
    QString text;
    for (const ContractTag &t : ContractTags()) {
        const QString marker = QLatin1Char('#') + QLatin1String(t.name) + QLatin1Char('#');
        text += marker.leftJustified(22, QLatin1Char(' '), true) + QString::fromUtf8(t.description)
                + QStringLiteral("\r\n");
    }
    return text;
}

int WholeYearsBetween(const QDate &from, const QDate &to)
{
    int months = (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
    if (from.day() > to.day())
        --months;
    return months >= 0 ? months / 12 : -((-months + 11) / 12);
}

QDate AddMonthsClamped(const QDate &date, int months)
{
    int year = date.year();
    int month = date.month() + months;
    while (month > 12) {
        month -= 12;
        ++year;
    }
    const bool monthEnd = date.addDays(1).month() != date.month();
    const int day = monthEnd ? 31 : date.day();
    return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

namespace {

QString yymmdd(const QDate &d) { return d.toString(QStringLiteral("yyMMdd")); }

QString joinedTrimmed(std::initializer_list<QString> parts)
{
    QStringList out;
    for (const QString &p : parts)
        out << p.trimmed();
    return out.join(QLatin1Char(' ')).trimmed();
}

// A one-letter code looked up in a list of codes; anything else (empty included) has no value.
int codeIndex(const QString &code, QStringView codes)
{
    return code.size() == 1 ? int(codes.indexOf(code.at(0))) : -1;
}

QString longDate(const QDate &d) { return d.isValid() ? FormatDateText(d, true, true, false) : QString(); }

const QStringList &monthNames()
{
    static const QStringList names = QStringLiteral("Enero/Febrero/Marzo/Abril/Mayo/Junio/Julio/Agosto/"
                                                    "Septiembre/Octubre/Noviembre/Diciembre")
                                         .split(QLatin1Char('/'));
    return names;
}

// The payroll's surname columns of the legal representative may hold the RFC and the CURP
// (where the annual return's certificates read them): a person's key is no surname.
bool isPersonKey(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 13 && t.size() != 18)
        return false;
    for (int i = 0; i < 10; ++i)
        if (i < 4 ? !t[i].isLetter() : !t[i].isDigit())
            return false;
    return true;
}

QString surname(const QString &text) { return isPersonKey(text) ? QString() : text; }

} // namespace

QString EmployeeRfc(const ContractEmployee &e)
{
    if (!e.fecNac.isValid())
        return {};
    return e.rfc.trimmed().toUpper().left(4).leftJustified(4) + yymmdd(e.fecNac) + e.homCve.trimmed();
}

QString EmployeeCurp(const ContractEmployee &e)
{
    if (!e.fecNac.isValid())
        return {};
    return e.curpI.trimmed().toUpper().left(4).leftJustified(4) + yymmdd(e.fecNac)
           + e.curpF.trimmed().toUpper().left(8).leftJustified(8);
}

QString CompanyRfc(const ContractCompany &c)
{
    // A legal entity has three letters, a person four: the letters as stored (the column
    // may hold the date after them), never padded.
    QString letters;
    for (const QChar ch : c.rfc.trimmed().toUpper().left(4)) {
        if (!ch.isLetter() && ch != QLatin1Char('&'))
            break;
        letters += ch;
    }
    if (letters.isEmpty() || !c.constitution.isValid())
        return {};
    return letters + yymmdd(c.constitution) + c.homoclave.trimmed();
}

QDate ContractStart(const ContractEmployee &e)
{
    return e.statusEmp.trimmed().toUpper() == QLatin1String("A") ? e.fecA : e.fecR;
}

std::array<QString, kContractTagCount> ContractTagValues(const ContractEmployee &e, const ContractCompany &c)
{
    std::array<QString, kContractTagCount> v;
    const QString sexo = e.sexo.trimmed().toUpper();
    const QString ending = sexo == QLatin1String("F") ? QStringLiteral("A") : QStringLiteral("O");
    const QDate start = ContractStart(e);
    const QString state = e.dscEdoEmp.trimmed().isEmpty() ? e.edoEmp.trimmed() : e.dscEdoEmp.trimmed();

    v[0] = joinedTrimmed({e.nombre, e.apePat, e.apeMat});
    v[1] = EmployeeRfc(e);
    v[2] = EmployeeCurp(e);
    v[3] = e.nss.trimmed();
    // The sex and the marital status are never guessed: a code that is not one of the list has no value.
    switch (codeIndex(sexo, u"MF")) {
    case 0: v[4] = QStringLiteral("MASCULINO"); break;
    case 1: v[4] = QStringLiteral("FEMENINO"); break;
    default: break;
    }
    if (e.fecNac.isValid() && start.isValid())
        v[5] = QString::number(WholeYearsBetween(e.fecNac, start));
    static const char *const marital[] = {"UNION LIBRE", "CASAD", "SOLTER", "VIUD", "DIVORCIAD"};
    const int m = codeIndex(e.edoCivil.trimmed().toUpper(), u"UCSVD");
    if (m == 0)
        v[6] = QLatin1String(marital[0]);
    else if (m > 0)
        v[6] = QLatin1String(marital[m]) + ending;
    v[7] = e.lugNac;
    // The state of birth: characters 12 and 13 of the CURP, the 2nd and 3rd of its last part.
    const QString birthState = e.curpF.trimmed().toUpper().mid(1, 2);
    static const QString states = QStringLiteral(
        "AS/BC/BS/CC/CL/CM/CS/CH/DF/DG/GT/GR/HG/JC/MC/MN/MS/NT/NL/OC/PL/QT/QR/SP/SL/SR/TC/TS/TL/VZ/YN/ZS/");
    if (birthState.size() == 2 && states.contains(birthState + QLatin1Char('/')))
        v[8] = QStringLiteral("MEXICAN") + ending;
    else if (birthState == QLatin1String("NE"))
        v[8] = QStringLiteral("EXTRANJERO");
    v[9] = e.dirEmp.trimmed() + QLatin1Char(' ') + e.pobEmp.trimmed() + QLatin1Char(' ') + state;
    if (!e.cpEmp.trimmed().isEmpty())
        v[9] += QStringLiteral(" CP ") + e.cpEmp.trimmed();
    v[10] = e.dscPuesto;
    const Currency salary = e.sDia.rounded(2);
    v[11] = QLatin1Char('$') + QLocale(QLocale::English).toString(salary.toDouble(), 'f', 2);
    const QString words = AmountInWords(salary);
    v[12] = QLatin1Char('(') + words.mid(2).chopped(2) + QLatin1Char(')');
    for (int k = 0; k < 3; ++k)
        v[13 + k] = e.cet[k].trimmed();
    for (int k = 0; k < 5; ++k)
        v[16 + k] = e.cenTxt[k].trimmed().isEmpty() ? QString::number(e.cen[k]) : e.cenTxt[k].trimmed();
    if (start.isValid()) {
        v[21] = longDate(start);
        v[22] = start.toString(QStringLiteral("dd"));
        v[23] = monthNames().value(start.month() - 1);
        v[24] = start.toString(QStringLiteral("yyyy"));
        v[25] = longDate(AddMonthsClamped(start, 6));
    }
    v[26] = c.plantAddress;
    v[27] = c.plantLocality;
    v[28] = e.exped;
    v[29] = e.clabe.trimmed();
    v[30] = e.ctaPagElect.trimmed();
    v[31] = e.nomTipPer.trimmed();
    v[32] = e.regPat.trimmed();
    v[33] = CompanyRfc(c);
    v[34] = c.name;
    v[35] = joinedTrimmed({c.repNombre, surname(c.repApPaterno), surname(c.repApMaterno)});
    return v;
}
