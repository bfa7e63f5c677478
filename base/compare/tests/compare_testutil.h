// Test helpers of the comparison engine: filters in one call and the name of the calling thread.
#pragma once

#include "base/path_filter.h"

#include <memory>
#include <string>

namespace mrq::test
{
inline FilterRef nullFilter() { return std::make_shared<NullFilter>(); }
inline FilterRef nameFilter(const char* include, const char* exclude) { return std::make_shared<NameFilter>(PathString(include), PathString(exclude)); }

// The full name the calling thread was given, as UTF-8.
std::string currentThreadName();
}
