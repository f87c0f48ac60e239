// Tables keyed by one 64-bit number: a lump name, or a lump's place. A WAD
// with tens of thousands of textures and patches looks each name up several
// times, and a table of open addressing does that without an allocation or a
// string per name.
#pragma once

#include "wad/WadFormat.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::wad {

// A name as the engine looks it up (at most NameLength bytes, none of them
// NUL) as one number, equal for equal names only.
inline std::uint64_t NameKey(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < name.size() && i < NameLength; ++i) {
        key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    }
    return key;
}

// A lump's offset and size, both 32-bit in a WAD, as one number.
inline std::uint64_t PlaceKey(std::uint64_t offset, std::uint64_t size) { return (offset << 32) ^ (size & 0xFFFFFFFF); }

template <typename Value>
class KeyTable {
public:
    explicit KeyTable(std::size_t expected = 0) { Grow(std::bit_ceil(expected * 2 + 16)); }

    // Adds `key` with `value` unless it is there; true when added.
    bool Emplace(std::uint64_t key, const Value& value) {
        Slot& slot = slots_[SlotOf(key)];
        if (slot.used) return false;
        slot = {key, value, true};
        if (++count_ * 2 > slots_.size()) Grow(slots_.size() * 2);
        return true;
    }
    // Sets the value of `key`, adding it when it is not there.
    void Assign(std::uint64_t key, const Value& value) {
        if (!Emplace(key, value)) slots_[SlotOf(key)].value = value;
    }
    const Value* Find(std::uint64_t key) const {
        const Slot& slot = slots_[SlotOf(key)];
        return slot.used ? &slot.value : nullptr;
    }
    bool Contains(std::uint64_t key) const { return Find(key) != nullptr; }

private:
    struct Slot {
        std::uint64_t key = 0;
        Value value{};
        bool used = false;
    };

    // The slot that holds `key`, or the empty one where it would go.
    std::size_t SlotOf(std::uint64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = Spread(key) & mask;
        while (slots_[at].used && slots_[at].key != key) at = (at + 1) & mask;
        return at;
    }
    static std::size_t Spread(std::uint64_t key) {
        key ^= key >> 29;
        key *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(key ^ (key >> 32));
    }
    void Grow(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        for (const Slot& slot : old) {
            if (slot.used) slots_[SlotOf(slot.key)] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace vorn::wad
