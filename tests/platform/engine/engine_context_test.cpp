/*
 * Checks the context that holds at most one value per type and belongs to an engine. The first
 * case takes one context through insertion, replacement, lookup and erasure; the second lets an
 * engine go out of scope and reads the order of destruction from a log that outlives it.
 */
#include "platform/engine/engine_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

struct Recorder {
    Recorder(std::vector<std::string>& log, std::string name) : log(&log), name(std::move(name)) {}
    // A deleted move constructor rules out copying too, so each value logs its death once and no
    // temporary adds an entry.
    Recorder(Recorder&&) = delete;
    ~Recorder() { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};
// Separate types because the context is keyed by type: two plain Recorders would compete for one
// slot.
struct First : Recorder {
    using Recorder::Recorder;
};
struct Second : Recorder {
    using Recorder::Recorder;
};

TEST(EngineContext, OneValuePerTypeKeptUntilErased) {
    qm::EngineContext ctx;
    EXPECT_EQ(ctx.find<int>(), nullptr);
    ctx.emplace<int>(4);
    EXPECT_EQ(ctx.emplace<int>(9), 4) << "emplace keeps an existing value";
    EXPECT_EQ(ctx.replace<int>(9), 9);
    ctx.emplace<std::string>("text");
    EXPECT_EQ(*ctx.find<std::string>(), "text");
    ctx.erase<int>();
    EXPECT_FALSE(ctx.contains<int>());
    EXPECT_TRUE(ctx.contains<std::string>());
    int made = 0;
    ctx.getOrMake<long>([&] {
        ++made;
        return 1L;
    });
    ctx.getOrMake<long>([&] {
        ++made;
        return 2L;
    });
    EXPECT_EQ(made, 1);
}

TEST(EngineContext, ValuesDieWithTheirEngineInReverseOrder) {
    std::vector<std::string> log;
    {
        qm::Engine engine;
        engine.context().emplace<First>(log, "first");
        engine.context().emplace<Second>(log, "second");
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    qm::Engine later;  // a new engine, perhaps at the same address, starts empty
    EXPECT_EQ(later.context().find<First>(), nullptr);
}

}  // namespace
