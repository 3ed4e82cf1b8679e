#include "CheckedAmount.h"

#include <limits>

AmountOverflow::AmountOverflow()
    : std::overflow_error("Un importe calculado es demasiado grande (excede el máximo que se puede manejar); no se escribió nada.")
{
}

AmountOverflow::AmountOverflow(const char *what) : std::overflow_error(what) {}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max(), lo = std::numeric_limits<std::int64_t>::min();
    if ((b > 0 && a > hi - b) || (b < 0 && a < lo - b))
        throw AmountOverflow();
    return a + b;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max(), lo = std::numeric_limits<std::int64_t>::min();
    const bool wraps = a > 0 ? (b > 0 ? a > hi / b : b < lo / a) : (b > 0 ? a < lo / b : (a != 0 && b < hi / a));
    if (wraps)
        throw AmountOverflow();
    return a * b;
}
