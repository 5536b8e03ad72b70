// A growable list whose reads wrap around: element i reads position i mod Count (the
// remainder keeps the sign of i, as integer remainder does). Writes never wrap: writing
// past the end is an out-of-range error. Elements are reached only through Get and Set; the
// vector's unchecked operator[] (and at, data) are not offered. Value type; not synchronised.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

template <class T>
class LoopList : private std::vector<T> {
    using Base = std::vector<T>;

public:
    using Base::Base;
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::size_type;
    using typename Base::value_type;

    using Base::begin;
    using Base::cbegin;
    using Base::cend;
    using Base::clear;
    using Base::emplace_back;
    using Base::empty;
    using Base::end;
    using Base::erase;
    using Base::insert;
    using Base::pop_back;
    using Base::push_back;
    using Base::reserve;
    using Base::size;

    bool operator==(const LoopList& other) const { return static_cast<const Base&>(*this) == other; }

    int Count() const { return static_cast<int>(this->size()); }

    // NOTE: a negative index yields a negative remainder, which is out of range; the read
    // then fails rather than silently wrapping from the end.
    const T& Get(int index) const {
        if (this->empty()) throw std::out_of_range("LoopList: read from an empty list");
        return Base::operator[](Checked(index % Count(), index));
    }

    void Set(int index, T value) { Base::operator[](Checked(index, index)) = std::move(value); }

private:
    std::size_t Checked(int position, int index) const {
        if (position < 0 || position >= Count()) {
            throw std::out_of_range("LoopList: index " + std::to_string(index) + " is out of range for " +
                                    std::to_string(Count()) + " elements");
        }
        return static_cast<std::size_t>(position);
    }
};
