/*
 * Checks when draws that stand still may be kept as a finished picture and copied instead of drawn
 * again. Each frame marks the draws against the view and then plans: None draws everything afresh,
 * Build makes the kept picture, Copy reuses it. The fixture holds three draws, a view and a layer
 * whose memory runs from frame to frame, so each test is a sequence in which every frame call
 * counts. The tests change a draw, the view or the list between frames and follow the answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/draw/still_layer.hpp"

using platform::MeshDraw;
using platform::StillLayer;
using platform::StillView;
using Use = StillLayer::Use;

namespace {

// Three opaque draws standing still; a layer that has seen them long enough to keep them.
class StillLayerTest : public testing::Test {
protected:
    StillLayerTest() {
        view.width = 540;
        view.height = 960;
        for (int i = 0; i < 3; ++i) {
            MeshDraw d;
            d.mesh = mesh;
            d.range = {0, 36};
            // The three draws share a mesh, so the source address is what tells them apart from
            // frame to frame.
            d.source = &sources[i];
            d.model = engine::Mat4::translation({static_cast<float>(i), 0, 5});
            draws.push_back(d);
        }
    }
    // One frame as the renderer has it: marked, then planned.
    Use frame() {
        // Marking comes first because planning works from the still flags it sets on the draws.
        layer.mark(view, draws);
        return layer.plan(draws);
    }
    void settle() {
        // The extra frame is the one that builds the picture, so the next unchanged frame is a
        // Copy.
        for (uint64_t i = 0; i < StillLayer::kSettleFrames + 1; ++i) frame();
    }
    std::vector<bool> still() const {
        std::vector<bool> out;
        for (const MeshDraw& d : draws) out.push_back(d.still);
        return out;
    }

    // Only the addresses matter; the values are not read.
    int sources[3] = {};
    std::shared_ptr<engine::Mesh> mesh = engine::Mesh::make("box");
    StillView view;
    std::vector<MeshDraw> draws;
    StillLayer layer;
};

TEST_F(StillLayerTest, ADrawIsStillOnlyOnceItsLookHeldForTheSettlingFrames) {
    for (uint64_t i = 1; i <= StillLayer::kSettleFrames; ++i) {
        EXPECT_EQ(frame(), Use::None) << "frame " << i;
        EXPECT_EQ(still(), (std::vector<bool>{false, false, false}));
    }
    // The settling frames have passed, so this next frame finds all three draws still and builds
    // once; the copies after it leave the count at 1.
    EXPECT_EQ(frame(), Use::Build);
    EXPECT_EQ(still(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(frame(), Use::Copy);
    EXPECT_EQ(frame(), Use::Copy);
    EXPECT_EQ(layer.builds(), 1u);
}

// Whatever changes a still draw's look makes it moving in that very frame, and the kept
// picture (which shows it as it was) is made again without it.
TEST_F(StillLayerTest, AnyChangeToAStillDrawTakesItOutOfTheKeptPictureAtOnce) {
    const std::vector<std::pair<std::string, std::function<void(MeshDraw&)>>> changes = {
        {"moved", [](MeshDraw& d) { d.model = engine::Mat4::translation({0, 0.001f, 5}); }},
        {"recoloured", [](MeshDraw& d) { d.color = {1, 0, 0, 1}; }},
        {"mesh edited", [](MeshDraw& d) { d.mesh_revision += 1; }},
        {"other range", [](MeshDraw& d) { d.range.index_count = 6; }},
        {"textured", [](MeshDraw& d) { d.texture = engine::Texture::make("t", 1, 1); }},
        {"texture repainted", [](MeshDraw& d) { d.texture_revision += 1; }},
        {"texture shifted", [](MeshDraw& d) { d.uv_offset = {0.5f, 0}; }},
        {"texture scaled", [](MeshDraw& d) { d.uv_scale = {2, 2}; }},
        {"unlit", [](MeshDraw& d) { d.lit = false; }},
        {"other mesh", [](MeshDraw& d) { d.mesh = engine::Mesh::make("other"); }},
        {"other material", [](MeshDraw& d) { d.material = engine::Material::make("m"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        StillLayer fresh;
        // The layer remembers looks by source, so each change starts from an empty memory and
        // settles anew.
        layer = fresh;
        settle();
        ASSERT_EQ(frame(), Use::Copy);
        const MeshDraw before = draws[1];
        change(draws[1]);
        // The view and the other two draws have held, so the picture is remade at once without the
        // changed draw.
        EXPECT_EQ(frame(), Use::Build);
        EXPECT_EQ(still(), (std::vector<bool>{true, false, true}));
        EXPECT_EQ(frame(), Use::Copy) << "moving, it is drawn over the kept picture";
        EXPECT_EQ(still(), (std::vector<bool>{true, false, true}));
        // Put back so that the next change is tried on its own.
        draws[1] = before;
    }
}

TEST_F(StillLayerTest, AMovedDrawRejoinsTheKeptPictureOnceItHeldStillAgain) {
    settle();
    draws[0].model = engine::Mat4::translation({9, 0, 5});
    EXPECT_EQ(frame(), Use::Build);
    // The frame of the move was the first with the new look. These bring the total to
    // kSettleFrames, all copying a picture without the draw, and the frame after them takes it
    // back in.
    for (uint64_t i = 1; i < StillLayer::kSettleFrames; ++i) EXPECT_EQ(frame(), Use::Copy) << i;
    EXPECT_EQ(frame(), Use::Build);
    EXPECT_EQ(still(), (std::vector<bool>{true, true, true}));
}

TEST_F(StillLayerTest, NothingIsKeptWhileTheViewMovesAndTheKeptPictureIsMadeAgainWhenItHolds) {
    settle();
    ASSERT_EQ(frame(), Use::Copy);
    // The changes pile up, as the view is not restored; each case starts from the picture kept at
    // the end of the one before. The scaled values must not be zero, or the view would stay the
    // same.
    const std::vector<std::pair<std::string, std::function<void(StillView&)>>> changes = {
        {"camera moved", [](StillView& v) { v.view_projection.m[3][0] += 0.1f; }},
        {"eye moved", [](StillView& v) { v.eye.x += 1; }},
        {"background", [](StillView& v) { v.background.b *= 0.9f; }},
        {"dimmed", [](StillView& v) { v.dim *= 0.9f; }},
        {"resized", [](StillView& v) { v.width += 2; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change(view);
        EXPECT_EQ(frame(), Use::None);
        change(view);
        EXPECT_EQ(frame(), Use::None) << "still moving";
        // One steady frame is enough for the view. The draws went on counting as still while it
        // moved, so they need no new settling.
        EXPECT_EQ(frame(), Use::Build) << "held for a frame";
        EXPECT_EQ(frame(), Use::Copy);
    }
    EXPECT_EQ(still(), (std::vector<bool>{true, true, true})) << "the draws themselves did not change";
}

TEST_F(StillLayerTest, ADrawHiddenForAFrameOrNewlyMadeCountsAsMoving) {
    settle();
    const MeshDraw hidden = draws[2];
    draws.pop_back();
    EXPECT_EQ(frame(), Use::Build) << "the kept picture shows it";
    // Missing a single frame costs the draw its standing: it has the same look and source but must
    // settle again. The kept picture was made without it, so it can still be copied.
    draws.push_back(hidden);
    EXPECT_EQ(frame(), Use::Copy) << "back, it is drawn over the kept picture";
    EXPECT_EQ(still(), (std::vector<bool>{true, true, false}));
    int another = 0;
    MeshDraw made = hidden;
    // A new source makes this a different draw, even though its look equals one already known.
    made.source = &another;
    draws.push_back(made);
    EXPECT_EQ(frame(), Use::Copy);
    EXPECT_EQ(still(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(StillLayerTest, AKeptPictureThatWasLostIsMadeAgain) {
    settle();
    ASSERT_EQ(frame(), Use::Copy);
    // Only the picture is lost. The draws are still known to be still, so the next frame builds
    // without another settling wait.
    layer.forget();
    EXPECT_EQ(frame(), Use::Build);
    EXPECT_EQ(frame(), Use::Copy);
}

}  // namespace
