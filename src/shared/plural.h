#pragma once
// Counted words in shown text: "1 zombie", "2 zombies", "0 zombies".

#include <string_view>

namespace lf {

constexpr std::string_view Plural(long long count, std::string_view one, std::string_view many) {
    return count == 1 || count == -1 ? one : many;
}

}  // namespace lf
