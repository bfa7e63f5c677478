#include "kiv/memory_release.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerBuild = true;
#else
constexpr bool sanitizerBuild = false;
#endif
}

// What the process leaves to its end is never destroyed, except where a sanitizer checks for leaks.
TEST(LeaveToProcessEnd, ObjectIsDestroyedOnlyUnderASanitizer)
{
    static bool destroyed = false;
    kiv::leaveToProcessEnd(std::shared_ptr<const void>(new int(7), [](const int* value) {
        destroyed = true;
        delete value;
    }));
    EXPECT_EQ(destroyed, sanitizerBuild);
}
