#include "platform/gui/textures/draw_data_hash.h"

#include <cstddef>
#include <cstring>

namespace kovarel {
namespace {

// A 64-bit multiply-rotate hash over 8-byte words: fast on the vertex buffers (tens of
// kilobytes a window) and well mixed; nothing adversarial feeds it.
class Hasher {
  public:
    void add_word(std::uint64_t word) {
        std::uint64_t lane = word * prime_2;
        lane = rotate(lane, 31) * prime_1;
        state_ ^= lane;
        state_ = rotate(state_, 27) * prime_1 + prime_4;
    }

    // Four independent lanes over 32-byte blocks, folded in at the end: the multiplications of
    // one lane do not wait for the others', so long vertex buffers hash about four times faster
    // than word after word.
    void add_bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t at = 0;
        if (size >= 32) {
            std::uint64_t lanes[4] = {prime_1 + prime_2, prime_2, 0, 0 - prime_1};
            for (; at + 32 <= size; at += 32) {
                for (int i = 0; i < 4; ++i) {
                    std::uint64_t word = 0;
                    std::memcpy(&word, bytes + at + 8 * i, 8);
                    lanes[i] = rotate(lanes[i] + word * prime_2, 31) * prime_1;
                }
            }
            for (const std::uint64_t lane : lanes)
                add_word(lane);
        }
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, 8);
            add_word(word);
        }
        std::uint64_t tail = 0;
        if (size > at) std::memcpy(&tail, bytes + at, size - at);
        add_word(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }

    void add_float(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add_word(bits);
    }

    void add_pointer(const void* pointer) {
        add_word(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    }

    std::uint64_t value() const {
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= prime_2;
        h ^= h >> 29;
        h *= prime_3;
        h ^= h >> 32;
        return h;
    }

  private:
    static constexpr std::uint64_t prime_1 = 0x9E3779B185EBCA87ull;
    static constexpr std::uint64_t prime_2 = 0xC2B2AE3D27D4EB4Full;
    static constexpr std::uint64_t prime_3 = 0x165667B19E3779F9ull;
    static constexpr std::uint64_t prime_4 = 0x85EBCA77C2B2AE63ull;

    static std::uint64_t rotate(std::uint64_t value, int bits) {
        return (value << bits) | (value >> (64 - bits));
    }

    std::uint64_t state_ = prime_3;
};

} // namespace

std::uint64_t
draw_data_fingerprint(const ImDrawData& data,
                      const std::function<std::uint64_t(ImTextureID)>& texture_version) {
    Hasher hash;
    hash.add_word(data.Valid ? 1 : 0);
    hash.add_float(data.DisplayPos.x);
    hash.add_float(data.DisplayPos.y);
    hash.add_float(data.DisplaySize.x);
    hash.add_float(data.DisplaySize.y);
    hash.add_float(data.FramebufferScale.x);
    hash.add_float(data.FramebufferScale.y);
    hash.add_word(static_cast<std::uint64_t>(data.CmdListsCount));
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // ImDrawVert and ImDrawIdx have no padding: their bytes are their values.
        hash.add_bytes(list.VtxBuffer.Data,
                       static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        hash.add_bytes(list.IdxBuffer.Data,
                       static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        hash.add_word(static_cast<std::uint64_t>(list.CmdBuffer.Size));
        for (const ImDrawCmd& command : list.CmdBuffer) {
            hash.add_float(command.ClipRect.x);
            hash.add_float(command.ClipRect.y);
            hash.add_float(command.ClipRect.z);
            hash.add_float(command.ClipRect.w);
            hash.add_pointer(command.TextureId);
            hash.add_word(texture_version(command.TextureId));
            hash.add_word(command.VtxOffset);
            hash.add_word(command.IdxOffset);
            hash.add_word(command.ElemCount);
            hash.add_word(reinterpret_cast<std::uintptr_t>(command.UserCallback));
            hash.add_pointer(command.UserCallbackData);
        }
    }
    return hash.value();
}

} // namespace kovarel
