// Formatting of numbers for the user: integers with the digit grouping of the user's locale (the
// environment's LC_ALL / LC_NUMERIC / LANG, read once per process). Nothing here fails: without
// locale settings (after the process has begun to exit) the plain digits are followed by " (Error)".
//
//   formatNumber(1234567)  => L"1,234,567"    (en_US)      L"1.234.567" (de_DE)
//   formatNumber(12345678) => L"1,23,45,678"  (grouping 3;2, as en_IN)
//   formatNumber(-1234)    => L"-1,234"       formatNumber(0) => L"0"
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiv
{
std::wstring formatNumber(int64_t number);

namespace impl
{
// The locale's settings for integers.
struct IntegerFormat
{
    // Digits per group from the right; the last size repeats. Empty: no grouping.
    std::vector<int> grouping;
    std::wstring thousandsSeparator;
};

// Reads the settings of the named locale ("" for the user's); null when the locale is not available.
std::unique_ptr<const IntegerFormat> readIntegerFormat(const char* localeName);

std::wstring formatInteger(int64_t number, const IntegerFormat& format);
}
}
