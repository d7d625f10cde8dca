#pragma once
#include <cstddef>
#include <deque>
#include <vector>

namespace hw {

// Buffers for work that may start again inside itself (an event handler called from it that
// removes another collider): one buffer per level of nesting, each kept with its room between
// uses, so the work allocates nothing once each level has been reached. A new level never
// moves the buffers of the levels in use.
template <class T>
class NestedScratch {
public:
    // The buffer of the next level, empty, for as long as the lease lives.
    class Lease {
    public:
        explicit Lease(NestedScratch& scratch) : scratch(scratch) {
            if (scratch.depth == scratch.levels.size()) scratch.levels.emplace_back();
            buffer = &scratch.levels[scratch.depth++];
            buffer->clear();
        }
        ~Lease() {
            buffer->clear();
            --scratch.depth;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() const { return *buffer; }
        std::vector<T>* operator->() const { return buffer; }

    private:
        NestedScratch& scratch;
        std::vector<T>* buffer;
    };

    // Makes room for `n` items on the first level, ahead of the first use.
    void Reserve(size_t n) {
        if (levels.empty()) levels.emplace_back();
        levels.front().reserve(n);
    }

private:
    std::deque<std::vector<T>> levels;
    size_t depth = 0;
};

}  // namespace hw
