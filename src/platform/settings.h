#pragma once
// Persistent integers by key, kept in "settings.json" in the data folder, and a few texts (the
// player's name) in "settings_texts.json" beside it, so that a build which knows only integers
// still reads its file. A key holds one kind: setting a text replaces an integer of the same key
// and the other way round; reading the other kind gives the default.
//
// Every write is saved at once and atomically (temporary file, flush, rename), so a crash never
// leaves a half-written file. A damaged file is moved aside to "settings.json.damaged" (or
// "settings_texts.json.damaged"), reported once in the log, and the game goes on from defaults
// for what it held (absent keys read 0).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace lf {

class Log;

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kTextsFileName = "settings_texts.json";

    Settings(Log& log) : log_(log) {}

    // Reads the store from `folder` (created when missing). An empty folder keeps everything in
    // memory only, for tests that need no files.
    void Open(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const { return folder_; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    // The text under `key`, or `defaultValue` when the key holds none (absent, or an integer).
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Returns false (and logs) when the file could not be written; the value is kept in memory.
    bool Save();

private:
    void SetAside(const char* name);
    // Writes the integers' file, the texts' file or both (only what a change touched).
    bool SaveFiles(bool numbers, bool texts);
    Log& log_;
    std::filesystem::path folder_;
    std::map<std::string, int, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace lf
