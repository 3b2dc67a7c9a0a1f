// The scanner is drawn over the crime scene wherever it is dragged: a raised pavement,
// a counter or a car never hides part of it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/game_scene/game_scene.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/investigation/collectible_clue.hpp"
#include "platform/draw/draw_list.hpp"

namespace {

using engine::GameObject;

// Walks the tree below o, o included. Draw ranges are summed per visible renderer, while the set
// keeps a shared mesh once, so the two counts can differ. An invisible renderer is skipped, but
// the children of its object are still visited. A visible renderer must have a mesh, as it is used
// unchecked.
void meshes_below(const GameObject& o, std::set<const engine::Mesh*>& out, size_t& draws) {
    for (const engine::MeshRenderer* r : o.get_all<engine::MeshRenderer>()) {
        if (!r->visible()) continue;
        out.insert(r->mesh.get());
        draws += r->mesh->draw_ranges().size();
    }
    for (size_t i = 0; i < o.child_count(); ++i) meshes_below(*o.child(i), out, draws);
}

// Collects each object carrying a SuspectCollectManager, parents before their children.
void clues_below(GameObject& o, std::vector<GameObject*>& out) {
    if (o.get<SuspectCollectManager>()) out.push_back(&o);
    for (size_t i = 0; i < o.child_count(); ++i) clues_below(*o.child(i), out);
}

}  // namespace

TEST(ScannerDraw, TheScannerIsDrawnOverTheSceneOnEveryClueOfEveryCrimeScene) {
    for (int environment = 0; environment < crime_scenes::kCount; ++environment) {
        SCOPED_TRACE("crime scene " + std::to_string(environment));
        engine::World world;
        // The preference is set before the scene loads, and the same number later picks the entry
        // in environmentObjects.
        world.prefs().set_int("EnvironmentObject", environment);
        content::register_game_scene(world);
        ASSERT_TRUE(world.load_scene_now(content::kGameSceneName));
        world.step();
        ZEV_GameManager::instance->SetCameraAsPerView(3);
        ZEV_UIManager::instance->EnableAndDisableSuspectCollectPanel(true);
        // The panel gets a second of world time before the scanner's visible parts are counted.
        world.step_seconds(1.0);
        GameObject& scanner = *EnvironmentManager::instance->ScannerObject;
        std::set<const engine::Mesh*> scanner_meshes;
        size_t scanner_draws = 0;
        meshes_below(scanner, scanner_meshes, scanner_draws);
        // With no scanner draws, the comparison for each clue would pass on empty lists.
        ASSERT_GT(scanner_draws, 0u);

        std::vector<GameObject*> clues;
        clues_below(*EnvironmentManager::instance->environmentObjects[static_cast<size_t>(environment)], clues);
        // Without clues the loop below would check nothing and still pass.
        ASSERT_FALSE(clues.empty());
        for (GameObject* clue : clues) {
            SCOPED_TRACE(clue->name());
            const engine::Vec3 at = clue->world_position();
            // Only x and z follow the clue. The scanner keeps its own height, so raised parts of
            // the scene may stand in its way.
            scanner.set_world_position({at.x, scanner.world_position().y, at.z});
            world.step();
            platform::SceneDrawList list;
            platform::build_scene_draw_list(world, *world.main_camera(), list);
            // The count catches a missing scanner part; the mesh checks below catch a foreign draw
            // on top and a scanner part left among the scene's draws.
            EXPECT_EQ(list.over_opaque.size() + list.over_transparent.size(), scanner_draws);
            for (const auto* over : {&list.over_opaque, &list.over_transparent})
                for (const platform::MeshDraw& d : *over) EXPECT_TRUE(scanner_meshes.count(d.mesh.get()));
            for (const auto* in_scene : {&list.opaque, &list.transparent})
                for (const platform::MeshDraw& d : *in_scene)
                    EXPECT_FALSE(scanner_meshes.count(d.mesh.get())) << "a scanner part drawn in the scene";
        }
    }
}
