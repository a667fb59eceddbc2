/*
 * Checks bot::leastSquaresSlope on fixed point lists, including none and a single point, where 0
 * is expected.
 */
#include "content/bot/soak.h"

#include <gtest/gtest.h>

namespace {

TEST(Soak, LeastSquaresSlope) {
    // Slopes follow sum(dx*dy) / sum(dx*dx) about the means: the noisy case gives 300 / 500 = 0.6.
    struct Case {
        std::vector<std::pair<double, double>> points;
        double slope;
    } cases[] = {
        {{}, 0.0},
        {{{50, 100}}, 0.0},
        {{{50, 100}, {60, 100}, {70, 100}}, 0.0},
        {{{50, 1000}, {60, 1010}, {70, 1020}}, 1.0},
        {{{50, 1000}, {60, 1030}, {70, 1000}, {80, 1030}}, 0.6},  // noise around a flat line still slopes a bit
        {{{60, 2000}, {70, 1990}, {80, 1980}}, -1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(bot::leastSquaresSlope(c.points), c.slope, 1e-9);
}

}  // namespace
