/*
 * Checks that quads are grouped into batches of one kind without changing what the canvas looks
 * like. Each quad is added with its index, its rectangle and a key for its kind; it may join an
 * earlier batch of that kind only if it does not sink below a quad it touches. Two tests trace
 * small layouts by hand, and the last one tries random canvases against that rule and counts the
 * draws saved.
 */
#include "platform/draw/quad_batcher.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using engine::Rect;
using platform::QuadBatcher;

namespace {

// The quads in the order the batches draw them.
std::vector<uint32_t> draw_order(const QuadBatcher& batcher) {
    std::vector<uint32_t> order;
    for (const auto& b : batcher.batches()) order.insert(order.end(), b.quads.begin(), b.quads.end());
    return order;
}

TEST(QuadBatcher, CardsAndTheirPicturesComeInTwoRunsOfDraws) {
    // Three cards side by side, each with a picture on it; the pictures share one texture.
    constexpr uint64_t kCard = 1, kPicture = 2;
    QuadBatcher batcher;
    // Cards start at x 50, 250 and 450 and are 180 wide. Picture 1 touches card 0 and needs a
    // second batch, but it ends at x 210, so card 2 can pass below it into the first batch.
    for (uint32_t i = 0; i < 3; ++i) {
        const float x = 50 + 200 * static_cast<float>(i);
        batcher.add(2 * i, {x, 1660, 180, 200}, kCard);
        batcher.add(2 * i + 1, {x + 20, 1680, 140, 160}, kPicture);
    }
    ASSERT_EQ(batcher.batches().size(), 2u);
    EXPECT_EQ(batcher.batches()[0].quads, (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_EQ(batcher.batches()[1].quads, (std::vector<uint32_t>{1, 3, 5}));
}

TEST(QuadBatcher, AQuadNeverMovesBelowOneItTouches) {
    QuadBatcher batcher;
    batcher.add(0, {0, 0, 100, 100}, 1);
    batcher.add(1, {50, 50, 100, 100}, 2);  // over the first
    // It shares its key with quad 0 but lies inside quad 1, which spans 50 to 150, so joining the
    // first batch would hide it.
    batcher.add(2, {120, 120, 10, 10}, 1);  // over the second: stays above it
    EXPECT_EQ(batcher.batches().size(), 3u);

    batcher.clear();
    batcher.add(0, {0, 0, 100, 100}, 1);
    batcher.add(1, {100, 0, 100, 100}, 2);  // only touching the first's edge
    batcher.add(2, {100, 50, 10, 10}, 1);   // on that edge: touching counts
    EXPECT_EQ(batcher.batches().size(), 3u);
    batcher.add(3, {500, 500, 10, 10}, 1);  // touches nothing: joins the nearest batch of its kind
    EXPECT_EQ(batcher.batches().size(), 3u);
    // Batches 0 and 2 both have key 1; quad 3 goes to the later one.
    EXPECT_EQ(batcher.batches()[2].quads, (std::vector<uint32_t>{2, 3}));
}

TEST(QuadBatcher, RandomCanvasesKeepEveryOverlapInOrder) {
    // The fixed seed repeats the same canvases on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(0, 1000), size(5, 300);
    std::uniform_int_distribution<int> kind(0, 3);
    size_t batches = 0, naive = 0;
    for (int trial = 0; trial < 300; ++trial) {
        QuadBatcher batcher;
        std::vector<Rect> rects;
        // No kind is -1, so the first quad of a trial counts as a change and naive equals the
        // draws needed without regrouping.
        int last = -1;
        for (uint32_t i = 0; i < 40; ++i) {
            rects.push_back({at(random), at(random), size(random), size(random)});
            const int k = kind(random);
            naive += k != last;
            last = k;
            batcher.add(i, rects.back(), static_cast<uint64_t>(k));
        }
        const std::vector<uint32_t> order = draw_order(batcher);
        ASSERT_EQ(order.size(), rects.size());
        // -1 marks a quad not seen yet. With the equal sizes checked above, finding no repeats
        // means that none is missing either.
        std::vector<int> position(rects.size(), -1);
        for (size_t p = 0; p < order.size(); ++p) {
            ASSERT_EQ(position[order[p]], -1) << "drawn twice";
            position[order[p]] = static_cast<int>(p);
        }
        // Only touching pairs are held to their order; quads that are apart may swap freely.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (platform::touches(rects[i], rects[j])) {
                    ASSERT_LT(position[i], position[j]) << "trial " << trial << ": " << i << " and " << j;
                }
        for (const auto& b : batcher.batches())
            for (uint32_t q : b.quads) EXPECT_TRUE(platform::touches(b.bounds, rects[q]));
        batches += batcher.batches().size();
    }
    EXPECT_LT(batches, naive) << "fewer draws than keeping every change of kind";
}

}  // namespace
