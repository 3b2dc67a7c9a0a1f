/*
 * Starts the SDK components in a world whose analytics service only records calls, then compares
 * the sequence of calls. Tests that turn immediate mode off finish the tracking or social step by
 * hand, which lets them look at the state in between. Analytics_Init acts when the world first
 * steps, while SocialSdkInit acts as soon as it is added, so the platform has to be set before
 * that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/services/analytics.hpp"
#include "engine/world.hpp"
#include "game/analytics/sdk_startup.hpp"

namespace {

using Call = engine::RecordingAnalytics::Call;

class AnalyticsStartupTest : public ::testing::Test {
protected:
    // services() takes the address of `analytics`, so that member must stay declared before
    // `world`.
    AnalyticsStartupTest() : world(services()) {}
    engine::Services services() {
        engine::Services s;
        s.analytics = &analytics;
        return s;
    }
    // Keeps only the kind of each call, which makes order and count easy to compare.
    std::vector<Call> calls() const {
        std::vector<Call> out;
        for (const auto& r : analytics.records()) out.push_back(r.call);
        return out;
    }

    engine::RecordingAnalytics analytics;
    engine::World world;
};

TEST_F(AnalyticsStartupTest, OtherPlatformsInitialiseAnalyticsAtOnce) {
    for (const char* platform : {"Android", "Desktop"}) {
        // Assigning a new recorder clears the records but keeps the address the world was given.
        analytics = engine::RecordingAnalytics();
        world.device().platform = platform;
        world.create("Analytics_Init")->add<Analytics_Init>();
        EXPECT_TRUE(calls().empty()) << "before the scene starts";
        world.step();
        EXPECT_EQ(calls(), std::vector<Call>{Call::InitialiseAnalytics}) << platform;
    }
}

// Initialisation waits for the player's answer but does not depend on what it is: even a denial
// leads to the same call.
TEST_F(AnalyticsStartupTest, OnIOSEveryTrackingAnswerStillInitialises) {
    world.device().platform = "IPhonePlayer";
    analytics.set_immediate(false);
    for (auto answer : {engine::TrackingStatus::NotDetermined, engine::TrackingStatus::Restricted,
                        engine::TrackingStatus::Denied, engine::TrackingStatus::Authorised}) {
        analytics = engine::RecordingAnalytics();
        // Set again on each pass because the assignment above replaces the whole recorder,
        // including this setting.
        analytics.set_immediate(false);
        world.create("Analytics_Init")->add<Analytics_Init>();
        world.step();
        EXPECT_EQ(calls(), std::vector<Call>{Call::TrackingRequest});
        analytics.answer_tracking(answer);
        EXPECT_EQ(calls(), (std::vector<Call>{Call::TrackingRequest, Call::InitialiseAnalytics}))
            << engine::tracking_status_name(answer);
    }
}

// No step is needed for the first call. App activation is held back until the social SDK reports
// that it is up.
TEST_F(AnalyticsStartupTest, SocialStartsOnCreationAndReportsActivationOnceUp) {
    analytics.set_immediate(false);
    world.create("SocialSdkInit")->add<SocialSdkInit>();
    EXPECT_EQ(calls(), std::vector<Call>{Call::InitialiseSocial});
    EXPECT_EQ(world.device().target_frame_rate, -1);  // not on iOS
    analytics.complete_social();
    EXPECT_EQ(calls(), (std::vector<Call>{Call::InitialiseSocial, Call::AppActivation}));
}

TEST_F(AnalyticsStartupTest, OnlyComingBackFromTheBackgroundLogsActivation) {
    world.create("SocialSdkInit")->add<SocialSdkInit>();
    world.step();
    // Startup has already recorded calls by now, so the later checks count from here.
    const size_t before = analytics.records().size();
    world.notify_pause(true);
    EXPECT_EQ(analytics.records().size(), before);
    world.notify_pause(false);
    ASSERT_EQ(analytics.records().size(), before + 1);
    EXPECT_EQ(analytics.records().back().call, Call::AppActivation);
}

// The SDK never completes in this test, so the resume must not add an activation call.
TEST_F(AnalyticsStartupTest, ResumeBeforeTheSocialSdkIsUpLogsNothing) {
    analytics.set_immediate(false);
    world.create("SocialSdkInit")->add<SocialSdkInit>();
    world.notify_pause(false);
    EXPECT_EQ(calls(), std::vector<Call>{Call::InitialiseSocial});
}

TEST_F(AnalyticsStartupTest, OnIOSTheFrameRateIsSixty) {
    world.device().platform = "IPhonePlayer";
    world.create("SocialSdkInit")->add<SocialSdkInit>();
    EXPECT_EQ(world.device().target_frame_rate, 60);
}

}  // namespace
