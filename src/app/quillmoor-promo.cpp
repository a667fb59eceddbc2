// The promotion banner's online parts, from the command line, over the game's own code:
//   quillmoor-promo fetch [--host HOST:PORT] [--ca FILE] [--package ID]    the catalogue (app/promo_fetch.h)
//   quillmoor-promo video FILE|URL [--cache DIR]                          a clip (app/promo_video.h)
//   quillmoor-promo clip OUT.mp4 [--art NAME] [--seconds N]                 a clip to try (app/promo_clip.h)
// Each subcommand lives in a header of its own beside this file and has one row in the table below.
#include <cstdio>
#include <cstring>

#include "app/promo_clip.h"
#include "app/promo_fetch.h"
#include "app/promo_video.h"
#include "app/tool_args.h"

namespace {

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);  // the arguments after the subcommand's name
};

constexpr Subcommand kSubcommands[] = {
    {"fetch", promotool::runFetch},
    {"video", promotool::runVideo},
    {"clip", promotool::runClip},
};

}  // namespace

namespace {
// Every subcommand's usage line, as its own usage prints it.
int help() {
    std::fputs(
        "usage: quillmoor-promo fetch [--host HOST:PORT] [--ca FILE] [--package ID]\n"
        "       quillmoor-promo video FILE|URL [--cache DIR]\n"
        "       quillmoor-promo clip OUT.mp4 [--art NAME] [--seconds N]\n",
        stdout);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return help();
    if (argc >= 2)
        for (const Subcommand& sub : kSubcommands)
            if (std::strcmp(argv[1], sub.name) == 0) return sub.run(argc - 2, argv + 2);
    std::fputs("usage: quillmoor-promo SUBCOMMAND ...\n  subcommands:", stderr);
    for (const Subcommand& sub : kSubcommands) std::fprintf(stderr, " %s", sub.name);
    std::fputs("\n", stderr);
    return 2;
}
