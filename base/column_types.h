// Column identities of the side and centre file grids and the path form a side grid shows; their numbers are stored in
// settings files.
#pragma once
#include <cstdint>
namespace mrq
{
enum class ColumnTypeRim : int32_t { path = 0, size = 1, date = 2, extension = 3 };
enum class ColumnTypeCenter : int32_t { checkbox = 0, category = 1, action = 2 };
enum class ItemPathFormat : int32_t { itemName = 0, relativePath = 1, fullPath = 2 };
}
