/*
 * Brings up two parts of one analytics service. Analytics waits for the tracking answer on iOS and
 * starts at once elsewhere, while the social part starts from awake on either path. An activation
 * is logged when social start-up completes and again on each resume, both times only if the
 * service reports the social part as initialised.
 */
#include "game/analytics/sdk_startup.hpp"

#include "engine/world.hpp"

namespace {

bool RunningOnIOS(engine::World& world) {
    return world.device().platform == "IPhonePlayer";
}

}  // namespace

void Analytics_Init::start() {
    engine::AnalyticsService& sdk = world().analytics();
    if (RunningOnIOS(world())) {
        // Whatever the player answers, analytics starts.
        engine::AnalyticsService* service = &sdk;
        sdk.request_tracking_authorisation([service](engine::TrackingStatus) { service->initialise_analytics(); });
    } else {
        sdk.initialise_analytics();
    }
}

void SocialSdkInit::awake() {
    if (RunningOnIOS(world())) world().device().target_frame_rate = 60;
    engine::AnalyticsService* sdk = &world().analytics();
    // The callback captures the service pointer and not this component, so it never reaches into
    // the component.
    sdk->initialise_social([sdk] { SocialSdkInitCallback(*sdk); });
}

void SocialSdkInit::SocialSdkInitCallback(engine::AnalyticsService& sdk) {
    if (sdk.social_initialised()) sdk.log_app_activation();
}

void SocialSdkInit::on_application_pause(bool paused) {
    if (paused) return;
    engine::AnalyticsService& sdk = world().analytics();
    if (sdk.social_initialised()) sdk.log_app_activation();
}
