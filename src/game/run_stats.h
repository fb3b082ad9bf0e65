#pragma once
// Periodic figures of a running program, for long runs that must show nothing grows
// (`lanternfall --stats FILE`, read by scripts/soak). Every `everySeconds` of wall-clock time one
// line is written:
//   sample wall=<s> frames=<n> match=<n> round=<r> frame_ms=<mean> frame_ms_max=<max>
//          cpu_ms=<processor ms per frame> <counts>
// at the start of each round (the last wave cleared: the same point of every round) one line:
//   round match=<n> round=<r> frames=<n> <counts>
// and each time the own hero falls one line:
//   defeat match=<n> round=<r> kills=<k> frames=<n> wall=<s>
// where <counts> is: rss_kb=<kB> objects=<n> behaviours=<n> pool.<name>=<in play>/<made> ...
// Each of these rows ends with <match>, so that several programs' rows can be compared:
//   time=<s since 1970, the shared wall clock> game=<this phone's game time s> and, in a match,
//   round=<r> alive=<zombies alive> kills_per_player=<k0>,<k1>,<k2>,<k3> (as this phone shows them)
// In a LAN match, also a row whenever the kills shown change:
//   kills frames=<n> <match>
// whenever a window's boards go down or come back (one digit per window, 1: no boards):
//   windows frames=<n> broken=<0110...> <match>
// and the zombies' places and still stretches of ZombieTrace (run_stats_zombies.h).
// Off unless a file is given; the figures cost nothing between samples.

#include <string>

namespace lf {

class World;

struct RunStatsOptions {
    std::string file;          // empty: no figures
    double everySeconds = 5.0;  // wall-clock seconds between samples
};

// Puts the reporter on a kept object before the first scene. Returns false, and fails the
// program's run with one sentence, when the file cannot be opened.
bool InstallRunStats(World& world, const RunStatsOptions& options);

}  // namespace lf
