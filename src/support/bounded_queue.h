#pragma once
// A queue from one thread to another that holds at most `limit` items: an item put beyond that
// is dropped and counted, so a sender faster than its receiver costs no memory and never waits.
// The receiver takes everything waiting at once.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace kovarel {

template <typename T> class BoundedQueue {
  public:
    explicit BoundedQueue(std::size_t limit) : limit_(limit) {}

    // False when the queue was full and the item dropped.
    bool put(T item) {
        std::lock_guard lock(mutex_);
        if (items_.size() >= limit_) {
            ++dropped_;
            return false;
        }
        items_.push_back(std::move(item));
        return true;
    }

    // Every waiting item, oldest first.
    std::vector<T> take_all() {
        std::lock_guard lock(mutex_);
        std::vector<T> taken(std::make_move_iterator(items_.begin()),
                             std::make_move_iterator(items_.end()));
        items_.clear();
        return taken;
    }

    std::uint64_t dropped() const {
        std::lock_guard lock(mutex_);
        return dropped_;
    }

  private:
    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::deque<T> items_;
    std::uint64_t dropped_ = 0;
};

} // namespace kovarel
