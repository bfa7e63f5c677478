// Read-ahead for passes over the items of a large comparison tree. Each item is its own allocation,
// so a pass that waits for one item after the other runs at the speed of memory latency; asking for
// the items a few steps ahead keeps many loads in flight. Only a hint: nothing here fails.
#pragma once

#include <cstddef>

namespace mrq
{
// A file item with the control block in front of it (shared ownership made in one allocation) is
// about 120 bytes: at most three cache lines, wherever it starts.
// A pass that changes the items asks for them to be written: the lines then come without a second
// round for the right to write them.
enum class ReadAhead
{
    read,
    write,
};

template <ReadAhead mode = ReadAhead::read>
inline void readAheadItem(const void* item)
{
    constexpr int write = mode == ReadAhead::write ? 1 : 0;
    const char* const start = static_cast<const char*>(item);
    __builtin_prefetch(start - 16, write);
    __builtin_prefetch(start + 48, write);
    __builtin_prefetch(start + 100, write);
}

// fun(element) for each item pointer of the list, in order, the items a few steps ahead asked for.
template <ReadAhead mode = ReadAhead::read, class List, class Fun>
void forEachReadingAhead(const List& list, Fun&& fun)
{
    constexpr size_t readAhead = 8;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + readAhead < count)
            readAheadItem<mode>(list[i + readAhead]);
        fun(*list[i]);
    }
}
}
