#pragma once
// Start-up of the outside SDKs: analytics (after the tracking question on iOS) and
// the social network's app events, which hear of every return to the foreground.

#include "engine/component.hpp"
#include "engine/services/analytics.hpp"

class Analytics_Init : public engine::Component {
protected:
    void start() override;
};

class SocialSdkInit : public engine::Component {
public:
    // Completion of the social start-up; may run on the SDK's thread, so it touches the SDK only.
    static void SocialSdkInitCallback(engine::AnalyticsService& sdk);

    void on_application_pause(bool paused) override;

protected:
    void awake() override;
};
