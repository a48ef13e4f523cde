#pragma once
// Unbounded multi-producer queue: sends never block; a receive tells "empty" from
// "every sender gone". Each end is a small handle; the queue dies with its last handle.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "support/wake_signal.h"

namespace kovarel {

enum class ReceiveStatus { Item, Empty, Disconnected };

template <typename T> class MessageQueue {
    struct Shared {
        std::mutex mutex;
        std::deque<T> items;
        std::uint64_t sent = 0;  // items ever put in, by every sender
        std::uint64_t taken = 0; // items the receiver has taken out
        int senders = 0;
        bool receiver_alive = true;
        std::shared_ptr<WakeSignal> doorbell; // rung by every item put in, when set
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
            std::shared_ptr<WakeSignal> doorbell;
            {
                std::lock_guard lock(shared_->mutex);
                if (!shared_->receiver_alive) return false;
                shared_->items.push_back(std::move(item));
                ++shared_->sent;
                doorbell = shared_->doorbell;
            }
            if (doorbell) doorbell->ring();
            return true;
        }
        // How many items wait in the queue, from every sender; zero on an empty handle.
        std::size_t pending() const {
            if (!shared_) return 0;
            std::lock_guard lock(shared_->mutex);
            return shared_->items.size();
        }
        // How many items every sender has put in so far, and how many the receiver has taken
        // out (in turn or not). A sender that notes `sent_count` after a burst knows the burst
        // has been taken once `taken_count` reaches that mark, give or take the few items a
        // receiver takes out of turn.
        std::uint64_t sent_count() const { return count(&Shared::sent); }
        // Runs `edit` on the waiting items, oldest first, under the queue's lock: for a sender
        // that replaces a waiting item or decides from the backlog whether to add more. Items
        // it adds count as sent, items it removes as taken. Nothing is kept once the receiver
        // is gone.
        template <typename Edit> auto edit_waiting(Edit edit) const {
            std::deque<T> none;
            if (!shared_) return edit(none);
            std::shared_ptr<WakeSignal> doorbell;
            // Declared before the lock, so that it rings once the lock is given back.
            struct RingOnAdd {
                std::shared_ptr<WakeSignal>& doorbell;
                ~RingOnAdd() {
                    if (doorbell) doorbell->ring();
                }
            } ring_on_add{doorbell};
            std::lock_guard lock(shared_->mutex);
            if (!shared_->receiver_alive) return edit(none);
            const std::size_t before = shared_->items.size();
            struct CountChange {
                Shared& shared;
                std::size_t before;
                std::shared_ptr<WakeSignal>& doorbell;
                ~CountChange() {
                    const std::size_t after = shared.items.size();
                    if (after > before) {
                        shared.sent += after - before;
                        doorbell = shared.doorbell;
                    } else {
                        shared.taken += before - after;
                    }
                }
            } count_change{*shared_, before, doorbell};
            return edit(shared_->items);
        }
        std::uint64_t taken_count() const { return count(&Shared::taken); }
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
        std::uint64_t count(std::uint64_t Shared::*field) const {
            if (!shared_) return 0;
            std::lock_guard lock(shared_->mutex);
            return (*shared_).*field;
        }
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
                ++shared_->taken;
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
        // that must take an item out of turn or drop some. Returns what `edit` returns. Items it
        // removes count as taken.
        template <typename Edit> auto edit_waiting(Edit edit) {
            if (!shared_) {
                std::deque<T> none;
                return edit(none);
            }
            std::lock_guard lock(shared_->mutex);
            const std::size_t before = shared_->items.size();
            struct CountRemoved {
                Shared& shared;
                std::size_t before;
                ~CountRemoved() {
                    if (shared.items.size() < before) shared.taken += before - shared.items.size();
                }
            } count_removed{*shared_, before};
            return edit(shared_->items);
        }
        // Every item put in from now on rings `doorbell`: for a receiver that waits for other
        // things too and must not miss an item while it does.
        void ring_on_send(std::shared_ptr<WakeSignal> doorbell) {
            if (!shared_) return;
            std::lock_guard lock(shared_->mutex);
            shared_->doorbell = std::move(doorbell);
        }
        void release() {
            if (!shared_) return;
            {
                std::lock_guard lock(shared_->mutex);
                shared_->receiver_alive = false;
                shared_->doorbell.reset();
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
