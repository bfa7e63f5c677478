// The saved state of windows and grid columns as the widget library takes and gives it back: a
// top-level window's size, position and maximised state, and one grid column's type, width and
// visibility. Plain values; pixel sizes belong to the display scale they were taken at.
#pragma once

#include <cstdint>
#include <optional>

namespace kiv
{
// Each grid's data source numbers its own columns; none is the place right of the last column.
enum class ColumnType : int32_t
{
    none = -1,
};

struct ColumnAttribute
{
    ColumnType type{};
    int32_t offset = 0;  // pixels; a stretched column: the width it gives up to the fixed ones
    int32_t stretch = 0; // 0: fixed width
    bool visible = false;

    bool operator==(const ColumnAttribute&) const = default;
};

namespace WindowLayout
{
    struct Position
    {
        int32_t x = 0;
        int32_t y = 0;

        bool operator==(const Position&) const = default;
    };

    struct Rect
    {
        int32_t width = 0;
        int32_t height = 0;
        std::optional<Position> position;
        bool isMaximized = false;

        bool operator==(const Rect&) const = default;
    };
}
}
