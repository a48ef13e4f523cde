#pragma once
// Unbounded multi-producer queue: sends never block; a receive tells "empty" from
// "every sender gone". Each end is a small handle; the queue dies with its last handle.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace kovarel {

enum class ReceiveStatus { Item, Empty, Disconnected };

template <typename T> class MessageQueue {
    struct Shared {
        std::mutex mutex;
        std::deque<T> items;
        int senders = 0;
        bool receiver_alive = true;
    };

public:
    class Sender {
    public:
        Sender() = default;
        explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { attach(); }
        Sender(const Sender& other) : shared_(other.shared_) { attach(); }
        Sender(Sender&& other) noexcept : shared_(std::move(other.shared_)) {}
        Sender& operator=(Sender other) noexcept {
            std::swap(shared_, other.shared_);
            return *this;
        }
        ~Sender() { release(); }

        // False when the receiving end is gone (or this handle is empty); never blocks.
        bool send(T item) const {
            if (!shared_) return false;
            std::lock_guard lock(shared_->mutex);
            if (!shared_->receiver_alive) return false;
            shared_->items.push_back(std::move(item));
            return true;
        }
        // How many items wait in the queue, from every sender; zero on an empty handle.
        std::size_t pending() const {
            if (!shared_) return 0;
            std::lock_guard lock(shared_->mutex);
            return shared_->items.size();
        }
        void release() {
            if (!shared_) return;
            {
                std::lock_guard lock(shared_->mutex);
                --shared_->senders;
            }
            shared_.reset();
        }
        explicit operator bool() const { return static_cast<bool>(shared_); }

    private:
        void attach() {
            if (!shared_) return;
            std::lock_guard lock(shared_->mutex);
            ++shared_->senders;
        }
        std::shared_ptr<Shared> shared_;
    };

    class Receiver {
    public:
        Receiver() = default;
        explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&& other) noexcept {
            release();
            shared_ = std::move(other.shared_);
            return *this;
        }
        Receiver(const Receiver&) = delete;
        Receiver& operator=(const Receiver&) = delete;
        ~Receiver() { release(); }

        // Takes the next item without waiting.
        ReceiveStatus try_receive(T& out) {
            if (!shared_) return ReceiveStatus::Disconnected;
            std::lock_guard lock(shared_->mutex);
            if (!shared_->items.empty()) {
                out = std::move(shared_->items.front());
                shared_->items.pop_front();
                return ReceiveStatus::Item;
            }
            return shared_->senders == 0 ? ReceiveStatus::Disconnected : ReceiveStatus::Empty;
        }
        std::optional<T> try_receive() {
            T item{};
            if (try_receive(item) == ReceiveStatus::Item) return item;
            return std::nullopt;
        }
        // Runs `edit` on the waiting items, oldest first, under the queue's lock: for a receiver
        // that must take an item out of turn or drop some. Returns what `edit` returns.
        template <typename Edit> auto edit_waiting(Edit edit) {
            if (!shared_) {
                std::deque<T> none;
                return edit(none);
            }
            std::lock_guard lock(shared_->mutex);
            return edit(shared_->items);
        }
        void release() {
            if (!shared_) return;
            {
                std::lock_guard lock(shared_->mutex);
                shared_->receiver_alive = false;
                shared_->items.clear();
            }
            shared_.reset();
        }
        explicit operator bool() const { return static_cast<bool>(shared_); }

    private:
        std::shared_ptr<Shared> shared_;
    };

    struct Ends {
        Sender sender;
        Receiver receiver;
    };

    static Ends create() {
        auto shared = std::make_shared<Shared>();
        return Ends{Sender(shared), Receiver(shared)};
    }
};

} // namespace kovarel
