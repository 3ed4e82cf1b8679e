#pragma once

// A SQL Server's side of TDS 7.3 (MS-TDS), as far as the loopback listener needs it:
// the tokens of its answers written into a buffer, and the buffer cut into packets.
// All integers are little-endian unless a comment says otherwise.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tds {

// Packet types.
enum PacketType : quint8 {
    SqlBatch = 0x01,
    Rpc = 0x03,
    Reply = 0x04,
    Attention = 0x06,
    Login7 = 0x10,
    PreLogin = 0x12,
};

// DONE status bits.
enum DoneStatus : quint16 {
    DoneFinal = 0x00,
    DoneMore = 0x01,
    DoneError = 0x02,
    DoneCount = 0x10,
    DoneAttention = 0x20,
};

// DONE tokens: of a batch's statement, of a procedure's statement, of the procedure.
enum DoneToken : quint8 { Done = 0xFD, DoneProc = 0xFE, DoneInProc = 0xFF };

// ENVCHANGE types.
enum EnvChange : quint8 { Database = 1, Language = 2, PacketSize = 4, Collation = 7 };

// LOGINACK's TDS version for 7.3B (SQL Server 2008 R2), as it goes on the wire (big-endian).
inline constexpr quint32 kTds73B = 0x730B0003;

// SQL_Latin1_General_CP1_CI_AS: LCID 0x0409, ignore case, width and kana, sort id 52
// (code page 1252).
inline constexpr char kCollation[5] = {'\x09', '\x04', '\xD0', '\x00', '\x34'};

enum class ColumnType {
    TinyInt, SmallInt, Int, BigInt, Bit, Float, Money, SmallMoney, Decimal, DateTime,
    VarChar, Char, NVarChar, NChar,
};

struct Column
{
    QString name;
    ColumnType type = ColumnType::NVarChar;
    int length = 1;      // characters of a text type
    int precision = 18;  // of a decimal
    int scale = 0;
};

// The column for a declared SQL Server type ("INT", "VARCHAR(40)", "DECIMAL(18,4)");
// false for a type the listener does not send.
bool columnForType(const QString &declared, Column &column);

class TokenWriter
{
public:
    void envChange(EnvChange type, const QString &newValue, const QString &oldValue);
    void collation();
    // INFO (class up to 10) or ERROR.
    void message(int number, int state, int severity, const QString &text, const QString &server);
    void loginAck(const QString &program, const char version[4]);
    void columns(const QVector<Column> &columns);
    // One ROW; false (and nothing written) with the reason when a value does not fit its column.
    bool row(const QVector<Column> &columns, const QVector<QVariant> &values, QString *why);
    void done(DoneToken token, quint16 status, quint16 command, quint64 rows);
    void returnStatus(qint32 value);

    void append(const QByteArray &tokens) { m_out += tokens; }
    bool isEmpty() const { return m_out.isEmpty(); }
    QByteArray take();

private:
    QByteArray m_out;
};

// The payload cut into packets of at most packetSize bytes, the last one marked.
QByteArray packets(PacketType type, const QByteArray &payload, int packetSize);

// Text read and written as UCS-2 (UTF-16 little-endian).
QString fromUcs2(const char *data, int characters);
QByteArray toUcs2(const QString &text);

} // namespace tds
