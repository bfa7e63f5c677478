#include "kiv/mouse_wheel.h"

#include <gtest/gtest.h>

namespace kiv
{
namespace
{
TEST(MouseWheel, eventGoesToTheWindowUnderThePointerOfThisThreadOnly)
{
    const int textField = 0, grid = 0, otherProgram = 0;
    const struct
    {
        const char* situation;
        WheelEventContext context;
        WindowHandle expected;
    } cases[] = {
        {"pointer over a grid, focus in a text field", {&textField, &grid, nullptr, true}, &grid},
        {"pointer over a window of another thread or program", {&textField, &otherProgram, nullptr, false}, &textField},
        {"a drag holds the capture", {&textField, &grid, &grid, true}, &textField},
        {"pointer over the focused window", {&textField, &textField, nullptr, true}, &textField},
        {"no window under the pointer", {&textField, nullptr, nullptr, false}, &textField},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getWheelEventTarget(c.context), c.expected) << c.situation;
}
}
}
