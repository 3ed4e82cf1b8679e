#pragma once

// One transaction on gCnn for writes that must go in whole or not at all:
// rolled back when the object goes before commit() ran (an error on the way).
// A failed ROLLBACK (connection lost) must not hide the error that led here.

#include "Globals.h"

class Transaction
{
public:
    Transaction() { gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")); }
    ~Transaction()
    {
        if (m_committed)
            return;
        try {
            gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (...) {
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        gCnn.Execute(QStringLiteral("COMMIT TRANSACTION"));
        m_committed = true;
    }

private:
    bool m_committed = false;
};
