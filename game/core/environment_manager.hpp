#pragma once
// Shows the crime scene of the stored environment index; the last entry is
// the interrogation room and is never a crime scene.

#include <vector>

#include "engine/game_object.hpp"
#include "engine/json.hpp"

class EnvironmentManager : public engine::Component {
public:
    static inline engine::Ref<EnvironmentManager> instance;
    std::vector<engine::Ref<engine::GameObject>> environmentObjects;
    engine::Ref<engine::GameObject> ScannerObject;
    static constexpr const char* ENVIRONMENT_PREFS = "EnvironmentObject";

    void SetEnvironment();
    void EnableAndDisableScannerObject(bool flag);

    // Settled before anything else reads the environment index at scene load.
    int execution_order() const override { return -100; }
    void describe_state(engine::Json& out) const override;

protected:
    void awake() override;
    void on_enable() override;
};
