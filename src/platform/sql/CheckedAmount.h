#pragma once

#include <cstdint>
#include <stdexcept>

// Amounts computed from what a database or a clerk supplied can be anything: a
// sum or product that would wrap around raises AmountOverflow instead, so that
// no wrapped amount is ever written or paid.
class AmountOverflow : public std::overflow_error
{
public:
    AmountOverflow();

protected:
    explicit AmountOverflow(const char *what);
};

std::int64_t checkedAdd(std::int64_t a, std::int64_t b);
std::int64_t checkedMul(std::int64_t a, std::int64_t b);
