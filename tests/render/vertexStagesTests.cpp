// The table of vertex modules the renderer's culling asks, and the culling switch.
#include "render/vertexStages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qvr;

namespace {

// A model function that puts nothing anywhere; it exists so that modelled entries get a non-null
// function, which the table needs before it enters them.
void placeNothing(const cGeometryNode&, const cShaderVariables&, cStagePlacement&) {}

} // namespace

TEST(VertexStages, AProgramsStageIsItsOneMainModuleWhenTheTableKnowsEveryModule)
{
    cVertexStageTable table;
    // Each call returns the table, so entries chain: a library module, a still main module, one
    // lifting vertices by at most 0.8, and one placed by a model function.
    table.library("lib_v").still("water_v").lifting("splash_v", 0.8f).modelled("snake_v", placeNothing);

    // The lookup takes every module a program links and succeeds when each one is in the table and
    // exactly one of them is a main module.
    const cVertexStage* water = table.find({"lib_v", "water_v"});
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->isStill());
    EXPECT_EQ(table.find({"water_v"}), water) << "the library is not needed";
    EXPECT_EQ(table.find({"water_v", "lib_v"}), water) << "nor its place in the list";
    const cVertexStage* splash = table.find({"lib_v", "splash_v"});
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->reach, 0.8f);
    EXPECT_FALSE(splash->isStill());
    const cVertexStage* snake = table.find({"lib_v", "snake_v"});
    ASSERT_NE(snake, nullptr);
    EXPECT_TRUE(snake->model);
    EXPECT_FALSE(snake->isStill());
    // A modelled stage gives no numeric bound, so its reach is infinite.
    EXPECT_EQ(snake->reach, HUGE_VALF) << "only the model can tell where it puts a vertex";

    // Anything the table cannot vouch for has no stage: the draw is whole.
    EXPECT_EQ(table.find({"lib_v", "corridor_v"}), nullptr) << "an unknown main module";
    // One unknown name spoils the whole list, even beside a known main module.
    EXPECT_EQ(table.find({"extra_v", "water_v"}), nullptr) << "an unknown module beside a known one";
    EXPECT_EQ(table.find({"lib_v"}), nullptr) << "no main module";
    EXPECT_EQ(table.find({"water_v", "splash_v"}), nullptr) << "two main modules";
    // Names are compared as whole strings, so a path in front of a known name does not match it.
    EXPECT_EQ(table.find({"Assets/Shaders/water_v"}), nullptr) << "names are whole module names";

    // No module at all: the fixed-function stage (or the renderer's ftransform stand-in).
    const cVertexStage* fixed = table.find({});
    // An empty list always has the still stage, even in a table with no entries at all.
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->isStill());
    EXPECT_TRUE(cVertexStageTable{}.find({}) != nullptr);
}

TEST(VertexStages, ALaterEntryReplacesAnEarlierOneAndABoundlessOneIsNone)
{
    cVertexStageTable table;
    // Both calls name the same module; the second replaces the still entry, so the reach read back
    // is 2.
    table.still("wave_v");
    table.lifting("wave_v", 2.0f);
    ASSERT_NE(table.find({"wave_v"}), nullptr);
    EXPECT_EQ(table.find({"wave_v"})->reach, 2.0f);
    // Entering the name as a library replaces its main-module entry, so the name alone no longer
    // finds a stage.
    table.library("wave_v");
    EXPECT_EQ(table.find({"wave_v"}), nullptr) << "a library is no main module";
    table.modelled("wave_v", placeNothing);
    ASSERT_NE(table.find({"wave_v"}), nullptr);
    EXPECT_TRUE(table.find({"wave_v"})->model);

    // A bound that is no bound, or a model that is no function, tells nothing: not entered.
    table.lifting("wave_v", std::nanf(""));
    // The refused NaN reach also removes the modelled entry made just before, so a refused call
    // leaves the name with no stage at all.
    EXPECT_EQ(table.find({"wave_v"}), nullptr);
    table.lifting("wave_v", HUGE_VALF);
    EXPECT_EQ(table.find({"wave_v"}), nullptr);
    table.lifting("wave_v", -1.0f);
    EXPECT_EQ(table.find({"wave_v"}), nullptr);
    table.still("wave_v");
    // The same holds for a null model: it drops the still entry that came before it.
    table.modelled("wave_v", nullptr);
    EXPECT_EQ(table.find({"wave_v"}), nullptr);
}

TEST(VertexStages, TheSwitchIsOnUnlessItSaysOff)
{
    std::string warning;
    // An unset variable, an empty value, "on" and "1" all leave culling on. The test also expects
    // the warning to stay empty for them.
    for (const char* on : {static_cast<const char*>(nullptr), "", "on", "1"}) {
        EXPECT_TRUE(cullingSwitchedOn(on, warning)) << (on ? on : "unset");
        EXPECT_TRUE(warning.empty());
    }
    // Only the exact values "off" and "0" turn culling off.
    for (const char* off : {"off", "0"}) {
        EXPECT_FALSE(cullingSwitchedOn(off, warning)) << off;
        EXPECT_TRUE(warning.empty());
    }
    // Case and spaces matter: "Off " is not recognised, so culling stays on and the warning names
    // the variable and the value it had.
    EXPECT_TRUE(cullingSwitchedOn("Off ", warning));
    EXPECT_EQ(warning, "QVR_CULLING=Off : expected on or off; the culling stays on");
}
