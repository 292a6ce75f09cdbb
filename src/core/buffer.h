// A growable array of plain values whose allocations are checked like every
// other (check.h): the one container of the drawing and its helpers.
#pragma once

#include "check.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

template <typename T>
struct Buffer {
    T *items = nullptr;
    size_t size = 0, capacity = 0;

    Buffer() = default;
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer() { std::free(items); }

    void push(const T &item)
    {
        if (size == capacity)
            grow();
        items[size++] = item;
    }
    void grow() { reserve(size + 1); }
    // Room for at least wanted items; the room at least doubles when it grows.
    void reserve(size_t wanted)
    {
        if (wanted <= capacity)
            return;
        // A small first room: a drawing of thousands of small plots keeps
        // several arrays a plot.
        size_t room = capacity ? 2 * capacity : 16;
        if (room < wanted)
            room = wanted;
        items = LG_REALLOC(items, room);
        capacity = room;
    }
    T &operator[](size_t i) { return items[i]; }
    const T &operator[](size_t i) const { return items[i]; }
    T *begin() { return items; }
    T *end() { return items + size; }
    const T *begin() const { return items; }
    const T *end() const { return items + size; }
    void swap(Buffer &other)
    {
        std::swap(items, other.items);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
    }
};
