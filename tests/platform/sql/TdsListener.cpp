#include "TdsListener.h"

#include "Connection.h"
#include "SqliteDriver.h"
#include "TdsTokens.h"
#include "TsqlRewriter.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <limits>

namespace {

// A message once begun must arrive whole within this time; so must our answer leave.
constexpr int kReadTimeoutMs = 10000;
// How often an idle connection looks whether the listener is stopping.
constexpr int kIdleSliceMs = 200;

// Named as the sending server in every message token the listener writes.
const QString kServerName = QStringLiteral("SRVNOMINA");
// SQL Server 2008 R2 RTM, 10.50.1600.
const char kServerVersion[4] = {10, 50, 0x06, 0x40};

// Reads a little-endian 16-bit value, the byte order of the LOGIN7, ALL_HEADERS and RPC fields;
// bytes at and at + 1 must exist, e.g. 0x34 0x12 gives 0x1234.
quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}
// Low half first: bytes 78 56 34 12 give 0x12345678.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(le16(b, at)) | (quint32(le16(b, at + 2)) << 16);
}

// Takes the connections QTcpServer is offered as bare descriptors: each becomes a
// socket on the thread that serves it.
class Acceptor : public QTcpServer
{
public:
    // Filled by incomingConnection during waitForNewConnection and drained and cleared by the
    // acceptor loop on the same thread, so it needs no lock.
    std::vector<qintptr> pending;

protected:
    // Keeping the bare descriptor stops QTcpServer from making a QTcpSocket on the acceptor
    // thread; Session::serve turns it into a socket on its own thread.
    void incomingConnection(qintptr descriptor) override { pending.push_back(descriptor); }
};

// The words of a statement outside texts, bracketed or quoted names, comments and
// parentheses, in upper case: enough to tell what kind of answer the server gives.
QStringList topLevelWords(const QString &s)
{
    QStringList words;
    // Parenthesis nesting; only words at depth 0 are kept, so "IF EXISTS (SELECT 1 FROM t) DROP
    // TABLE t" yields IF, EXISTS, DROP, TABLE, T.
    int depth = 0;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        // Past the closing character; a doubled one stands for itself.
        const auto skipTo = [&](QChar close) {
            // For 'it''s' the doubled quote is stepped over and the scan stops at the last quote.
            for (++i; i < s.size(); ++i) {
                if (s[i] != close)
                    continue;
                if (i + 1 < s.size() && s[i + 1] == close) {
                    ++i;
                    continue;
                }
                break;
            }
            // Steps past the closing character; when it never comes, i ends past the string, which
            // ends the outer loop.
            ++i;
        };
        // Both quote kinds are skipped whole, so a quoted name such as "Select" never counts as a
        // keyword.
        if (c == u'\'' || c == u'"') {
            skipTo(c);
        } else if (c == u'[') {
            skipTo(u']');
        } else if (c == u'-' && s.mid(i, 2) == QLatin1String("--")) {
            // The newline itself is left for the final else branch.
            while (i < s.size() && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && s.mid(i, 2) == QLatin1String("/*")) {
            // An unclosed block comment swallows the rest of the statement.
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? s.size() : end + 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            // Not clamped: an unmatched ')' leaves depth below zero, and the words after it are
            // dropped too.
            --depth;
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#') {
            const qsizetype start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'@' || s[i] == u'#' || s[i] == u'$'))
                ++i;
            if (depth == 0)
                words << s.mid(start, i - start).toUpper();
        } else {
            ++i;
        }
    }
    return words;
}

// What the server answers a statement with.
struct Answer
{
    // Plain runs the statement and answers with a bare DONE; Rows sends a result set; Count sends
    // a DONE with a row count; SessionOption and SystemProcedure are answered without touching
    // SQLite.
    enum Kind { Plain, Rows, Count, SessionOption, SystemProcedure } kind = Plain;
    quint16 command = 0;   // DONE's CurCmd: 193 SELECT, 195 INSERT, 196 DELETE, 197 UPDATE
};

// The first word decides; a default Answer{} is Plain with command 0.
Answer answerFor(const QStringList &words)
{
    // An empty statement gives an empty first word, which matches nothing and ends as Plain.
    const QString first = words.value(0);
    if (first == QLatin1String("SET"))
        return {Answer::SessionOption};
    // The type information QODBC asks through SQLGetTypeInfo on connect.
    const QString procedure = first == QLatin1String("EXEC") || first == QLatin1String("EXECUTE") ? words.value(1) : first;
    // Any procedure whose name begins so, called with or without EXEC.
    if (procedure.startsWith(QLatin1String("SP_DATATYPE_INFO")))
        return {Answer::SystemProcedure};
    if (first == QLatin1String("IF")) {
        // IF <condition> <statement>: the statement decides.
        static const QStringList starts = {"SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "DROP", "CREATE", "ALTER",
                                           "TRUNCATE", "EXEC", "EXECUTE", "SET", "BEGIN", "PRINT", "USE"};
        // The first starting keyword after IF decides, recursively, so nested IFs work; with none
        // found the statement is Plain.
        for (qsizetype i = 1; i < words.size(); ++i)
            if (starts.contains(words[i]))
                return answerFor(words.mid(i));
        return {};
    }
    // SELECT ... INTO makes a table and reports a count, so any top-level INTO turns it into
    // Count, e.g. "SELECT a INTO t2 FROM t" gives Count with 193.
    if (first == QLatin1String("SELECT") || first == QLatin1String("WITH"))
        return {words.contains(QLatin1String("INTO")) ? Answer::Count : Answer::Rows, 193};
    // Other first words (CREATE, DROP, BEGIN, USE, ...) give 0 and so Plain.
    const quint16 command = first == QLatin1String("INSERT")   ? 195
                            : first == QLatin1String("DELETE") ? 196
                            : first == QLatin1String("UPDATE") ? 197
                                                               : 0;
    if (command == 0)
        return {};
    // OUTPUT without INTO sends the changed rows to the client.
    const qsizetype output = words.indexOf(QLatin1String("OUTPUT"));
    // Only an INTO after OUTPUT counts, so the INTO of INSERT INTO does not: "DELETE FROM t OUTPUT
    // deleted.id" gives Rows 196, adding "INTO log" gives Count 196.
    if (output >= 0 && !words.mid(output).contains(QLatin1String("INTO")))
        return {Answer::Rows, command};
    return {Answer::Count, command};
}

// The columns of a result: from the declared types the stand-in read, else from the values.
QVector<tds::Column> describe(const sql::ResultData &data, QString *why)
{
    // Parallel to data.names; on failure it returns an empty vector and sets *why, which the
    // caller checks.
    QVector<tds::Column> columns;
    for (int c = 0; c < data.names.size(); ++c) {
        tds::Column col;
        col.name = data.names[c];
        // Empty when types is shorter than names; a declared type is tried first and the values
        // only when columnForType does not take it.
        const QString declared = data.types.value(c);
        if (declared.isEmpty() || !tds::columnForType(declared, col)) {
            bool texts = false, reals = false, integers = false, bits = false, dates = false;
            // Both start at zero, so the range always holds zero; they matter only for the qint32
            // bounds.
            qint64 low = 0, high = 0;
            for (int r = 0; r < data.rowCount(); ++r) {
                const QVariant &v = data.at(r, c);
                // NULL values say nothing about the type.
                switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
                case QMetaType::UnknownType: break;
                case QMetaType::Bool: bits = true; break;
                case QMetaType::Double: reals = true; break;
                case QMetaType::QDateTime: dates = true; break;
                case QMetaType::LongLong:
                case QMetaType::Int:
                    integers = true;
                    low = std::min(low, v.toLongLong());
                    high = std::max(high, v.toLongLong());
                    break;
                // Any other type, such as QString or QByteArray, counts as text.
                default: texts = true;
                }
            }
            // Integers and doubles are one kind: values 1 and 2.5 give kinds 1 and Float, while 1
            // and 'a' or true and 1 give kinds 2 and NVarChar.
            const int kinds = int(texts) + int(reals || integers) + int(bits) + int(dates);
            // Text wins, then bit, date, float; integers become BigInt only when one lies outside
            // qint32, e.g. 3000000000.
            if (kinds > 1 || texts)
                col.type = tds::ColumnType::NVarChar;
            else if (bits)
                col.type = tds::ColumnType::Bit;
            else if (dates)
                col.type = tds::ColumnType::DateTime;
            else if (reals)
                col.type = tds::ColumnType::Float;
            else if (low < std::numeric_limits<qint32>::min() || high > std::numeric_limits<qint32>::max())
                col.type = tds::ColumnType::BigInt;
            else
                col.type = tds::ColumnType::Int;   // also a column of NULLs only, as the server types NULL
        }
        // A text column's length is the longest value in characters, at least 1 for a column of
        // empty texts or NULLs.
        if (col.type == tds::ColumnType::VarChar || col.type == tds::ColumnType::Char
            || col.type == tds::ColumnType::NVarChar || col.type == tds::ColumnType::NChar) {
            // Never shorter than a value: the stand-in does not cut what other clients stored.
            for (int r = 0; r < data.rowCount(); ++r)
                col.length = std::max<int>(col.length, int(data.at(r, c).toString().size()));
            col.length = std::max(col.length, 1);
            const bool wide = col.type == tds::ColumnType::NVarChar || col.type == tds::ColumnType::NChar;
            // The largest sized lengths, 4000 characters for the wide types and 8000 for the
            // narrow; a 5000-character value in an NVarChar column fails the whole result.
            if (col.length > (wide ? 4000 : 8000)) {
                *why = QStringLiteral("column %1: a text of %2 characters needs a (max) type, which the listener does not send")
                           .arg(col.name)
                           .arg(col.length);
                return {};
            }
        }
        columns << col;
    }
    return columns;
}

// Indexed by the number an RPC sends after 0xFFFF in place of a name; index 0 has no name, and
// numbers outside the table are shown as "procedure N".
const char *const kCursorProcedures[] = {
    nullptr, "sp_cursor", "sp_cursoropen", "sp_cursorprepare", "sp_cursorexecute", "sp_cursorprepexec",
    "sp_cursorunprepare", "sp_cursorfetch", "sp_cursoroption", "sp_cursorclose", "sp_executesql", "sp_prepare",
    "sp_execute", "sp_prepexec", "sp_prepexecrpc", "sp_unprepare"};

} // namespace

// ------------------------------------------------------------------ one connection

class TdsListener::Session
{
public:
    // Lives on its session thread; the listener's destructor joins that thread, so m_owner
    // outlives it.
    Session(TdsListener &owner, int number) : m_owner(owner), m_number(number) {}
    void serve(qintptr descriptor);

private:
    // Closed means the connection went idle into a close or a stop; Failed means a timeout or bad
    // header, already reported as a problem.
    enum class Read { Message, Closed, Failed };
    Read readMessage(quint8 &type, QByteArray &payload);
    bool readBytes(char *to, qint64 count);
    void send(const QByteArray &tokens);
    bool preLogin(const QByteArray &payload);
    bool login(const QByteArray &payload);
    void batch(const QByteArray &payload);
    void rpc(const QByteArray &payload);
    // One statement of a batch; false when it failed (the batch stops there, as on a
    // batch-aborting error of the server).
    bool statement(const QString &text, bool last, tds::TokenWriter &out);
    void fail(tds::TokenWriter &out, int number, const QString &message);
    void problem(const QString &what) { m_owner.problem(QStringLiteral("connection %1: %2").arg(m_number).arg(what)); }

    TdsListener &m_owner;
    const int m_number;
    // Made with the Session on the session thread; serve gives it the descriptor.
    QTcpSocket m_socket;
    // Null until login opens the database the client named; serve dispatches batches only after a
    // successful login, so statement can use it.
    std::unique_ptr<sql::SqliteDriver> m_db;
    // 4096 until LOGIN7 asks for 512 to 32767; send cuts every reply to this size.
    int m_packetSize = 4096;
    // Read by the attention branch of serve: batch sets it to its statement count, rpc to 0.
    qsizetype m_batchStatements = 0;   // of the last request
};

// Before login only PRELOGIN (any number of times) and LOGIN7 are taken; after it SQL batches,
// RPCs and attentions. Any other type ends the connection.
void TdsListener::Session::serve(qintptr descriptor)
{
    if (!m_socket.setSocketDescriptor(descriptor)) {
        problem(QStringLiteral("cannot take the connection: ") + m_socket.errorString());
        return;
    }
    quint8 type = 0;
    QByteArray payload;
    bool loggedIn = false;
    // Checked between messages; readMessage polls it too while the client is idle.
    while (!m_owner.m_stop) {
        const Read r = readMessage(type, payload);
        // Failed was already reported by readMessage; Closed ends quietly.
        if (r != Read::Message)
            break;
        if (!loggedIn) {
            if (type == tds::PreLogin) {
                if (!preLogin(payload))
                    break;
                continue;
            }
            if (type != tds::Login7) {
                problem(QStringLiteral("packet type 0x%1 before the login").arg(type, 2, 16, QLatin1Char('0')));
                break;
            }
            if (!login(payload))
                break;
            loggedIn = true;
            continue;
        }
        if (type == tds::SqlBatch) {
            batch(payload);
        } else if (type == tds::Rpc) {
            rpc(payload);
        } else if (type == tds::Attention) {
            // The earlier request's reply was already sent whole, so there is nothing to stop: the
            // DONE with the attention bit only acknowledges it.
            m_owner.record({Request::Attention, m_number, QString()});
            // The server stops a batch where the attention finds it: the listener ran all of it.
            if (m_batchStatements > 1)
                problem(QStringLiteral("an attention cancelled a batch of %1 statements, which the server may have left half run")
                            .arg(m_batchStatements));
            tds::TokenWriter out;
            out.done(tds::Done, tds::DoneAttention, 0, 0);
            send(out.take());
        } else {
            // The first 64 bytes in hex let the transcript show what came.
            problem(QStringLiteral("packet type 0x%1 not handled: %2").arg(type, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(payload.left(64).toHex(' '))));
            break;
        }
    }
    // The socket and the SQLite database are released on this thread before it ends.
    m_socket.close();
    m_db.reset();
}

// Blocks until count bytes are buffered, against one 10 s deadline for all waits; each wait is at
// least 1 ms and no longer than what remains.
bool TdsListener::Session::readBytes(char *to, qint64 count)
{
    const QDeadlineTimer deadline(kReadTimeoutMs);
    while (m_socket.bytesAvailable() < count) {
        if (m_socket.state() != QAbstractSocket::ConnectedState || deadline.hasExpired())
            return false;
        m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return m_socket.read(to, count) == count;
}

// A message may span packets: each has an 8-byte header with the type at byte 0, an end-of-message
// bit 0x01 in byte 1 and a big-endian length at bytes 2-3 that counts the header; payloads are
// joined and the last packet's type is kept.
TdsListener::Session::Read TdsListener::Session::readMessage(quint8 &type, QByteArray &payload)
{
    payload.clear();
    // Between requests the client may be idle for as long as it likes.
    while (m_socket.bytesAvailable() == 0) {
        if (m_owner.m_stop || m_socket.state() != QAbstractSocket::ConnectedState)
            return Read::Closed;
        m_socket.waitForReadyRead(kIdleSliceMs);
    }
    for (;;) {
        char header[8];
        if (!readBytes(header, 8)) {
            problem(QStringLiteral("a packet header did not arrive within %1 ms").arg(kReadTimeoutMs));
            return Read::Failed;
        }
        type = quint8(header[0]);
        // Big-endian, unlike the payload fields: 0x00 0x10 is 16 bytes, 8 of them payload.
        const int length = (uchar(header[2]) << 8) | uchar(header[3]);
        // Below 8 the payload size would be negative.
        if (length < 8) {
            problem(QStringLiteral("a packet of length %1").arg(length));
            return Read::Failed;
        }
        const qsizetype at = payload.size();
        payload.resize(at + length - 8);
        if (!readBytes(payload.data() + at, length - 8)) {
            problem(QStringLiteral("a packet of %1 bytes did not arrive within %2 ms").arg(length).arg(kReadTimeoutMs));
            return Read::Failed;
        }
        if (header[1] & 0x01)
            return Read::Message;
    }
}

// Wraps the tokens in Reply packets of m_packetSize and blocks until written; on a timeout it
// reports a problem and returns, and the session carries on.
void TdsListener::Session::send(const QByteArray &tokens)
{
    m_socket.write(tds::packets(tds::Reply, tokens, m_packetSize));
    while (m_socket.bytesToWrite() > 0)
        if (!m_socket.waitForBytesWritten(kReadTimeoutMs)) {
            problem(QStringLiteral("the client did not take the answer within %1 ms").arg(kReadTimeoutMs));
            return;
        }
}

// Each option entry is 5 bytes (token, big-endian offset and length) and the list ends at 0xFF;
// offsets count from the payload start.
bool TdsListener::Session::preLogin(const QByteArray &payload)
{
    // Options: token, offset and length (big-endian), up to 0xFF. Only encryption matters:
    // the listener has no certificate, so it answers that it does not support it.
    for (qsizetype i = 0; i + 5 <= payload.size() && uchar(payload[i]) != 0xFF; i += 5) {
        const int offset = (uchar(payload[i + 1]) << 8) | uchar(payload[i + 2]);
        // Token 1 is encryption; a value byte of 3 is what the problem text calls required.
        if (payload[i] == 1 && offset < payload.size() && uchar(payload[offset]) == 3) {
            problem(QStringLiteral("the client requires encryption"));
            return false;
        }
    }
    // values[i] goes with option token i; the 2 for token 1 is the answer that encryption is not
    // supported.
    const QByteArray values[] = {QByteArray(kServerVersion, 4) + QByteArray(2, '\0'), QByteArray(1, '\x02'),
                                 QByteArray(1, '\0'), QByteArray(), QByteArray(1, '\0')};
    QByteArray head, body;
    // The option table is 5 entries of 5 bytes plus the 0xFF byte, 26 in all, so the values start
    // at 26: offsets come out 26, 32, 33, 34, 34.
    const int start = 5 * 5 + 1;
    for (int option = 0; option < 5; ++option) {
        const int offset = start + int(body.size());
        head += char(option);
        head += char(offset >> 8);
        head += char(offset & 0xFF);
        // The high byte of the length is 0, as every value is under 256 bytes.
        head += char(0);
        head += char(values[option].size());
        body += values[option];
    }
    send(head + char(0xFF) + body);
    return true;
}

// The fixed part is at least 94 bytes; offset/length pairs start at byte 36, four bytes each, with
// lengths in UCS-2 characters. Pair 5 is not read.
bool TdsListener::Session::login(const QByteArray &payload)
{
    if (payload.size() < 94) {
        problem(QStringLiteral("a LOGIN7 of %1 bytes").arg(payload.size()));
        return false;
    }
    // A pair that points past the payload gives an empty field rather than a short read.
    const auto field = [&payload](int pair) {
        const quint16 offset = le16(payload, 36 + 4 * pair);
        const quint16 chars = le16(payload, 38 + 4 * pair);
        if (offset + 2 * qsizetype(chars) > payload.size())
            return QByteArray();
        return payload.mid(offset, 2 * chars);
    };
    const auto text = [&field](int pair) {
        const QByteArray b = field(pair);
        return tds::fromUcs2(b.constData(), int(b.size() / 2));
    };
    Login l;
    // TDS version at byte 4, requested packet size at byte 8.
    l.tdsVersion = le32(payload, 4);
    l.packetSize = le32(payload, 8);
    l.host = text(0);
    l.user = text(1);
    // The password goes with each byte's halves swapped and then XORed with 0xA5.
    QByteArray password = field(2);
    // The encoding undone in reverse: 0xB3 ^ 0xA5 is 0x16, and swapping the halves gives 0x61,
    // 'a'.
    for (char &b : password) {
        const uchar x = uchar(b) ^ 0xA5;
        b = char(((x << 4) & 0xF0) | (x >> 4));
    }
    l.password = tds::fromUcs2(password.constData(), int(password.size() / 2));
    l.application = text(3);
    l.server = text(4);
    l.library = text(6);
    l.language = text(7);
    l.database = text(8);
    // Recorded before the account check, so refused logins appear in logins() too.
    m_owner.recordLogin(l);
    // Sizes outside 512 to 32767 are ignored and 4096 stays.
    if (l.packetSize >= 512 && l.packetSize <= 32767)
        m_packetSize = int(l.packetSize);
    bool known = true;
    QString language;
    {
        // Read under the lock, as setAccount and setLoginLanguage may run on the test thread
        // meanwhile.
        QMutexLocker lock(&m_owner.m_mutex);
        // Without setAccount every login is accepted.
        known = !m_owner.m_checkAccount || (l.user == m_owner.m_user && l.password == m_owner.m_password);
        // The client's language wins; else the one from setLoginLanguage, empty until it is
        // called.
        language = l.language.isEmpty() ? m_owner.m_language : l.language;
    }

    tds::TokenWriter out;
    // Returns false so serve ends the connection; for a database that cannot open, out already
    // holds that message, and both go before the DONE.
    const auto refuse = [&] {
        out.message(18456, 1, 14, QStringLiteral("Login failed for user '%1'.").arg(l.user), kServerName);
        out.done(tds::Done, tds::DoneError, 0, 0);
        send(out.take());
        return false;
    };
    if (!known)
        return refuse();
    try {
        m_db = std::make_unique<sql::SqliteDriver>(m_owner.m_folder, l.database);
    } catch (const sql::Error &) {
        out.message(4060, 1, 11, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(l.database),
                    kServerName);
        return refuse();
    }
    // The driver's name for the opened database, reported as a change from master.
    const QString database = m_db->defaultDatabase();
    out.envChange(tds::Database, database, QStringLiteral("master"));
    out.message(5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(database), kServerName);
    out.collation();
    out.envChange(tds::Language, language, QString());
    out.message(5703, 1, 0, QStringLiteral("Changed language setting to %1.").arg(language), kServerName);
    out.loginAck(QStringLiteral("Microsoft SQL Server"), kServerVersion);
    // Old and new are the same value: the size this session will use.
    out.envChange(tds::PacketSize, QString::number(m_packetSize), QString::number(m_packetSize));
    out.done(tds::Done, tds::DoneFinal, 0, 0);
    send(out.take());
    return true;
}

// An error without a positive number is sent as 50000, always with severity 16, and its DONE
// carries no more-bit, so it closes the reply.
void TdsListener::Session::fail(tds::TokenWriter &out, int number, const QString &message)
{
    out.message(number > 0 ? number : 50000, 1, 16, message, kServerName);
    out.done(tds::Done, tds::DoneError, 0, 0);
}

// On an implausible ALL_HEADERS length a problem is noted and the text is read from byte 0; with a
// length of 22 it starts at byte 22.
void TdsListener::Session::batch(const QByteArray &payload)
{
    // ALL_HEADERS (TDS 7.2 and later) first: its total length, then the text.
    const quint32 headers = payload.size() >= 4 ? le32(payload, 0) : 0;
    if (headers < 4 || headers > quint32(payload.size())) {
        problem(QStringLiteral("a batch without ALL_HEADERS: %1").arg(QString::fromLatin1(payload.left(32).toHex(' '))));
    }
    const qsizetype at = headers >= 4 && headers <= quint32(payload.size()) ? qsizetype(headers) : 0;
    // UCS-2, so an odd trailing byte is dropped.
    const QString text = tds::fromUcs2(payload.constData() + at, int((payload.size() - at) / 2));
    m_owner.record({Request::Batch, m_number, text});

    tds::TokenWriter out;
    QStringList statements;
    try {
        // On a split error only the error goes out, as statements stays empty.
        statements = sql::splitBatch(text);
    } catch (const sql::Error &e) {
        fail(out, e.number(), e.message());
    }
    m_batchStatements = statements.size();
    // The last statement's DONE has no more-bit; the first failure ends the batch.
    for (qsizetype i = 0; i < statements.size(); ++i)
        if (!statement(statements[i], i + 1 == statements.size(), out))
            break;
    // An empty batch still needs a final DONE.
    if (out.isEmpty())
        out.done(tds::Done, tds::DoneFinal, 0, 0);
    send(out.take());
}

bool TdsListener::Session::statement(const QString &text, bool last, tds::TokenWriter &out)
{
    const quint16 more = last ? 0 : tds::DoneMore;
    const Answer answer = answerFor(topLevelWords(text));
    // Kept to notice a USE that changes the database.
    const QString before = m_db->defaultDatabase();
    try {
        switch (answer.kind) {
        case Answer::SessionOption:
            // Options FreeTDS and QODBC set for the session; the stand-in has none.
            out.done(tds::Done, more, 0, 0);
            return true;
        case Answer::SystemProcedure:
            // Answered with no rows: QODBC keeps its defaults (the precision of datetime).
            out.returnStatus(0);
            out.done(tds::DoneProc, more, 0, 0);
            return true;
        case Answer::Rows: {
            const std::shared_ptr<sql::ResultData> rows = m_db->query(text, 0);
            // A statement that gave no columns gets a DONE with its command but no count.
            if (rows->names.isEmpty()) {
                out.done(tds::Done, more, answer.command, 0);
                return true;
            }
            QString why;
            const QVector<tds::Column> columns = describe(*rows, &why);
            // The whole result is made first: a value that cannot be sent fails the statement.
            tds::TokenWriter result;
            // Built in its own writer, so a row that cannot be sent discards the partial result
            // and only the error reaches out.
            result.columns(columns);
            QVector<QVariant> values(columns.size());
            // Stops at the first row that sets why.
            for (int r = 0; why.isEmpty() && r < rows->rowCount(); ++r) {
                for (int c = 0; c < columns.size(); ++c)
                    values[c] = rows->at(r, c);
                result.row(columns, values, &why);
            }
            if (!why.isEmpty()) {
                problem(QStringLiteral("cannot send the result of [%1]: %2").arg(text, why));
                fail(out, 50000, QStringLiteral("The test listener cannot send this result: ") + why);
                return false;
            }
            result.done(tds::Done, more | tds::DoneCount, answer.command, quint64(rows->rowCount()));
            out.append(result.take());
            return true;
        }
        case Answer::Count: {
            // A negative count from the driver is sent as 0.
            const qint64 n = m_db->execute(text, 0);
            out.done(tds::Done, more | tds::DoneCount, answer.command, quint64(std::max<qint64>(0, n)));
            return true;
        }
        case Answer::Plain:
            // Only this case reaches the database check below; USE is Plain, being in no other
            // branch.
            m_db->execute(text, 0);
            break;
        }
    } catch (const sql::Error &e) {
        fail(out, e.number(), e.message());
        return false;
    } catch (const std::exception &e) {
        // Anything but sql::Error is unexpected, so it is recorded as a problem as well as sent.
        problem(QStringLiteral("[%1] threw %2").arg(text, QString::fromLocal8Bit(e.what())));
        fail(out, 50000, QString::fromLocal8Bit(e.what()));
        return false;
    }
    const QString after = m_db->defaultDatabase();
    // The client is told of the new database with the old one beside it.
    if (after != before) {
        out.envChange(tds::Database, after, before);
        out.message(5701, 1, 0, QStringLiteral("Changed database context to '%1'.").arg(after), kServerName);
    }
    out.done(tds::Done, more, 0, 0);
    return true;
}

// Decodes the procedure and its parameters for the record; it answers only SET statements sent
// through sp_cursoropen or sp_executesql and refuses every other RPC with an error.
void TdsListener::Session::rpc(const QByteArray &payload)
{
    // ALL_HEADERS, then the procedure (by name, or 0xFFFF and a number), option flags, parameters.
    qsizetype at = payload.size() >= 4 ? qsizetype(le32(payload, 0)) : 0;
    QString procedure;
    QStringList parameters;
    QString statementText;
    bool whole = false;
    if (at >= 4 && at + 4 <= payload.size()) {
        const quint16 nameLength = le16(payload, at);
        at += 2;
        // 0xFFFF marks a procedure given by number, looked up in kCursorProcedures.
        if (nameLength == 0xFFFF) {
            const quint16 id = le16(payload, at);
            at += 2;
            procedure = id < std::size(kCursorProcedures) && kCursorProcedures[id] ? QString::fromLatin1(kCursorProcedures[id])
                                                                                      : QStringLiteral("procedure %1").arg(id);
        } else if (at + 2 * nameLength <= payload.size()) {
            procedure = tds::fromUcs2(payload.constData() + at, nameLength);
            at += 2 * nameLength;
        }
        at += 2;   // option flags
        // Parameters of the types FreeTDS sends for what QODBC does; another type ends the reading.
        whole = true;
        // Each parameter: a name length in characters (1 byte), the UCS-2 name, a status byte, a
        // type byte, then type-specific data.
        while (at < payload.size()) {
            const int nameChars = uchar(payload[at]);
            if (at + 1 + 2 * nameChars + 2 > payload.size()) {
                whole = false;
                break;
            }
            const QString name = tds::fromUcs2(payload.constData() + at + 1, nameChars);
            at += 1 + 2 * nameChars + 1;   // name, status
            const uchar type = uchar(payload[at++]);
            QString value;
            if (type == 0x26 && at + 2 <= payload.size()) {   // INTN
                // Byte at is the maximum size, at + 1 the actual size; 0 is NULL and the value is
                // little-endian.
                const int size = uchar(payload[at + 1]);
                at += 2;
                qint64 n = 0;
                for (int k = 0; k < size && at + k < payload.size(); ++k)
                    n |= qint64(uchar(payload[at + k])) << (8 * k);
                // Four bytes are sign-extended, so FF FF FF FF gives -1.
                if (size == 4)
                    n = qint32(n);
                value = size == 0 ? QStringLiteral("NULL") : QString::number(n);
                at += size;
            } else if ((type == 0xE7 || type == 0x63) && at + 9 <= payload.size()) {   // NVARCHAR, NTEXT
                // NVARCHAR has a 2-byte maximum and actual length, NTEXT 4-byte ones, both with 5
                // collation bytes between; all-ones as the actual length is NULL.
                const int lengthBytes = type == 0xE7 ? 2 : 4;
                at += lengthBytes + 5;   // maximum length, collation
                const quint32 size = lengthBytes == 2 ? le16(payload, at) : le32(payload, at);
                at += lengthBytes;
                const bool null = (lengthBytes == 2 && size == 0xFFFF) || (lengthBytes == 4 && size == 0xFFFFFFFFu);
                if (!null && at + qsizetype(size) <= payload.size()) {
                    value = tds::fromUcs2(payload.constData() + at, int(size / 2));
                    // The first non-NULL text parameter is kept as the statement to classify.
                    if (statementText.isEmpty())
                        statementText = value;
                    value = QStringLiteral("N'%1'").arg(value);
                    at += size;
                } else {
                    value = QStringLiteral("NULL");
                }
            } else {
                // An unknown type ends the reading; whole stays false, so the RPC is refused.
                whole = false;
                parameters << QStringLiteral("%1 of type 0x%2 ...").arg(name).arg(type, 2, 16, QLatin1Char('0'));
                break;
            }
            parameters << (name.isEmpty() ? value : name + u'=' + value);
        }
    }
    // Recorded as procedure(value, name=value, ...), unnamed parameters by value alone.
    m_owner.record({Request::Rpc, m_number, QStringLiteral("%1(%2)").arg(procedure, parameters.join(QStringLiteral(", ")))});
    // An RPC is not a batch, so a later attention gives no half-run warning.
    m_batchStatements = 0;

    tds::TokenWriter out;
    // QODBC sets QUOTED_IDENTIFIER through a statement that FreeTDS opens as a server cursor.
    if (whole && (procedure == QLatin1String("sp_cursoropen") || procedure == QLatin1String("sp_executesql"))
        && answerFor(topLevelWords(statementText)).kind == Answer::SessionOption) {
        out.returnStatus(0);
        out.done(tds::DoneProc, tds::DoneFinal, 0, 0);
    } else {
        problem(QStringLiteral("an RPC the listener does not answer: %1").arg(procedure));
        out.message(50000, 1, 16, QStringLiteral("The test listener does not run %1.").arg(procedure), kServerName);
        out.done(tds::DoneProc, tds::DoneError, 0, 0);
    }
    send(out.take());
}

// ------------------------------------------------------------------ the listener

TdsListener::TdsListener(const QString &standInFolder) : m_folder(standInFolder)
{
    // The constructor waits on the future until the acceptor thread listens; the thread never
    // touches listening after set_value, so the reference capture holds. m_port is 0 when
    // listening fails.
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    m_acceptor = std::thread([this, &listening] {
        // Made inside the thread, so its socket belongs to the thread that waits on it without an
        // event loop.
        Acceptor server;
        // Port 0 lets the system pick a free one.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            problem(QStringLiteral("cannot listen on 127.0.0.1: ") + server.errorString());
            listening.set_value(0);
            return;
        }
        listening.set_value(server.serverPort());
        int number = 0;
        while (!m_stop) {
            // Waits at most kIdleSliceMs so m_stop is seen; incomingConnection fills pending
            // meanwhile.
            server.waitForNewConnection(kIdleSliceMs);
            for (const qintptr descriptor : server.pending) {
                // Sessions are numbered from 1 in order of acceptance.
                const int session = ++number;
                // The destructor swaps m_sessions under the same lock.
                QMutexLocker lock(&m_mutex);
                m_sessions.emplace_back([this, session, descriptor] {
                    Session s(*this, session);
                    s.serve(descriptor);
                });
            }
            server.pending.clear();
        }
    });
    m_port = port.get();
}

// The acceptor is joined first, so no session can be added after the swap; idle sessions see
// m_stop within kIdleSliceMs, one mid-message within the read timeout.
TdsListener::~TdsListener()
{
    m_stop = true;
    m_acceptor.join();
    std::vector<std::thread> sessions;
    {
        QMutexLocker lock(&m_mutex);
        sessions.swap(m_sessions);
    }
    for (std::thread &t : sessions)
        t.join();
}

QString TdsListener::dataSource() const
{
    return QStringLiteral("127.0.0.1,%1").arg(m_port);
}

void TdsListener::setAccount(const QString &user, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_user = user;
    m_password = password;
    // From then on a login must match both exactly.
    m_checkAccount = true;
}

void TdsListener::setLoginLanguage(const QString &language)
{
    QMutexLocker lock(&m_mutex);
    m_language = language;
}

QList<TdsListener::Login> TdsListener::logins() const
{
    QMutexLocker lock(&m_mutex);
    // A copy made under the lock, so it can be read while sessions keep recording.
    return m_logins;
}

QList<TdsListener::Request> TdsListener::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList TdsListener::batches() const
{
    QStringList out;
    // Through requests(), so the lock is taken once.
    for (const Request &r : requests())
        if (r.kind == Request::Batch)
            out << r.text;
    return out;
}

QStringList TdsListener::batchesNaming(const QString &table) const
{
    const QString name = QRegularExpression::escape(table);
    // The table name as a whole identifier, bare or bracketed, in any case: "emp" matches "FROM
    // [EMP]" and "dbo.emp" but not "emp2" or "#emp".
    const QRegularExpression named(QStringLiteral(R"((?<![\w#@$])(?:%1|\[%1\])(?![\w#@$]))").arg(name),
                                   QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (const QString &b : batches())
        if (named.match(b).hasMatch())
            out << b;
    return out;
}

QStringList TdsListener::problems() const
{
    QMutexLocker lock(&m_mutex);
    return m_problems;
}

// Logins, then requests, then problems, each in arrival order, with the TDS version as 8 hex
// digits.
QString TdsListener::transcript() const
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    for (const Login &l : m_logins)
        lines << QStringLiteral("login user=%1 database=%2 language=%3 application=%4 tds=%5")
                     .arg(l.user, l.database, l.language, l.application)
                     .arg(l.tdsVersion, 8, 16, QLatin1Char('0'));
    static const char *const kinds[] = {"batch", "rpc", "attention"};
    // r.kind indexes kinds, so its values 0 to 2 print as batch, rpc and attention.
    for (const Request &r : m_requests)
        lines << QStringLiteral("%1 %2: %3").arg(r.session).arg(QString::fromLatin1(kinds[r.kind]), r.text);
    for (const QString &p : m_problems)
        lines << QStringLiteral("PROBLEM ") + p;
    return lines.join(u'\n');
}

void TdsListener::clear()
{
    // Recorded history only; sessions, account and language stay as they are.
    QMutexLocker lock(&m_mutex);
    m_logins.clear();
    m_requests.clear();
    m_problems.clear();
}

void TdsListener::record(const Request &request)
{
    // Called from session threads, hence the lock.
    QMutexLocker lock(&m_mutex);
    m_requests << request;
}

void TdsListener::recordLogin(const Login &login)
{
    QMutexLocker lock(&m_mutex);
    m_logins << login;
}

void TdsListener::problem(const QString &what)
{
    QMutexLocker lock(&m_mutex);
    m_problems << what;
}

// An empty result means both the QODBC plugin and a FreeTDS section in /etc/odbcinst.ini exist;
// otherwise the text says which is missing, e.g. to skip a test with.
QString TdsListener::missingDriver()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QStringLiteral("the ODBC plugin of Qt (QODBC) is not installed");
    QFile ini(QStringLiteral("/etc/odbcinst.ini"));
    if (ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[FreeTDS]"))
        return QString();
    return QStringLiteral("the FreeTDS ODBC driver (tdsodbc) is not registered in /etc/odbcinst.ini");
}
