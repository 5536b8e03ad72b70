// A growable list whose reads wrap around: element i reads position i mod Count (the
// remainder keeps the sign of i, as integer remainder does). Writes never wrap: writing
// past the end is an out-of-range error. Value type; not synchronised.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

template <class T>
class LoopList : public std::vector<T> {
public:
    using std::vector<T>::vector;

    int Count() const { return static_cast<int>(this->size()); }

    // NOTE: a negative index yields a negative remainder, which is out of range; the read
    // then fails rather than silently wrapping from the end.
    const T& Get(int index) const {
        if (this->empty()) throw std::out_of_range("LoopList: read from an empty list");
        return (*this)[Checked(index % Count(), index)];
    }

    void Set(int index, T value) { (*this)[Checked(index, index)] = std::move(value); }

private:
    std::size_t Checked(int position, int index) const {
        if (position < 0 || position >= Count()) {
            throw std::out_of_range("LoopList: index " + std::to_string(index) + " is out of range for " +
                                    std::to_string(Count()) + " elements");
        }
        return static_cast<std::size_t>(position);
    }
};
