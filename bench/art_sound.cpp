// Measures how long the game's own art and sound take to make: every clip of the sound book, and the whole
// art book at its recommended sizes (the sizes the game draws at start-up) and at half of them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "content/art/art_book.h"
#include "content/sound/sound_book.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Best of a few runs, to keep scheduler noise out of the figure.
template <class F>
double bestOf(int runs, F&& f) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, seconds(t0));
    }
    return best;
}

}  // namespace

int main() {
    std::printf("sound book\n");
    double soundTotal = 0;
    for (const std::string& name : qm::clipNames()) {
        size_t samples = 0;
        const double t = bestOf(3, [&] { samples = qm::makeClip(name).samples.size(); });
        soundTotal += t;
        std::printf("  %-14s %7.2f ms  (%zu samples)\n", name.c_str(), t * 1000, samples);
    }
    std::printf("  all clips      %7.2f ms\n", soundTotal * 1000);

    std::vector<std::pair<std::string, double>> figures{{"all_clips_ms", soundTotal * 1000}};
    for (double factor : {1.0, 0.5}) {
        std::printf("art book at %.0f%% of the recommended sizes\n", factor * 100);
        double total = 0, backgrounds = 0, slowest = 0;
        std::string slowestName;
        for (const qm::ArtInfo& info : qm::artCatalogue()) {
            const int h = std::max(1, static_cast<int>(info.recommendedHeightPx * factor));
            const double t = bestOf(2, [&] { (void)qm::drawArt(info.name, h); });
            total += t;
            if (info.group == "worlds") backgrounds += t;
            if (t > slowest) {
                slowest = t;
                slowestName = info.name;
            }
        }
        std::printf("  %zu items      %7.2f ms  (backgrounds %.2f ms; slowest %s %.2f ms)\n",
                    qm::artCatalogue().size(), total * 1000, backgrounds * 1000, slowestName.c_str(),
                    slowest * 1000);
        const std::string at = factor == 1.0 ? "full" : "half";
        figures.emplace_back("art_" + at + "_ms", total * 1000);
        figures.emplace_back("backgrounds_" + at + "_ms", backgrounds * 1000);
    }
    for (const auto& [key, value] : figures) std::printf("%s: %.2f\n", key.c_str(), value);
    return 0;
}
