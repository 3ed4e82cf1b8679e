#pragma once

// One transaction on a connection (gCnn unless told) for writes that must go in whole or not at
// all: rolled back when the object goes before commit() ran (an error on the way).
// A failed ROLLBACK (connection lost) must not hide the error that led here.

#include "Globals.h"

class Transaction
{
public:
    explicit Transaction(sql::Connection &cn = gCnn) : m_cn(cn) { m_cn.Execute(QStringLiteral("BEGIN TRANSACTION")); }
    ~Transaction()
    {
        if (m_committed)
            return;
        try {
            m_cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (...) {
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        m_cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
        m_committed = true;
    }

private:
    sql::Connection &m_cn;
    bool m_committed = false;
};

// Written after a table read inside a transaction to choose what the transaction then writes
// (the smallest free number, whether a row is there yet): the rows read stay locked against the
// same read of another session until the transaction ends, so two clerks cannot both choose
// the same. UPDLOCK lets plain readers through; HOLDLOCK keeps the range read (rows that are not
// there yet included) until the end. Without it, SQL Server's default READ COMMITTED frees a row
// as soon as it is read.
inline const QString kLockedRead = QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)");
