#pragma once
// A secret held in memory (the radio's network password): readable by the code that must send
// it, never printable, and overwritten with zeros when it is dropped or moved from.
#include <algorithm>
#include <string>
#include <string_view>

namespace kovarel {

class SecretText {
  public:
    SecretText() = default;
    explicit SecretText(std::string text) : text_(std::move(text)) {}
    SecretText(const SecretText& other) : text_(other.text_) {}
    SecretText(SecretText&& other) noexcept : text_(other.text_) { other.wipe(); }
    SecretText& operator=(SecretText other) noexcept {
        wipe();
        text_.swap(other.text_);
        return *this;
    }
    ~SecretText() { wipe(); }

    std::string_view reveal() const { return text_; }
    bool empty() const { return text_.empty(); }

    void wipe() {
        volatile char* p = text_.data();
        for (std::size_t i = 0; i < text_.size(); ++i)
            p[i] = 0;
        text_.clear();
    }

  private:
    std::string text_;
};

} // namespace kovarel
