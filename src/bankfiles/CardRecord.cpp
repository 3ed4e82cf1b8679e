#include "CardRecord.h"

#include "Connection.h"
#include "DateText.h"
#include "Globals.h"
#include "OutputFolder.h"
#include "TextFile.h"
#include "TransferFiles.h"

#include <charconv>
#include <string>

namespace cardreg {

namespace {

const QString kDefaultsFile = QStringLiteral("Defs_509.Key");
constexpr int kDefaultWidths[12] = {0, 2, 2, 2, 3, 2, 3, 3, 10, 10, 8, 5};
constexpr int kFolderColumn = 50;   // the folder starts at character 51

struct FieldSpec
{
    const char *name;
    int width;
};
// What each field holds, in the clerk's words, for the refusals.
const char *const kFieldMeaning[kDetailFields + 1] = {
    "",                    "tipo de registro",   "código de empleado",   "nombre",            "apellido paterno",
    "apellido materno",    "departamento",       "ocupación",            "nombre corto",      "tipo de vía",
    "calle",               "número exterior",    "tipo de vivienda",     "entrada",           "piso",
    "departamento del domicilio", "colonia",     "municipio",            "estado",            "código postal",
    "teléfono",            "sexo",               "fecha de nacimiento",  "nacionalidad",      "estado civil",
    "régimen matrimonial", "escolaridad",        "profesión",            "tipo de empleado",  "RFC",
    "CURP",                "región",             "tipo de tarjeta",      "tarjeta",           "producto",
    "banco",               "tipo de cuenta",     "cuenta",               "centro de registro", "acuerdo",
    "sueldo",              "tarjeta anterior",   "resultado"};
constexpr FieldSpec kFields[kDetailFields + 1] = {
    {"", 0},          {"TIPO", 1},      {"EMPLEADO", 10}, {"NOMBRE", 20},   {"PATERNO", 20},  {"MATERNO", 20},
    {"DEPE", 5},      {"CNO", 2},       {"SHORT NAME", 19}, {"VIA", 2},     {"CALLE", 24},    {"NUM", 7},
    {"VIV", 2},       {"ENTRA", 2},     {"PISO", 2},      {"DEPTO", 4},     {"COLONIA", 40},  {"DELEGA", 3},
    {"EDO", 2},       {"CP", 5},        {"TEL CASA", 12}, {"SEX", 1},       {"NACI", 8},      {"NACION", 3},
    {"EDO CIV", 1},   {"REG MAT", 1},   {"ESCOL", 3},     {"PROF", 3},      {"TIP EMP", 2},   {"RFC", 13},
    {"CURP", 18},     {"REG", 2},       {"TIP TAR", 1},   {"TARJE NEW", 16}, {"PROD", 4},     {"BANCO", 3},
    {"TIPO CTA", 2},  {"CUENTA", 18},   {"CR", 4},        {"ACUERDO", 1},   {"SUELDO", 15},   {"TARJE OLD", 16},
    {"RESULTADO", 10}};

bool onlyDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString cardCleaned(QString text)
{
    ReplaceSpecialChars(text);
    return text;
}

// Cleaning of the detail line: the default set, then commas to blanks.
QString lineCleaned(QString text)
{
    ReplaceSpecialChars(text);
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    return text;
}

} // namespace

int DefaultWidth(int index) { return index >= 1 && index <= 11 ? kDefaultWidths[index] : 0; }

QString DefaultsLine(const RegDefaults &d)
{
    QString line;
    for (int i = 1; i <= 11; ++i)
        line += TextField(d[i], kDefaultWidths[i]);
    return line + d[12];
}

RegDefaults ParseDefaultsLine(const QString &line, const QString &startFolder)
{
    RegDefaults d;
    for (int i = 1; i <= 12; ++i)
        d[i] = QStringLiteral("0");
    d[2] = QString();
    d[12] = startFolder;
    if (line.isEmpty())
        return d;
    int position = 0;
    for (int i = 1; i <= 11; ++i) {
        const int width = kDefaultWidths[i];
        const QString field = line.mid(position, width);
        d[i] = i == 2 ? field.trimmed() : fixedwidth::FittedNumberField(field, width);
        position += width;
    }
    d[12] = line.mid(kFolderColumn).trimmed();
    return d;
}

RegDefaults LoadDefaults(QStringList *refused)
{
    const QString path = AppFile(kDefaultsFile);
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 1);
    if (refused)
        *refused = read.refused;
    // Only read: the file is written by a run that found employees. Rewriting it here changed
    // its spacing on every opening and, on a full disk, left the next run stopped at it.
    return ParseDefaultsLine(read.ok && !read.lines.isEmpty() ? read.lines.first() : QString(), files::defaultOutputFolder(gAppPath));
}

bool SaveDefaults(const RegDefaults &d, QString *error)
{
    return transfers::WriteSettingsLines(AppFile(kDefaultsFile), {DefaultsLine(d)}, error);
}

QString DefaultsFileName() { return kDefaultsFile; }

QString RegistrationFileName(const QString &identifier, const QString &consecutive)
{
    return QStringLiteral("NI") + NumberField(identifier, 5) + NumberField(consecutive, 2) + QStringLiteral(".ALT");
}

AddressParts SplitAddress(const QString &address)
{
    AddressParts p;
    QString s = address;
    static const QStringList streetTypes = {QStringLiteral("C. "),      QStringLiteral("C "),
                                            QStringLiteral("AV. "),     QStringLiteral("AV "),
                                            QStringLiteral("CALLE "),   QStringLiteral("AVENIDA "),
                                            QStringLiteral("BLVD. "),   QStringLiteral("BLVD "),
                                            QStringLiteral("BOULEVARD ")};
    for (const QString &t : streetTypes)
        if (s.startsWith(t)) {
            s.remove(0, t.size());
            break;
        }

    static const QStringList markers = {QStringLiteral(" # "), QStringLiteral(" #"),   QStringLiteral(" NO "),
                                        QStringLiteral(" NO. "), QStringLiteral(" NO."), QStringLiteral(" S/N")};
    qsizetype start = -1;   // where the number starts, 0-based
    for (const QString &m : markers) {
        const qsizetype at = s.indexOf(m);
        if (at > 0) {
            p.street = s.left(at).trimmed();
            s = s.mid(at + m.size()).trimmed();
            start = 0;
            break;
        }
    }
    if (start < 0) {
        // Digits before the first blank belong to the street's name ("5 DE MAYO 120").
        const qsizetype blank = s.indexOf(QLatin1Char(' '));
        const qsizetype from = blank < 0 ? s.size() : blank + 1;
        start = from;
        for (qsizetype i = from; i < s.size(); ++i)
            if (s[i].isDigit() && s[i].unicode() < 128) {
                start = i;
                break;
            }
        p.street = s.left(start);
    }
    QString digits;
    for (qsizetype i = start; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            continue;
        }
        p.neighbourhood = s.mid(i).trimmed();
        break;
    }
    while (digits.size() > 1 && digits[0] == QLatin1Char('0'))
        digits.remove(0, 1);
    p.number = digits.isEmpty() ? QStringLiteral("0") : digits;

    if (!p.neighbourhood.isEmpty()) {
        QString n = QLatin1Char(' ') + p.neighbourhood;
        static const QStringList marks = {QStringLiteral(" COL "), QStringLiteral(" COL. "), QStringLiteral(" COLONIA ")};
        for (const QString &m : marks) {
            const qsizetype at = n.indexOf(m);
            if (at >= 0) {
                n.replace(at, m.size(), QStringLiteral(" "));
                break;
            }
        }
        p.neighbourhood = n.trimmed();
    }
    p.street = p.street.trimmed();
    return p;
}

EmployeeRow ReadEmployeeRow(const sql::Recordset &rs)
{
    sql::FieldReader fields(rs);
    return ReadEmployeeRow(fields);
}

EmployeeRow ReadEmployeeRow(sql::FieldReader &field)
{
    auto upper = [&field](const char *column) {
        const sql::Field f = field(column);
        return f.isNull() ? QString() : f.text().trimmed().toUpper();
    };
    EmployeeRow e;
    e.code = upper("codigoempleado");
    e.firstNames = cardCleaned(upper("nombre"));
    e.paterno = cardCleaned(upper("apellidopaterno"));
    e.materno = cardCleaned(upper("apellidomaterno"));
    e.address = cardCleaned(upper("direccion"));
    e.town = cardCleaned(upper("poblacion"));
    e.stateName = cardCleaned(upper("DscEstado"));
    e.postalCode = field("CodPos").text().trimmed();
    const sql::Field account = field("cuentapagoelectronico");
    e.account = account.isNull() ? QString() : account.text().trimmed();
    e.phone = upper("telefono");
    e.sex = upper("sexo");
    const sql::Field birth = field("fechanacimiento");
    e.birth = birth.isNull() || !birth.toDate().isValid() ? gRefDate : birth.toDate();
    e.employeeType = upper("tipoempleado");
    e.rfc = upper("rfc");
    e.homoclave = upper("homoclave");
    e.curpi = upper("curpi");
    e.curpf = upper("curpf");
    const sql::Field dept = field("numerodepartamento");
    e.department = dept.isNull() ? 0 : dept.toInt();
    return e;
}

QString FieldName(int i) { return i >= 1 && i <= kDetailFields ? QLatin1String(kFields[i].name) : QString(); }
int FieldWidth(int i) { return i >= 1 && i <= kDetailFields ? kFields[i].width : 0; }

namespace {

// The fields made of the registration defaults, cleaned as the line is: the same for every
// employee of a run, so made once for the defaults last seen.
struct DefaultFields
{
    RegDefaults from;
    QString occupation, streetType, dwelling, municipality, state, nationality, schooling, salary;
};

const DefaultFields &defaultFields(const RegDefaults &d)
{
    static DefaultFields cache;
    static bool made = false;
    if (!made || cache.from.value != d.value) {
        cache.from = d;
        cache.occupation = lineCleaned(NumberField(d[1], 2));
        cache.streetType = lineCleaned(TextField(d[2], 2));
        cache.dwelling = lineCleaned(NumberField(d[3], 2));
        cache.municipality = lineCleaned(NumberField(d[4], 3));
        cache.state = lineCleaned(NumberField(d[5], 2));
        cache.nationality = lineCleaned(NumberField(d[6], 3));
        cache.schooling = lineCleaned(NumberField(d[7], 3));
        cache.salary = lineCleaned(NumberField(d[9], 15));
        made = true;
    }
    return cache;
}

// A date of a four-digit year: its "yyyyMMdd" as QDate::toString writes it, by hand (toString
// goes through the locale's date formatting, twice for every employee).
bool plainYear(const QDate &date) { return date.isValid() && date.year() >= 1000 && date.year() <= 9999; }

QString dateDigits(const QDate &date)
{
    QString out(8, Qt::Uninitialized);
    QChar *o = out.data();
    auto two = [&o](int v) {
        *o++ = QLatin1Char(char('0' + v / 10));
        *o++ = QLatin1Char(char('0' + v % 10));
    };
    two(date.year() / 100);
    two(date.year() % 100);
    two(date.month());
    two(date.day());
    return out;
}

} // namespace

DetailRecord BuildDetail(const EmployeeRow &e, const RegDefaults &d)
{
    DetailRecord r;
    const qsizetype blank = e.firstNames.indexOf(QLatin1Char(' '));
    r.shortName = (blank < 0 ? e.firstNames : e.firstNames.left(blank)).trimmed() + QLatin1Char(' ') + e.paterno;
    r.cleanAddress = e.address;
    ReplaceSpecialChars(r.cleanAddress, QStringLiteral(","), QStringLiteral(" "));
    r.address = SplitAddress(r.cleanAddress);

    // A phone that does not read as a number takes the default; one that is more
    // than a plain number cannot be told apart from garbage and is refused below.
    const bool ownPhone = NumericValue(e.phone) != 0;
    const QString phone = ownPhone ? e.phone : d[8];
    const bool plainBirth = plainYear(e.birth);
    const QString birthLong = plainBirth ? dateDigits(e.birth) : e.birth.toString(QStringLiteral("yyyyMMdd"));
    const QString birthShort = plainBirth ? birthLong.mid(2) : e.birth.toString(QStringLiteral("yyMMdd"));
    // A card typed in groups ("4189 1430 1212 3434") is the same card.
    const QString cardDigits = transfers::AccountDigits(e.account);
    const QString account = (QString(16, QLatin1Char('0')) + cardDigits).right(16);

    // The fixed texts hold only letters, digits and blanks, which the cleaning keeps.
    static const QString kD = QStringLiteral("D"), kTwo = QStringLiteral("  "), kFour = QStringLiteral("    "),
                         kS = QStringLiteral("S"), kOne = QStringLiteral(" "), kZeros3 = QStringLiteral("000"),
                         k01 = QStringLiteral("01"), k3 = QStringLiteral("3"), k0705 = QStringLiteral("0705"),
                         k072 = QStringLiteral("072"), kBlanks18(18, QLatin1Char(' ')), k0806 = QStringLiteral("0806"),
                         kZeros16(16, QLatin1Char('0')), kBlanks10(10, QLatin1Char(' ')), kF = QStringLiteral("F"),
                         kM = QStringLiteral("M"), k03 = QStringLiteral("03"), k10 = QStringLiteral("10");
    const DefaultFields &df = defaultFields(d);
    QStringList &f = r.fields;
    f.reserve(kDetailFields);
    f << kD << lineCleaned(NumberField(e.code, 10)) << lineCleaned(TextField(e.firstNames, 20))
      << lineCleaned(TextField(e.paterno, 20)) << lineCleaned(TextField(e.materno, 20))
      << lineCleaned(NumberField(e.department, 5)) << df.occupation << lineCleaned(TextField(r.shortName, 19))
      << df.streetType << lineCleaned(TextField(r.address.street, 24)) << lineCleaned(TextField(r.address.number, 7))
      << df.dwelling << kTwo << kTwo << kFour << lineCleaned(TextField(r.address.neighbourhood, 40))
      << df.municipality << df.state << lineCleaned(NumberField(e.postalCode, 5))
      << lineCleaned(QStringLiteral("D0") + NumberField(phone, 10)) << (e.sex == QLatin1String("F") ? kF : kM)
      << lineCleaned(birthLong) << df.nationality << kS << kOne << df.schooling
      << kZeros3 << (e.employeeType == QLatin1String("S") ? k03 : k10)
      << lineCleaned(TextField(e.rfc, 4) + birthShort + TextField(e.homoclave, 3))
      << lineCleaned(TextField(e.curpi, 4) + birthShort + TextField(e.curpf, 8)) << k01 << k3 << lineCleaned(account)
      << k0705 << k072 << k01 << kBlanks18 << k0806 << kS << df.salary << kZeros16 << kBlanks10;

    auto refuse = [&r](const QString &why, const QString &value) {
        if (r.refusal.isEmpty())
            r.refusal = why + QStringLiteral(" (") + value + QLatin1Char(')');
    };
    auto digitsText = [](const QString &digits) { return QStringLiteral(" de ") + QString::number(digits.size()) + QStringLiteral(" dígitos"); };
    // Values the layout cannot hold would shift every later field or register
    // another card, street number or phone than the employee's.
    if (!e.account.isEmpty() && cardDigits.isEmpty())
        refuse(QStringLiteral("tarjeta con caracteres que no son dígitos"), e.account);
    else if (cardDigits.size() == 18)
        refuse(QStringLiteral("cuenta de 18 dígitos (CLABE), no tarjeta de 16"), e.account);
    else if (cardDigits.size() > 16)
        refuse(QStringLiteral("tarjeta") + digitsText(cardDigits) + QStringLiteral(", el archivo admite 16"), e.account);
    if (r.address.number.size() > 7)
        refuse(QStringLiteral("número exterior") + digitsText(r.address.number) + QStringLiteral(", el archivo admite 7"),
               r.address.number);
    if (ownPhone) {
        QString plain = e.phone;
        plain.remove(QLatin1Char(' '));
        if (!onlyDigits(plain))
            refuse(QStringLiteral("teléfono con caracteres que no son dígitos"), e.phone);
    }
    for (int i = 1; i <= kDetailFields; ++i)
        if (f[i - 1].size() != FieldWidth(i))
            refuse(QString::fromUtf8(kFieldMeaning[i]) + QStringLiteral(" de ") + QString::number(f[i - 1].size())
                       + QStringLiteral(" caracteres, el archivo admite ") + QString::number(FieldWidth(i)),
                   f[i - 1].trimmed());
    const QString lost = transfers::CharsOutsideCp1252(r.line());
    if (!lost.isEmpty())
        refuse(QStringLiteral("carácter que el archivo no admite"), lost);
    return r;
}

QString HeaderLine(const QString &companyName, const RegDefaults &d, const QString &consecutive, int records)
{
    return QStringLiteral("HNE") + NumberField(d[10], 8) + NumberField(d[11], 5) + TextField(companyName, 40)
           + NumberField(consecutive, 2) + NumberField(records, 6) + QString(283, QLatin1Char(' '));
}

} // namespace cardreg
