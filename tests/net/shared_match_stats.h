#pragma once
// Reads the `--stats` rows of LAN match programs (see src/game/run_stats.h) and compares phones:
// rows are "kind key=value ...", every one with the shared wall-clock `time=`.

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace lf::testing {

struct StatsRow {
    std::string kind;
    std::map<std::string, std::string> field;
    double Number(const std::string& key, double otherwise = -1.0) const {
        auto it = field.find(key);
        return it == field.end() ? otherwise : std::stod(it->second);
    }
    double time() const { return Number("time"); }
};

inline std::vector<StatsRow> ReadStats(const std::string& path) {
    std::vector<StatsRow> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        StatsRow row;
        words >> row.kind;
        for (std::string w; words >> w;)
            if (auto eq = w.find('='); eq != std::string::npos) row.field[w.substr(0, eq)] = w.substr(eq + 1);
        if (!row.kind.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

inline std::vector<const StatsRow*> RowsOf(const std::vector<StatsRow>& rows, const std::string& kind) {
    std::vector<const StatsRow*> out;
    for (const StatsRow& r : rows)
        if (r.kind == kind && r.field.count("time")) out.push_back(&r);
    return out;
}

// "kills_per_player=a,b,c,d"
inline std::vector<int> KillsOf(const StatsRow& row) {
    std::vector<int> kills;
    auto it = row.field.find("kills_per_player");
    if (it == row.field.end()) return kills;
    std::istringstream list(it->second);
    for (std::string k; std::getline(list, k, ',');) kills.push_back(std::stoi(k));
    return kills;
}

// The wall-clock times each round began on a phone (its `round` rows), by round.
inline std::map<int, double> RoundStarts(const std::vector<StatsRow>& rows) {
    std::map<int, double> at;
    for (const StatsRow* r : RowsOf(rows, "round"))
        if (!at.count(static_cast<int>(r->Number("round")))) at[static_cast<int>(r->Number("round"))] = r->time();
    return at;
}

// A `zombies` row: the host time shown and where each slot's zombie stands.
struct ZombiesAt {
    double hostTime = 0.0;
    std::map<int, glm::vec2> slot;
};
// By step of host time (ZombieTrace's 0.25 s).
inline std::map<long, ZombiesAt> ZombieRows(const std::vector<StatsRow>& rows) {
    std::map<long, ZombiesAt> out;
    for (const StatsRow* r : RowsOf(rows, "zombies")) {
        ZombiesAt z;
        z.hostTime = r->Number("at");
        auto it = r->field.find("z");
        if (it != r->field.end()) {
            std::istringstream list(it->second);
            for (std::string item; std::getline(list, item, ',');) {
                int slot = 0;
                float x = 0, y = 0;
                if (std::sscanf(item.c_str(), "%d:%f:%f", &slot, &x, &y) == 3) z.slot[slot] = {x, y};
            }
        }
        out[std::lround(std::floor(z.hostTime / 0.25))] = z;
    }
    return out;
}

// A zombie that stood still, in host time, and for how long this phone showed it standing.
struct StillStretch {
    int slot = 0;
    double from = 0.0, to = 0.0, stood = 0.0;
};
inline std::vector<StillStretch> StillRows(const std::vector<StatsRow>& rows) {
    std::vector<StillStretch> out;
    for (const StatsRow& r : rows)
        if (r.kind == "still")
            out.push_back({static_cast<int>(r.Number("slot")), r.Number("from"), r.Number("to"), r.Number("stood")});
    return out;
}

}  // namespace lf::testing
