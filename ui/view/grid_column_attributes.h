// The column layouts of the grids as the global settings store them, turned into the grid control's
// column configuration and back. A stored list is completed from its defaults: every column type of
// the defaults appears exactly once, stored columns keep their order, width and visibility, types the
// stored list lacks (a program update added a column) follow with their default values, and a stored
// type the defaults do not know stays. Pure functions; nothing fails.
//
//   stored {},                       defaults {A, B, C} => {A, B, C}
//   stored {C', A', C''},            defaults {A, B, C} => {C', A', B}
#pragma once

#include "base/config/dpi_layout.h"
#include "kiv/window_layout.h"

#include <unordered_set>
#include <vector>

namespace mrq
{
template <class ColumnType>
std::vector<kiv::ColumnAttribute> toGridColumnAttributes(const std::vector<ColumnAttrib<ColumnType>>& stored,
                                                         const std::vector<ColumnAttrib<ColumnType>>& defaults)
{
    std::vector<kiv::ColumnAttribute> output;
    std::unordered_set<int32_t> typesSeen;
    const auto keepFirstOfType = [&](const ColumnAttrib<ColumnType>& attr) {
        if (typesSeen.insert(static_cast<int32_t>(attr.type)).second)
            output.push_back({static_cast<kiv::ColumnType>(attr.type), attr.offset, attr.stretch, attr.visible});
    };
    for (const ColumnAttrib<ColumnType>& attr : stored)
        keepFirstOfType(attr);
    for (const ColumnAttrib<ColumnType>& attr : defaults)
        keepFirstOfType(attr);
    return output;
}

// The overview grid's lists.
inline std::vector<kiv::ColumnAttribute> toGridColumnAttributesTree(const std::vector<ColAttribTree>& stored,
                                                                    const std::vector<ColAttribTree>& defaults)
{
    return toGridColumnAttributes(stored, defaults);
}

// Field by field, in order.
template <class ColumnType>
std::vector<ColumnAttrib<ColumnType>> fromGridColumnAttributes(const std::vector<kiv::ColumnAttribute>& grid)
{
    std::vector<ColumnAttrib<ColumnType>> output;
    output.reserve(grid.size());
    for (const kiv::ColumnAttribute& attr : grid)
        output.push_back({static_cast<ColumnType>(attr.type), attr.offset, attr.stretch, attr.visible});
    return output;
}
}
