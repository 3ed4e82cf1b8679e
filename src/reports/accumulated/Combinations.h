#pragma once

// The stored combinations of the combined accumulated report (qzt.Combinaciones): a
// layout store whose layouts are the combinations and whose columns, of perceptions,
// deductions and obligations, hold at most 40 concepts (CadeConceps is varchar(200)).

#include "LayoutStore.h"

namespace combinations {

using Entry = LayoutStore::Row;

const LayoutStore &Store();

// The concept numbers of a column's key list, leaving out what is no concept number.
QList<int> ConceptNumbers(const QString &concepts);

} // namespace combinations
