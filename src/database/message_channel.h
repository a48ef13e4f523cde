#pragma once
// An unbounded queue between threads with separate sending and receiving ends. Sends never
// block; once every sender is gone the receiver sees the channel closed after draining it,
// and once the receiver is gone sends report failure.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kovarel {

namespace detail {
template <typename T> struct ChannelState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<T> items;
    int senders = 1;
    bool receiver_alive = true;
};
} // namespace detail

template <typename T> class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&&) noexcept = default;
    Sender& operator=(const Sender&) = delete;
    Sender& operator=(Sender&&) = delete;
    ~Sender() { close(); }

    // False when the receiving end has been dropped.
    bool send(T item) {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->items.push_back(std::move(item));
        }
        state_->arrived.notify_one();
        return true;
    }

    // Drops this sending end now.
    void close() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            --state_->senders;
        }
        state_->arrived.notify_all();
        state_.reset();
    }

  private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T> class Receiver {
  public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        release();
        state_ = std::move(other.state_);
        return *this;
    }
    ~Receiver() { release(); }

    // The oldest item, if one is waiting.
    std::optional<T> try_receive() {
        std::lock_guard lock(state_->mutex);
        return pop();
    }

    // Waits up to `timeout` for an item; empty on time-out or when the channel is closed.
    std::optional<T> receive_for(std::chrono::milliseconds timeout) {
        std::unique_lock lock(state_->mutex);
        state_->arrived.wait_for(lock, timeout,
                                 [&] { return !state_->items.empty() || state_->senders == 0; });
        return pop();
    }

    // Every sender is gone and nothing is left to read.
    bool closed() const {
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->items.empty();
    }

  private:
    std::optional<T> pop() {
        if (state_->items.empty()) return std::nullopt;
        T item = std::move(state_->items.front());
        state_->items.pop_front();
        return item;
    }
    void release() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        state_->items.clear();
    }
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T> std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace kovarel
