#pragma once
// Seed inputs for a fuzz target: `--write-seeds=DIR` writes them as files and exits, so the
// script can start each run from well-formed inputs of every kind.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace lf::fuzz {

inline void MaybeWriteSeeds(int argc, char** argv, const std::vector<std::vector<unsigned char>>& seeds) {
    const char* flag = "--write-seeds=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
        const std::string dir = argv[i] + std::strlen(flag);
        for (size_t k = 0; k < seeds.size(); ++k) {
            const std::string path = dir + "/seed-" + std::to_string(k);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seeds[k].data(), 1, seeds[k].size(), f);
                std::fclose(f);
            }
        }
        std::exit(0);
    }
}

}  // namespace lf::fuzz
