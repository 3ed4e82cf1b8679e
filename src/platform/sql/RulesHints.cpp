// Table hints and the locks they take (STANDIN.md, "Hints and locks").

#include "TsqlRewriterClass.h"

namespace sql::tsql {

// Rule: table hints, as SQL Server 2008 R2 reads them at compatibility level 100:
//   WITH (h [[,] h]...)  each h one of the server's hints: NOEXPAND, INDEX (...), INDEX = ...,
//                        FASTFIRSTROW, FORCESEEK [(...)], FORCESCAN, HOLDLOCK, NOLOCK, NOWAIT,
//                        PAGLOCK, READCOMMITTED, READCOMMITTEDLOCK, READPAST, READUNCOMMITTED,
//                        REPEATABLEREAD, ROWLOCK, SERIALIZABLE, TABLOCK, TABLOCKX, UPDLOCK,
//                        XLOCK; another word is error 321 (SNAPSHOT came with 2014);
//   t (h), t a (h)       the old form without WITH: one hint alone, and only one of NOLOCK,
//                        READUNCOMMITTED, UPDLOCK, REPEATABLEREAD, SERIALIZABLE, READCOMMITTED,
//                        FASTFIRSTROW, TABLOCK, TABLOCKX, PAGLOCK, ROWLOCK, NOWAIT, READPAST,
//                        XLOCK, NOEXPAND; another (HOLDLOCK, INDEX, a second hint) is error 1018.
// The hints are dropped from the SQLite text; what the locking ones do is emulated by the
// driver (lockHintedTables).
namespace {
const WordTable &serverTableHints()
{
    static const WordTable w = {"NOEXPAND", "INDEX", "FASTFIRSTROW", "FORCESEEK", "FORCESCAN", "HOLDLOCK", "NOLOCK", "NOWAIT",
                                "PAGLOCK", "READCOMMITTED", "READCOMMITTEDLOCK", "READPAST", "READUNCOMMITTED",
                                "REPEATABLEREAD", "ROWLOCK", "SERIALIZABLE", "TABLOCK", "TABLOCKX", "UPDLOCK", "XLOCK"};
    return w;
}
const WordTable &hintsWithoutWith()
{
    static const WordTable w = {"NOLOCK", "READUNCOMMITTED", "UPDLOCK", "REPEATABLEREAD", "SERIALIZABLE", "READCOMMITTED",
                                "FASTFIRSTROW", "TABLOCK", "TABLOCKX", "PAGLOCK", "ROWLOCK", "NOWAIT", "READPAST", "XLOCK",
                                "NOEXPAND"};
    return w;
}
// The hints that take update or exclusive locks on what the statement reads.
const WordTable &updateLockHints()
{
    static const WordTable w = {"UPDLOCK", "XLOCK", "TABLOCKX"};
    return w;
}
// The word a hint starts with (INDEX is a keyword, the others names); empty for anything else.
QString hintWord(const Node &n)
{
    if (n.isWord("INDEX"))
        return n.text;
    return n.isSimpleName() ? n.parts[0] : QString();
}
} // namespace

void Rewriter::tableHints(const Seq &hints, bool withWord) const
{
    const auto tableHintsMessage = [](const QString &word) {
        return QStringLiteral("Incorrect syntax near '%1'. If this is intended as a part of a table hint, A WITH keyword and "
                              "parenthesis are now required. See SQL Server Books Online for proper syntax.")
            .arg(word);
    };
    int count = 0;
    for (size_t k = 0; k < hints.size(); ++k) {
        if (hints[k].isOp(","))
            continue;
        const QString word = hintWord(hints[k]);
        if (word.isEmpty())
            serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(renderNode(hints[k])), m_stmt);
        if (serverTableHints().find(word) < 0)
            serverError(321, QStringLiteral("%1 is not a recognized table hints option. If it is intended as a parameter to a "
                                            "table-valued function or to the CHANGETABLE function, ensure that your database "
                                            "compatibility mode is set to 90.")
                                 .arg(word),
                        m_stmt);
        if (!withWord && (++count > 1 || hintsWithoutWith().find(word) < 0))
            serverError(1018, tableHintsMessage(word), m_stmt);
        // INDEX (i), INDEX = i, INDEX = (i), FORCESEEK (i (c)): the arguments go with the hint.
        if (eqi(word, "INDEX") || eqi(word, "FORCESEEK")) {
            size_t j = k + 1;
            const bool equals = eqi(word, "INDEX") && j < hints.size() && hints[j].isOp("=");
            if (equals)
                ++j;
            if (j < hints.size() && (hints[j].isParen() || (equals && (hints[j].kind == Node::Name || hints[j].kind == Node::Num))))
                k = j;
        }
    }
    if (count == 0 && !withWord)
        serverError(102, QStringLiteral("Incorrect syntax near ')'."), m_stmt);
}

// Emulation of the locks: a table read WITH (UPDLOCK) (XLOCK, TABLOCKX) is handed to the
// context before any other part of the statement reads a database, so that the driver can take
// the file's write lock first (see SqliteDriver). The tables are found as expr finds them: a
// name after FROM, JOIN or a comma of a FROM list, its hints after it or after its alias.
void Rewriter::lockHintedTables(const Seq &s)
{
    bool inFrom = false;
    for (size_t k = 0; k < s.size(); ++k) {
        const Node &n = s[k];
        if (n.kind == Node::Group) {
            lockHintedTables(n.kids);
            continue;
        }
        if (n.isWord("FROM") || n.isWord("JOIN")) {
            inFrom = true;
            continue;
        }
        if (n.isWord("WHERE") || n.isWord("ON") || n.isWord("GROUP") || n.isWord("ORDER") || n.isWord("HAVING")
            || n.isWord("SET") || n.isWord("UNION") || n.isWord("EXCEPT") || n.isWord("INTERSECT")) {
            inFrom = false;
            continue;
        }
        if (!inFrom || n.kind != Node::Name || k == 0 || !(s[k - 1].isWord("FROM") || s[k - 1].isWord("JOIN") || s[k - 1].isOp(",")))
            continue;
        size_t h = k + 1;
        if (h < s.size() && s[h].isWord("AS"))
            ++h;
        if (h < s.size() && s[h].isSimpleName())
            ++h;
        if (h < s.size() && s[h].isWord("WITH"))
            ++h;
        if (h >= s.size() || !s[h].isParen())
            continue;
        bool update = false;
        for (const Node &hint : s[h].kids)
            update = update || (hint.isSimpleName() && updateLockHints().find(hint.parts[0]) >= 0);
        if (!update)
            continue;
        const TableRef r = tableName(n);
        if (r.schema != QLatin1String("temp") && m_ctx.lockForUpdate)
            m_ctx.lockForUpdate(owned(r.schema), owned(r.table));
    }
}

} // namespace sql::tsql
