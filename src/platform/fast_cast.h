#pragma once
// dynamic_cast for the engine's hot lookups (GetComponent, GetService, contact dispatch), with
// the answer remembered per target type: a short table of the dynamic types seen so far, each
// with whether it converts and by which pointer offset. A hit costs a few pointer compares
// instead of the runtime's walk of the class hierarchy and its name compares. A miss (or a full
// table) falls back to dynamic_cast, so the result is always dynamic_cast's.
//
// The table is a cache of facts about types, not game state; it is per thread, so worlds on
// different threads never share it. Only for classes without virtual bases: there the offset of a
// base within an object depends on the object's dynamic type alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace lf {

namespace fast_cast_detail {

struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool converts = false;
};

template <class To, class From>
struct Memo {
    static constexpr size_t kSize = 64;
    std::array<Entry, kSize> entries{};
    size_t used = 0;
    size_t next = 0;  // replaced next once full

    static Memo& Get() {
        static thread_local Memo memo;
        return memo;
    }
};

}  // namespace fast_cast_detail

template <class To, class From>
To* FastCast(From* p) {
    static_assert(std::is_polymorphic_v<From>);
    if constexpr (std::is_base_of_v<To, From>) {
        return p;
    } else {
        if (p == nullptr) return nullptr;
        using Memo = fast_cast_detail::Memo<To, From>;
        Memo& memo = Memo::Get();
        const std::type_info* type = &typeid(*p);
        for (size_t i = 0; i < memo.used; ++i) {
            const fast_cast_detail::Entry& e = memo.entries[i];
            if (e.type == type)
                return e.converts ? reinterpret_cast<To*>(reinterpret_cast<char*>(p) + e.offset) : nullptr;
        }
        To* result = dynamic_cast<To*>(p);
        fast_cast_detail::Entry& slot = memo.entries[memo.used < Memo::kSize ? memo.used++ : memo.next++ % Memo::kSize];
        slot.type = type;
        slot.converts = result != nullptr;
        slot.offset = result != nullptr ? reinterpret_cast<const char*>(result) - reinterpret_cast<const char*>(p) : 0;
        return result;
    }
}

}  // namespace lf
