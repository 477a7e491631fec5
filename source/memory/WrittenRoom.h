#pragma once

#include <cstddef>
#include <vector>

namespace ostravel
{
// An empty vector with room for `count` elements, every page of that room already written: made
// before a critical section, it lets the holder fill the vector there without allocating or
// touching fresh memory for the first time (a page fault, which can wait for another thread's
// change of the process's memory map). `reserve` alone allocates without writing.
template <typename T>
std::vector<T> writtenRoom(size_t count)
{
    std::vector<T> room(count);
    room.clear();
    return room;
}
} // namespace ostravel
