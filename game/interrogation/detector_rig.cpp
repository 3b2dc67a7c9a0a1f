// The lie-detector rig: the person in focus and the detector's screen and ring light.

#include "engine/assets/material.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

engine::GameObject* ZEV_GameManager::GetTheCurrentPlayer() {
    // Callers run after a person has been focused; before that there is nobody.
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui) return nullptr;
    const int index = ui->currentCamId - 1;
    if (index < 0 || index >= static_cast<int>(investigationPeople.size())) return nullptr;
    return investigationPeople[static_cast<size_t>(index)].get();
}

void ZEV_GameManager::SetLyingOrNot(int _val) {
    std::shared_ptr<engine::Texture> screen = noTexture;
    engine::Color ring{0.5f, 0.5f, 0.5f, 1.0f};  // neutral grey
    if (_val == 1) {
        screen = notLyingTex;
        ring = {0.0f, 1.0f, 0.0f, 1.0f};
    } else if (_val == 2) {
        screen = lyingTex;
        ring = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    if (lyingOrNotMat) lyingOrNotMat->set_texture(engine::Material::kMainTexture, screen);
    if (lyingRingLightMat) lyingRingLightMat->set_color(engine::Material::kColor, ring);
}
