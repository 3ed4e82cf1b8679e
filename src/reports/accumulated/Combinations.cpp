#include "Combinations.h"

namespace combinations {

const LayoutStore &Store()
{
    static const LayoutStore store({.name = "Combinaciones",
                                    .numberColumn = "NumComb",
                                    .textColumn = "DscCombColum",
                                    .conceptsWidth = 200,
                                    .uniqueIndex = nullptr,
                                    .typeOrder = "PDO"});
    return store;
}

QList<int> ConceptNumbers(const QString &concepts)
{
    QList<int> list = LayoutStore::KeyNumbers(concepts);
    list.removeIf([](int n) { return n <= 0; });
    return list;
}

} // namespace combinations
