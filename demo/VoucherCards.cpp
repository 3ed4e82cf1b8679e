#include "VoucherCards.h"

namespace demo {

QString voucherCardFieldName() { return QStringLiteral("Tarjeta de vales"); }

QString voucherCardNumber(int idEmpleado)
{
    const QString body = QStringLiteral("506211") + QStringLiteral("%1").arg(qint64(idEmpleado) * 7919 % 1000000000, 9, 10, QLatin1Char('0'));
    // Luhn: from the right of the body, every other digit doubled, starting with the last.
    int sum = 0;
    for (int i = int(body.size()) - 1, k = 0; i >= 0; --i, ++k) {
        int d = body[i].digitValue();
        if (k % 2 == 0) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return body + QString::number((10 - sum % 10) % 10);
}

QString voucherCardField(int idEmpleado, char tipoEmpleado)
{
    return tipoEmpleado == 'S' ? voucherCardNumber(idEmpleado) : QString();
}

} // namespace demo
