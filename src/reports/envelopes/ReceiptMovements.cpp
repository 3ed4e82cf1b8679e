#include "ReceiptMovements.h"

#include "Globals.h"
#include "SqlText.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace {

QString ConceptKey(qint64 number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

QString ReceiptFilter(qint32 employeeId, qint32 periodId)
{
    return QStringLiteral(" WHERE (idempleado=%1) AND (idperiodo=%2)").arg(employeeId).arg(periodId);
}

QString PlainAmount(Currency amount)
{
    QString t = amount.toString(4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t == QLatin1String("-0") || t.isEmpty() ? QStringLiteral("0") : t;
}

bool IsInstallment(const sql::Recordset &rs, bool trimDescription)
{
    QString description = rs.Fields(QStringLiteral("DscMP")).text();
    if (trimDescription)
        description = description.trimmed();
    return rs.Fields(QStringLiteral("TipoMP")).text().toUpper() == QLatin1String("I") &&
           rs.Fields(QStringLiteral("TotNumPagsMP")).toDouble() < 9999 &&
           rs.Fields(QStringLiteral("ImpteTotMP")).toCurrency() < Currency::fromUnits(9999999) &&
           !description.startsWith(QLatin1Char('_'));
}

// The marker a movement row gives its own line, empty when it is no installment. The tables'
// road trims the description first, the stamped receipt's road does not (as the payroll's
// own query tests it).
QString MarkerOf(const sql::Recordset &rs, bool trimDescription)
{
    if (!IsInstallment(rs, trimDescription))
        return QString();
    return InstallmentMarker(rs.Fields(QStringLiteral("NumPagoMP")).toInt(), rs.Fields(QStringLiteral("TotNumPagsMP")).toInt(),
                             rs.Fields(QStringLiteral("ImpteTotMP")).toCurrency() -
                                 rs.Fields(QStringLiteral("ImpteAcuMP")).toCurrency());
}

} // namespace

const QString kReceiptLineOrder = QStringLiteral("numeroconcepto,tipoconcepto,idcm,IdMovPerm,IdMov");

QString InstallmentMarker(qint64 applied, qint64 agreed, Currency balance)
{
    return QStringLiteral("|%1/%2|").arg(applied).arg(agreed) + PlainAmount(balance);
}

namespace {

const QString kReceiptMovementColumns = QStringLiteral("tipoconcepto,numeroconcepto,DscConcepto,especie,CveAgrSAT,ImpteT,Impte1,Impte2,TipoMP,"
                                                "TotNumPagsMP,NumPagoMP,ImpteTotMP,ImpteAcuMP,DscMP");
const QString kInKindColumns = QStringLiteral("tipoconcepto,numeroconcepto,DscConcepto,ImpteT,CveAgrSAT");
const QString kInKindFilter = QStringLiteral(" AND (tipoconcepto IN ('P','D')) AND (especie=1)");
// Every deduction movement, installment or not: each takes the receipt line it pays, so that
// another movement of the number never lends that line its marker.
const QString kInstallmentColumns = QStringLiteral("numeroconcepto,ImpteT,TotNumPagsMP,NumPagoMP,ImpteTotMP,ImpteAcuMP,TipoMP,DscMP");
const QString kInstallmentFilter = QStringLiteral(" AND (tipoconcepto='D')");

// One movement row (the columns named) into the receipt's lines or its net.
void AddReceiptMovement(const sql::Recordset &rs, ReceiptConceptArrays &concepts, Currency &net)
{
    const QString type = rs.Fields(QStringLiteral("tipoconcepto")).text().trimmed().toUpper();
    const QString key = ConceptKey(rs.Fields(QStringLiteral("numeroconcepto")).toInt());
    const QString description = rs.Fields(QStringLiteral("DscConcepto")).text();
    const QString inKind = rs.Fields(QStringLiteral("especie")).toBool() ? QStringLiteral("*") : QString();
    const QString satKey = rs.Fields(QStringLiteral("CveAgrSAT")).text();
    if (type == QLatin1String("N")) {
        net = rs.Fields(QStringLiteral("ImpteT")).toCurrency();
    } else if (type == QLatin1String("P")) {
        concepts.perceptions.push_back({key, description, inKind, satKey, rs.Fields(QStringLiteral("Impte1")).toCurrency(),
                                        rs.Fields(QStringLiteral("Impte2")).toCurrency(),
                                        rs.Fields(QStringLiteral("ImpteT")).toCurrency()});
    } else if (type == QLatin1String("D")) {
        concepts.deductions.push_back(
            {key, description + MarkerOf(rs, true), inKind, satKey, rs.Fields(QStringLiteral("ImpteT")).toCurrency()});
    }
}

} // namespace

// What a receipt's in-kind rows say: the concept numbers paid in kind, and its in-kind
// deductions without a grouping key.
struct ReceiptInKind
{
    QSet<qint64> perceptions, deductions;
    std::vector<DeductionLine> withoutKey;

    // One row, its columns from `first` on: tipoconcepto, numeroconcepto, DscConcepto, ImpteT, CveAgrSAT.
    void add(const sql::Recordset &rs, int first)
    {
        const bool deduction = rs.Fields(first).text().trimmed().toUpper() == QLatin1String("D");
        const qint64 number = rs.Fields(first + 1).toInt();
        (deduction ? deductions : perceptions).insert(number);
        if (deduction && rs.Fields(first + 4).text().trimmed().isEmpty())
            withoutKey.push_back({ConceptKey(number), rs.Fields(first + 2).text(), QStringLiteral("*"), QString(),
                                  rs.Fields(first + 3).toCurrency()});
    }
    void apply(ReceiptConceptArrays &concepts) const
    {
        const auto number = [](const QString &key) { return LeadingAmount(key).toString(0).toLongLong(); };
        for (PerceptionLine &line : concepts.perceptions)
            if (perceptions.contains(number(line.key)))
                line.inKind = QStringLiteral("*");
        for (DeductionLine &line : concepts.deductions)
            if (deductions.contains(number(line.key)))
                line.inKind = QStringLiteral("*");
        concepts.deductions.insert(concepts.deductions.end(), withoutKey.begin(), withoutKey.end());
    }
};

// A stamped receipt's deduction movements in line order, each with its installment marker (or
// none), given to the receipt's deduction lines: each line takes a movement of its concept
// number and amount, each movement one line, so two loans of one concept keep their own
// marker. A line whose amount no movement of its number has left (the receipt rounded it,
// or the payroll changed it after the stamp) then takes the next one of its number left over.
// Where the number has as many lines as movements and several fit, a line takes the one at its
// own place among its number's movements: the payroll may have changed one loan after the stamp
// to the other's amount, and the first of them would then be the other loan's. Where the counts
// differ (a line whose movement is gone, a movement the receipt does not hold) places shift, and
// a line takes the first that fits.
struct ReceiptInstallments
{
    struct Deduction
    {
        qint64 number;
        Currency amount;
        QString marker;
    };
    std::vector<Deduction> movements;

    // One row, numeroconcepto at `first`, the other columns by name.
    void add(const sql::Recordset &rs, int first)
    {
        movements.push_back({rs.Fields(first).toInt(), rs.Fields(QStringLiteral("ImpteT")).toCurrency(), MarkerOf(rs, false)});
    }
    void apply(ReceiptConceptArrays &concepts) const
    {
        std::vector<bool> taken(movements.size(), false);
        std::vector<int> given(concepts.deductions.size(), -1);
        // Each line's and each movement's place among those of its number, and how many each
        // number has.
        std::vector<qint64> numbers;
        std::vector<int> linePlace, movementPlace;
        QHash<qint64, int> lineCount, movementCount;
        for (const DeductionLine &line : concepts.deductions) {
            numbers.push_back(LeadingAmount(line.key).toString(0).toLongLong());
            linePlace.push_back(lineCount[numbers.back()]++);
        }
        for (const Deduction &m : movements)
            movementPlace.push_back(movementCount[m.number]++);
        for (bool byAmount : {true, false}) {
            for (size_t i = 0; i < concepts.deductions.size(); ++i) {
                if (given[i] >= 0)
                    continue;
                const DeductionLine &line = concepts.deductions[i];
                const bool byPlace = lineCount.value(numbers[i]) == movementCount.value(numbers[i]);
                int chosen = -1;
                for (size_t m = 0; m < movements.size(); ++m) {
                    if (taken[m] || movements[m].number != numbers[i] ||
                        (byAmount && movements[m].amount.rounded(2) != line.amount.rounded(2)))
                        continue;
                    const bool atItsPlace = movementPlace[m] == linePlace[i];
                    if (chosen < 0 || atItsPlace)
                        chosen = int(m);
                    if (!byPlace || atItsPlace)
                        break;
                }
                if (chosen >= 0) {
                    taken[size_t(chosen)] = true;
                    given[i] = chosen;
                }
            }
        }
        for (size_t i = 0; i < concepts.deductions.size(); ++i)
            if (given[i] >= 0)
                concepts.deductions[i].description += movements[size_t(given[i])].marker;
    }
};

struct ReceiptMovementLines
{
    ReceiptConceptArrays concepts;
    Currency net;
};

Currency ReadOblig108(qint32 employeeId, qint32 periodId)
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(SUM(ImpteT),0) FROM #Temp_Oblig108") +
                                           ReceiptFilter(employeeId, periodId));
    return rs.Eof() ? Currency() : rs.Fields(0).toCurrency();
}

// ---------------------------------------------------------------- many receipts a statement

namespace {

// Receipts a statement: short IN lists, and a few hundred receipts' rows in memory at once.
constexpr int kMovementReceiptsPerRead = 250;

quint64 PairOf(qint32 employeeId, qint32 periodId) { return (quint64(quint32(employeeId)) << 32) | quint32(periodId); }

} // namespace

template<typename T> struct ReceiptMovementReads::Chunk
{
    QHash<quint64, T> loaded;   // of the receipts asked last
};

ReceiptMovementReads::ReceiptMovementReads(std::vector<Receipt> receipts) : m_receipts(std::move(receipts))
{
    for (size_t i = 0; i < m_receipts.size(); ++i)
        m_position.try_emplace(PairOf(m_receipts[i].employeeId, m_receipts[i].periodId), i);
}

ReceiptMovementReads::~ReceiptMovementReads() = default;

template<typename T, typename Add>
const T &ReceiptMovementReads::read(std::unique_ptr<Chunk<T>> &chunk, qint32 employeeId, qint32 periodId, bool tableRoad,
                                    const QString &columns, const QString &filter, const QString &order, Add add)
{
    const quint64 pair = PairOf(employeeId, periodId);
    if (chunk) {
        const auto found = chunk->loaded.constFind(pair);
        if (found != chunk->loaded.constEnd())
            return *found;
    }
    // This receipt and the ones the run takes next on the same road; once a receipt had to
    // leave its XML for the tables, the next ones may too.
    if (!chunk)
        chunk = std::make_unique<Chunk<T>>();
    chunk->loaded.clear();
    chunk->loaded.insert(pair, T());
    QList<qint32> employees{employeeId}, periods{periodId};
    QSet<qint32> employeeSet{employeeId}, periodSet{periodId};
    const auto at = m_position.find(pair);
    for (size_t i = at == m_position.end() ? m_receipts.size() : at->second + 1;
         i < m_receipts.size() && chunk->loaded.size() < kMovementReceiptsPerRead; ++i) {
        const Receipt &r = m_receipts[i];
        if (tableRoad ? !(r.tableRoad || m_xmlLeft) : r.tableRoad)
            continue;
        chunk->loaded.insert(PairOf(r.employeeId, r.periodId), T());
        if (!employeeSet.contains(r.employeeId)) {
            employeeSet.insert(r.employeeId);
            employees << r.employeeId;
        }
        if (!periodSet.contains(r.periodId)) {
            periodSet.insert(r.periodId);
            periods << r.periodId;
        }
    }
    const auto list = [](const QList<qint32> &ids) {
        QString t;
        for (qint32 id : ids)
            t += (t.isEmpty() ? QString() : QStringLiteral(",")) + sql::number(qint64(id));
        return t;
    };
    // By receipt, then in each receipt's own order.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,idperiodo,") + columns +
                                           QStringLiteral(" FROM #Temp_Movs WHERE (idempleado IN (") + list(employees) +
                                           QStringLiteral(")) AND (idperiodo IN (") + list(periods) + QStringLiteral("))") + filter +
                                           QStringLiteral(" ORDER BY idempleado,idperiodo,") + order);
    for (; !rs.Eof(); rs.MoveNext()) {
        const auto found = chunk->loaded.find(PairOf(qint32(rs.Fields(0).toInt()), qint32(rs.Fields(1).toInt())));
        if (found != chunk->loaded.end())
            add(rs, *found);
    }
    return chunk->loaded[pair];
}

void ReceiptMovementReads::movements(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts, Currency &net)
{
    const auto at = m_position.find(PairOf(employeeId, periodId));
    if (at != m_position.end() && !m_receipts[at->second].tableRoad)
        m_xmlLeft = true;
    const ReceiptMovementLines &lines =
        read(m_movements, employeeId, periodId, true, kReceiptMovementColumns, QString(), kReceiptLineOrder,
             [](const sql::Recordset &rs, ReceiptMovementLines &l) { AddReceiptMovement(rs, l.concepts, l.net); });
    concepts.perceptions.insert(concepts.perceptions.end(), lines.concepts.perceptions.begin(), lines.concepts.perceptions.end());
    concepts.deductions.insert(concepts.deductions.end(), lines.concepts.deductions.begin(), lines.concepts.deductions.end());
    net = lines.net;
}

void ReceiptMovementReads::inKindLines(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts)
{
    read(m_inKind, employeeId, periodId, false, kInKindColumns, kInKindFilter, kReceiptLineOrder,
         [](const sql::Recordset &rs, ReceiptInKind &l) { l.add(rs, 2); })
        .apply(concepts);
}

void ReceiptMovementReads::installments(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts)
{
    read(m_installments, employeeId, periodId, false, kInstallmentColumns, kInstallmentFilter, kReceiptLineOrder,
         [](const sql::Recordset &rs, ReceiptInstallments &l) { l.add(rs, 2); })
        .apply(concepts);
}

// A receipt read alone: the same reads with the receipt as the run's only one.
Currency PrintedNet(const ReceiptConceptArrays &concepts)
{
    const QString inKind = QStringLiteral("*");
    Currency net;
    for (const PerceptionLine &p : concepts.perceptions)
        if (p.inKind != inKind)
            net += p.total;
    for (const DeductionLine &d : concepts.deductions)
        if (d.inKind != inKind)
            net -= d.amount;
    return net;
}

void LoadReceiptMovements(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts, Currency &net)
{
    ReceiptMovementReads({{employeeId, periodId, true}}).movements(employeeId, periodId, concepts, net);
}

void LoadInKindLines(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts)
{
    ReceiptMovementReads({{employeeId, periodId, false}}).inKindLines(employeeId, periodId, concepts);
}

void LoadInstallments(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts)
{
    ReceiptMovementReads({{employeeId, periodId, false}}).installments(employeeId, periodId, concepts);
}
