#pragma once

// A receipt's concept lines from the run's movement tables (#Temp_Movs, #Temp_Oblig108), for
// receipts whose XML was not read and for what the XML lacks (in-kind deductions without a tax
// grouping key, installments).

#include "ReceiptXml.h"

#include <memory>
#include <unordered_map>
#include <vector>

// A receipt's movements in concept-number order, each in a place of its own: a perception and a
// deduction may share a number, and so may two concepts of one kind or two loans of one concept
// (ordered by their permanent movement, then by the movement's own id).
extern const QString kReceiptLineOrder;

// "|applied/agreed|balance", the balance as a plain number ("1400.5").
QString InstallmentMarker(qint64 applied, qint64 agreed, Currency balance);

// Every printable perception and deduction of the receipt in concept-number order, with
// installment markers; `net` takes the net concept's total.
void LoadReceiptMovements(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts, Currency &net);
// What the XML does not say about payment in kind: its lines whose key, read as a number, is the
// number of a concept of the same kind paid in kind in the receipt are marked "*" (so the
// envelope's totals leave them out, as on the payroll-data road), and the receipt's deductions
// in kind without a tax grouping key are appended marked "*".
void LoadInKindLines(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts);
// Installment markers for the receipt's deduction lines: each line whose key, read as a number,
// is a deduction movement's concept number takes that movement (of its amount where one is left,
// each movement one line), and its marker when the movement is an installment.
void LoadInstallments(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts);
// What the envelope's own totals leave to pay: its perceptions' totals less its deductions, the
// lines paid in kind ("*") left out of both, as the envelope prints them.
Currency PrintedNet(const ReceiptConceptArrays &concepts);
// Obligation concept 108 of one receipt (employee and period): its movements' total.
Currency ReadOblig108(qint32 employeeId, qint32 periodId);

struct ReceiptInKind;
struct ReceiptInstallments;
struct ReceiptMovementLines;

// The same reads for the receipts of a run, a few hundred receipts a statement in the order
// the run writes them (employee and period IN lists), each receipt's rows in its own order.
class ReceiptMovementReads
{
public:
    struct Receipt
    {
        qint32 employeeId = 0, periodId = 0;
        bool tableRoad = false;   // no XML to read: its lines come from the tables
    };
    explicit ReceiptMovementReads(std::vector<Receipt> receipts);
    ~ReceiptMovementReads();

    // As LoadReceiptMovements, LoadInKindLines and LoadInstallments.
    void movements(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts, Currency &net);
    void inKindLines(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts);
    void installments(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts);

private:
    template<typename T> struct Chunk;
    template<typename T, typename Add>
    const T &read(std::unique_ptr<Chunk<T>> &chunk, qint32 employeeId, qint32 periodId, bool tableRoad, const QString &columns,
                  const QString &filter, const QString &order, Add add);

    std::vector<Receipt> m_receipts;
    std::unordered_map<quint64, size_t> m_position;   // employee and period: first place in m_receipts
    bool m_xmlLeft = false;                           // a receipt with XML to read took the tables
    std::unique_ptr<Chunk<ReceiptMovementLines>> m_movements;
    std::unique_ptr<Chunk<ReceiptInKind>> m_inKind;
    std::unique_ptr<Chunk<ReceiptInstallments>> m_installments;
};
