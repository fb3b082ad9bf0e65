// lanternfall: the game's program. Options are described by --help and in the README.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <regex>

#include "game/game.h"
#include "game/lan_autoplay.h"
#include "game/run_stats.h"
#include "platform/program.h"

// Fills three option structs from the command line, then starts the program with them. Each option
// is bound to a variable that the parse writes, so the code that depends on an option comes after
// the parse. Next the window text is turned into numbers, and the values that the general options
// share with the autopilot are copied across. The game itself is set up through a hook given to
// RunProgram, whose result becomes the exit code. A command line that cannot be used ends the run
// before that.
int main(int argc, char** argv) {
    lf::ProgramOptions options;
    CLI::App cli{"Lanternfall: survive the zombie waves, alone or with friends on the local network."};
    // Kept as text because one option carries two numbers; it is split after the parse, and empty
    // means no size was asked for.
    std::string window;
    cli.add_flag("--headless", options.headless, "Run without a display (offscreen, fixed frame time)");
    cli.add_flag("--bot", options.bot, "Let the autopilot play the own hero");
    cli.add_flag("--verbose", options.verbose,
                 "Print the game's debug lines too (they are always kept in lanternfall.log in the data folder)");
    cli.add_option("--seed", options.seed, "Seed of the random numbers");
    cli.add_option("--data-dir", options.dataDir, "Folder for settings, screenshots and the log of the last run");
    cli.add_option("--window", window, "Window size, WxH (default 1280x720)");
    cli.add_flag("--fullscreen", options.fullscreen, "Play full screen");
    cli.add_option("--frames", options.frames, "Stop after this many frames");
    cli.add_option("--scene", options.scene, "Start in this scene (for example testscene)");
    cli.add_option("--screenshot", options.screenshot, "Save the last frame as this PNG file before exiting");
    cli.add_option("--broadcast-address", options.broadcastAddress,
                   "Where LAN game beacons go: a broadcast address (default 127.255.255.255, this machine "
                   "only) or \"interfaces\" for the local networks");
    lf::RunStatsOptions stats;
    cli.add_option("--stats", stats.file, "Write memory, object, pool and frame-time figures to this file");
    // Zero and negative intervals are refused at the parse.
    cli.add_option("--stats-every", stats.everySeconds, "Wall-clock seconds between --stats samples (default 5)")
        ->check(CLI::PositiveNumber);
    // The LAN autopilot plays a hosted or joined game without a person at the menus: for tests
    // and demonstrations, so --help lists its options apart from the player's.
    const std::string autopilot = "Autopilot and test options (a LAN game played without the menus)";
    lf::LanAutoplayOptions lan;
    // The returned pointer is kept so that later options can name this one in excludes().
    auto* host = cli.add_option("--host", lan.host, "Host a LAN game with this name; it starts once --players joined")
                     ->check(CLI::Validator(
                         [](const std::string& n) {
                             // A CLI11 validator accepts by returning an empty string; any other
                             // text is the error shown. size() counts bytes, not characters, so an
                             // accented letter in UTF-8 uses up two or more.
                             return n.empty() || n.size() > lf::kMaxLanGameNameBytes
                                        ? "a game name has 1 to " + std::to_string(lf::kMaxLanGameNameBytes) + " bytes"
                                        : std::string();
                         },
                         "NAME"))
                     ->group(autopilot);
    // CLI11 applies an exclusion in both directions, so --host with --join is refused in either
    // order.
    auto* join = cli.add_option("--join", lan.join, "Join the LAN game with this name")->excludes(host)->group(autopilot);
    cli.add_option("--join-address", lan.joinAddress,
                   "Join the LAN game at this address (\"address\" or \"address:port\"), typed into the join panel")
        ->excludes(host)
        ->excludes(join)
        ->group(autopilot);
    // Both ends are allowed. The check runs on a value given on the command line, not on the
    // field's default.
    cli.add_option("--players", lan.players, "Players the host waits for (2 to 4)")->check(CLI::Range(2, 4))->group(autopilot);
    // 0 is allowed here but not for --beacon-port, whose range starts at 1.
    cli.add_option("--game-port", lan.gamePort, "The host's game port (0: any free port)")->check(CLI::Range(0, 65535))->group(autopilot);
    cli.add_option("--beacon-port", lan.beaconPort, "The LAN discovery port")->check(CLI::Range(1, 65535))->group(autopilot);
    cli.add_option("--leave-in-round", lan.leaveInRound,
                   "With --host or --join: leave the match a few seconds into this round (a host ends it)")
        ->check(CLI::Range(1, 1000))
        ->group(autopilot);
    cli.add_option("--until-teammates-kill", lan.untilTeammatesKill,
                   "With --bot: the host plays until each joiner's bolt or arrow has killed one of its zombies, "
                   "or this round began, and then ends the game; joiners play until it ends")
        ->check(CLI::Range(1, 1000))
        ->group(autopilot);
    cli.add_option(
           "--fall-in-round", lan.fallInRound,
           "With --bot and --host or --join: give up from this round on (walk into the zombies), so the hero falls")
        ->check(CLI::Range(1, 1000))
        ->group(autopilot);
    cli.add_option("--fall-after-host", lan.fallAfterHost,
                   "With --bot and --join: give up this many seconds after the host's hero fell")
        ->check(CLI::Range(0.1, 1000.0))
        ->excludes(host)
        ->group(autopilot);
    cli.add_option(
           "--repair-in-round", lan.repairInRound,
           "With --bot and --host or --join: in this round, go to board up the nearest broken window first, once")
        ->check(CLI::Range(1, 1000))
        ->group(autopilot);
    // At a pace of 2, ten game seconds take five wall-clock seconds.
    cli.add_option("--pace", lan.pace,
                   "With --host or --join: play at this many game seconds per wall-clock second (headless runs "
                   "otherwise run as fast as they can), so several programs keep one pace")
        ->check(CLI::Range(0.1, 100.0))
        ->group(autopilot);
    // CLI11 also throws for --help. cli.exit prints the help or the error and returns the matching
    // exit code, 0 for help.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!window.empty()) {
        std::smatch m;
        // regex_match needs the whole text to fit, so "1280x720p" is refused. Five digits at most
        // keep each number to 99999, which std::stoi can hold.
        static const std::regex size(R"((\d{2,5})x(\d{2,5}))");
        if (!std::regex_match(window, m, size)) {
            std::fprintf(stderr, "--window takes a size like 1280x720, not \"%s\".\n", window.c_str());
            return 1;
        }
        // For "1280x720", m[1] is "1280" and m[2] is "720". The matches point into `window`, so it
        // must not change before both are read.
        options.width = std::stoi(m[1]);
        options.height = std::stoi(m[2]);
    }
    // --fullscreen alone counts as a window choice too, with width and height left at their
    // defaults.
    options.windowGiven = !window.empty() || options.fullscreen;
    lf::GameHooks hooks;
    // --bot and --seed each serve two structs. The copies must follow the parse and come before
    // RunProgram, since the hook passes `lan` on.
    lan.playMatch = options.bot;
    lan.seed = options.seed;
    // `lan` and `stats` are captured by reference, so they must outlive every call of the hook;
    // they do while main waits in RunProgram. Both installers are called whether or not their
    // options were given.
    hooks.registerGame = [&lan, &stats](lf::World& world, const lf::ProgramOptions& o) {
        lf::RegisterGame(world, o);
        lf::InstallLanAutopilot(world, lan);
        lf::InstallRunStats(world, stats);
    };
    return lf::RunProgram(options, hooks);
}
