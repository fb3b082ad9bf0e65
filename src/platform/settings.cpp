#include "platform/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log.h"
#include "platform/web/browser_storage.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

// Reads one settings file into `out`, taking only values `take` accepts; false when the file is
// damaged (not a JSON object, or a value of another kind), and `out` is then left empty.
template <class Map, class Take>
bool ReadFile(const fs::path& file, Map& out, Take take) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    bool valid = doc.is_object();
    if (valid)
        for (auto& [key, value] : doc.items())
            if (!take(out, key, value)) {
                valid = false;
                break;
            }
    if (!valid) out.clear();
    return valid;
}

bool WriteFile(const fs::path& file, const std::string& text) {
    const fs::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    std::error_code ec;
    if (ok) fs::rename(temp, file, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

void Settings::Open(const fs::path& folder) {
    folder_ = folder;
    values_.clear();
    texts_.clear();
    if (folder_.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const auto integers = [](auto& out, const std::string& key, const nlohmann::json& value) {
        if (!value.is_number_integer()) return false;
        out[key] = value.get<int>();
        return true;
    };
    const auto texts = [](auto& out, const std::string& key, const nlohmann::json& value) {
        if (!value.is_string()) return false;
        out[key] = value.get<std::string>();
        return true;
    };
    // The texts have a file of their own, so a build that knows only integers still reads its
    // own file; a damaged file loses only what it held.
    if (!ReadFile(folder_ / kFileName, values_, integers)) SetAside(kFileName);
    if (!ReadFile(folder_ / kTextsFileName, texts_, texts)) SetAside(kTextsFileName);
}

void Settings::SetAside(const char* name) {
    std::error_code ec;
    const fs::path file = folder_ / name;
    const fs::path aside = folder_ / (std::string(name) + ".damaged");
    fs::rename(file, aside, ec);
    log_.Error("Settings file " + file.string() + " is damaged; kept as " + aside.string() +
               ", starting from defaults.");
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

void Settings::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    const bool wasText = texts_.erase(std::string(key)) > 0;
    values_.insert_or_assign(std::string(key), value);
    SaveFiles(true, wasText);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = texts_.find(key);
    return it != texts_.end() ? it->second : std::string(defaultValue);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    auto it = texts_.find(key);
    if (it != texts_.end() && it->second == value) return;
    const bool wasNumber = values_.erase(std::string(key)) > 0;
    texts_.insert_or_assign(std::string(key), std::string(value));
    SaveFiles(wasNumber, true);
}

bool Settings::HasString(std::string_view key) const { return texts_.find(key) != texts_.end(); }

bool Settings::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end() || texts_.find(key) != texts_.end();
}

void Settings::DeleteKey(std::string_view key) {
    const bool number = values_.erase(std::string(key)) > 0;
    const bool text = texts_.erase(std::string(key)) > 0;
    if (number || text) SaveFiles(number, text);
}

bool Settings::Save() { return SaveFiles(true, true); }

bool Settings::SaveFiles(bool numbers, bool texts) {
    if (folder_.empty()) return true;
    bool ok = true;
    if (numbers) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : values_) doc[key] = value;
        const fs::path file = folder_ / kFileName;
        if (!WriteFile(file, doc.dump(2) + "\n")) {
            log_.Error("Could not save settings to " + file.string() + ".");
            ok = false;
        }
    }
    std::error_code ec;
    const fs::path textFile = folder_ / kTextsFileName;
    if (texts && (!texts_.empty() || fs::exists(textFile, ec))) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : texts_) doc[key] = value;
        if (!WriteFile(textFile, doc.dump(2) + "\n")) {
            log_.Error("Could not save settings to " + textFile.string() + ".");
            ok = false;
        }
    }
    if (ok) PersistDataFolder();
    return ok;
}

}  // namespace lf
