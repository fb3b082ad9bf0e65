/*
 * Checks, trims and numbers player names. Trimming only strips spaces at the ends, so its result
 * can still be too long or hold control characters and must pass IsValidPlayerName before use.
 */
#include "shared/player_name.h"

#include "platform/net/net_buffer.h"

namespace lf {

namespace {
bool IsSpace(char c) { return c == ' '; }

int Utf8Characters(std::string_view s) {
    int n = 0;
    // Continuation bytes look like 10xxxxxx; skipping them counts code points, so "é", two bytes,
    // adds 1.
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
}  // namespace

bool IsValidPlayerName(std::string_view name) {
    if (name.empty()) return true;
    if (name.size() > player_name::kMaxBytes || IsSpace(name.front()) || IsSpace(name.back())) return false;
    return IsPlainText(name) && Utf8Characters(name) <= player_name::kMaxCharacters;
}

std::string TrimPlayerName(std::string_view typed) {
    while (!typed.empty() && IsSpace(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && IsSpace(typed.back())) typed.remove_suffix(1);
    return std::string(typed);
}

std::string NumberedPlayerName(int index) { return "Player " + std::to_string(index + 1); }

}  // namespace lf
