// Two small operations about time: whether two modification times count as equal under the file time
// tolerance and the ignored time shifts, and the text of an elapsed or remaining time span. Nothing
// here fails; arithmetic that would leave 64 bits counts as a match instead of wrapping.
//
//   fileTimesMatch(0, 3601, 2, {60})  => true  (one hour apart, within 2 s)
//   formatTimeSpan(90061, false)      => L"1.01:01:01"
//   formatTimeSpan(-5, false)         => L"-00:05"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mrq
{
// The times match when they differ by at most the tolerance, or when their difference differs from
// one of the shifts (minutes) by at most the tolerance. A negative tolerance counts as 0.
bool fileTimesMatch(int64_t timeA, int64_t timeB, int32_t tolerance, const std::vector<unsigned int>& ignoreTimeShiftMinutes);

// "%M:%S", or "%H:%M:%S" from one hour on (or when forced); whole days as a prefix "<days>.".
std::wstring formatTimeSpan(int64_t seconds, bool forceHours);
}
