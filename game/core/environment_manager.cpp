#include "game/core/environment_manager.hpp"

#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"

void EnvironmentManager::awake() {
    if (!instance) instance = this;
}

void EnvironmentManager::on_enable() {
    if (!prefs().has_key(ENVIRONMENT_PREFS)) prefs().set_int(ENVIRONMENT_PREFS, 0);
    SetEnvironment();
}

void EnvironmentManager::SetEnvironment() {
    for (auto& environment : environmentObjects)
        if (environment) environment->set_active(false);

    // The last entry is the interrogation room, never a crime scene. A negative
    // index (a store edited by hand) starts over as well rather than indexing out of range.
    const int count = static_cast<int>(environmentObjects.size());
    int index = prefs().get_int(ENVIRONMENT_PREFS);
    if (index >= count - 1 || index < 0) {
        index = 0;
        prefs().set_int(ENVIRONMENT_PREFS, 0);
    }

    ScannerObject.reset();
    if (index >= count) return;
    engine::GameObject* environment = environmentObjects[static_cast<size_t>(index)].get();
    if (!environment) return;
    environment->set_active(true);
    ScannerObject = environment->find_child("Scanner");
    // Shown only when the scanning phase opens.
    if (ScannerObject) ScannerObject->set_active(false);
}

void EnvironmentManager::EnableAndDisableScannerObject(bool flag) {
    if (ScannerObject) ScannerObject->set_active(flag);
}

void EnvironmentManager::describe_state(engine::Json& out) const {
    out["environmentIndex"] = prefs().get_int(ENVIRONMENT_PREFS);
    out["ScannerObject"] = ScannerObject ? engine::Json(ScannerObject->path()) : engine::Json(nullptr);
}
