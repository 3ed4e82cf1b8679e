#pragma once

// Movements of stamped receipts stay as they were issued: writers that add
// movements afterwards leave those (employee, period) pairs out.

#include "Fixture.h"

#include <QString>

namespace demo {

class StampedPairs
{
public:
    // The demo's indexes come only when it is finished, so the pairs are copied to
    // an indexed temp table while this lives: a correlated look-up in the receipts
    // table itself scans it once per movement.
    explicit StampedPairs(Company &co);
    ~StampedPairs();
    StampedPairs(const StampedPairs &) = delete;
    StampedPairs &operator=(const StampedPairs &) = delete;

    // " AND NOT EXISTS (...)" on the movement alias m; empty when the company keeps no receipts.
    QString leftOut() const;

private:
    Company &m_co;
    bool m_has;
};

} // namespace demo
