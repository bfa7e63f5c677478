// How an idle synchronisation worker takes work from the longest queue: every second item, starting
// with the first, so both keep their order and a large folder is split with one look at the queues.
// Nothing here fails but by allocation.
//
//   victim {0 1 2 3 4} => thief gets {0 2 4}, victim keeps {1 3}
#pragma once

#include <cstddef>
#include <utility>

namespace mrq
{
template <class Queue>
void stealEverySecond(Queue& victim, Queue& thief)
{
    const size_t n = victim.size();
    for (size_t pos = 0; pos < n; ++pos)
    {
        auto item = std::move(victim.front());
        victim.pop_front();
        (pos % 2 == 0 ? thief : victim).push_back(std::move(item));
    }
}
}
