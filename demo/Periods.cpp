#include "Periods.h"

namespace demo {

QList<Period> tileExercise(int idTipoPeriodo, int ejercicio, int days, bool flags)
{
    QList<Period> out;
    const QDate first(ejercicio, 1, 1);
    const QDate last(ejercicio, 12, 31);
    auto add = [&](const QDate &a, const QDate &b) {
        Period p;
        p.idTipoPeriodo = idTipoPeriodo;
        p.ejercicio = ejercicio;
        p.numero = int(out.size()) + 1;
        p.inicio = a;
        p.fin = b;
        const int n = int(a.daysTo(b)) + 1;
        // A week pays one rest day per seven; other periodicities pay calendar days.
        p.septimos = (days == 7 || days == 14) ? n / 7 : 0;
        p.diasDePago = n - p.septimos;
        p.mes = a.addDays((n - 1) / 2).month();
        out << p;
    };
    if (days == 15) {
        for (int m = 1; m <= 12; ++m) {
            const QDate s(ejercicio, m, 1);
            add(s, QDate(ejercicio, m, 15));
            add(QDate(ejercicio, m, 16), QDate(ejercicio, m, s.daysInMonth()));
        }
    } else if (days >= 28) {
        for (int m = 1; m <= 12; ++m) {
            const QDate s(ejercicio, m, 1);
            add(s, QDate(ejercicio, m, s.daysInMonth()));
        }
    } else {
        const int count = int(first.daysTo(last) + 1) / days;
        for (int i = 0; i < count; ++i) {
            const QDate a = first.addDays(qint64(i) * days);
            add(a, i == count - 1 ? last : a.addDays(days - 1));
        }
    }
    if (flags) {
        for (int i = 0; i < out.size(); ++i) {
            Period &p = out[i];
            const bool firstOfMonth = i == 0 || out[i - 1].mes != p.mes;
            const bool lastOfMonth = i == out.size() - 1 || out[i + 1].mes != p.mes;
            p.inicioMes = firstOfMonth;
            p.finMes = lastOfMonth;
            p.inicioBimestre = firstOfMonth && p.mes % 2 == 1;
            p.finBimestre = lastOfMonth && p.mes % 2 == 0;
        }
    }
    return out;
}

} // namespace demo
