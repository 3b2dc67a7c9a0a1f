// The game scene as the game loads it: every manager binding present and
// named as its field, the child layouts the game reads, the environments, the
// camera spots, and suspects that a player can actually see and tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue.hpp"
#include "content/game_scene/game_scene.hpp"
#include "content/scene_constants.hpp"
#include "engine/animation/animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/look_at_target.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/random_people_behavior.hpp"
#include "game/characters/sprite_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/scene_fields.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/investigation/auto_type.hpp"
#include "game/investigation/clue_finder.hpp"
#include "game/investigation/collectible_clue.hpp"
#include "game/investigation/scanner_handler.hpp"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using ObjectRef = engine::Ref<GameObject>;

// A world with the game scene loaded, optionally at a stored crime scene.
struct SceneFixture {
    // Owns everything the test looks at. The managers, suspects and cameras handed out below live
    // in this world and go away with it.
    engine::World world;

    explicit SceneFixture(int environment = -1) {
        // Has to be stored before the scene is loaded, because the scene picks its crime scene as
        // it starts. The default of -1 leaves the preference unset.
        if (environment >= 0) world.prefs().set_int("EnvironmentObject", environment);
        content::register_game_scene(world);
        // Assertions that return early cannot be used in a constructor, so this is an EXPECT: a
        // failed load is recorded, but the test body still runs.
        EXPECT_TRUE(world.load_scene_now(content::kGameSceneName));
    }

    // The managers are looked up through their static instances on every call and not cached, so
    // after a reload the same call gives the current ones. Two fixtures alive at once would share
    // those instances, so tests that need several scenes build them one after another.
    ZEV_GameManager& game() { return *ZEV_GameManager::instance; }
    ZEV_UIManager& ui() { return *ZEV_UIManager::instance; }
    EnvironmentManager& environments() { return *EnvironmentManager::instance; }
    engine::Camera& camera() { return *world.main_camera(); }

    // Taps the story panel and waits out the intro tour: the scanning phase is
    // open on the scanning overview and the camera has arrived there.
    void run_intro_tour() {
        // One frame runs the level's start before the panel's place on screen is read.
        world.step();
        const auto rect = engine::screen_rect_of(*ui().storyTellingPNL);
        // An ASSERT here leaves just this helper, not the test that called it. Tests therefore
        // check the camera spot and panel they need after the tour.
        ASSERT_TRUE(rect.has_value());
        world.input().queue_tap(rect->center());
        world.step_seconds(3.2);
        world.step_seconds(1.0);  // the 0.5 s blend to spot 3, with room to spare
    }

    // Every suspect of an environment, hidden ones included.
    std::vector<SuspectCollectManager*> suspects_of(int environment) {
        // Collected by walking the tree, not by a search of what is shown, because the
        // environments other than the stored one are switched off. The order is depth first and
        // therefore stable. An environment that is missing gives an empty list.
        std::vector<SuspectCollectManager*> out;
        GameObject* scene = environments().environmentObjects[static_cast<size_t>(environment)].get();
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (auto* s = o.get<SuspectCollectManager>()) out.push_back(s);
            for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i));
        };
        if (scene) walk(*scene);
        return out;
    }
};

GameObject* at_path(GameObject* root, std::initializer_list<size_t> path) {
    // Follows child indices from the root, so {0, 2} means the third child of the first child.
    // Once a step yields null the remaining steps are skipped and the result is null.
    for (size_t i : path) root = root ? root->child(i) : nullptr;
    return root;
}

// Objects with this name that are shown (a hidden template and its visible copies share the name).
int shown_named(const engine::World& w, const std::string& name) {
    int n = 0;
    w.for_each_object([&](GameObject& o) {
        // Objects already marked for destruction are left out, since they are still in the world
        // until they are removed and would inflate the count.
        if (o.name() == name && o.active_in_hierarchy() && !o.destroy_pending()) ++n;
    });
    return n;
}

// Searches the root itself and then its children, depth first, and returns the first match. Names
// such as mouth occur once per person, so starting from one person picks that person's own part
// where a search of the whole world would not.
GameObject* find_below(GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (size_t i = 0; i < root.child_count(); ++i)
        if (GameObject* found = find_below(*root.child(i), name)) return found;
    return nullptr;
}

// --- loading -------------------------------------------------------------------

TEST(GameSceneLoad, FirstFramesRunWithoutComplaintsFromTheEngine) {
    SceneFixture s;
    // Long enough for start-up routines, tweens and sounds to run into their first mistakes, not
    // just the first frame.
    s.world.step_seconds(2.0);
    // The engine writes a line for every content mistake it meets (unknown clip, tween id
    // reaching nothing, audio on an inactive source, a routine on an inactive object).
    for (const std::string& line : s.world.log().all()) {
        // The checks look for bare fragments anywhere in a line, so an unrelated message that
        // happens to contain one of them fails the test too. The line itself is printed to show
        // which it was.
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("no clip"), std::string::npos) << line;
        EXPECT_EQ(line.find("no default clip"), std::string::npos) << line;
        EXPECT_EQ(line.find("not active"), std::string::npos) << line;
        EXPECT_EQ(line.find("not started"), std::string::npos) << line;
    }
    // The level started as the game describes: story open, label written, opening view.
    EXPECT_TRUE(s.ui().storyTellingPNL->active_self());
    EXPECT_EQ(s.ui().LVL_NO_TXT->text(), "Level - 1");
    // Spot 6 is the opening view of crime scene 0. The openings of later scenes follow in steps of
    // two.
    EXPECT_EQ(s.game().ActiveCameraSpot(), 6);
    EXPECT_EQ(s.world.scene_name(), content::kGameSceneName);
}

// --- bindings --------------------------------------------------------------------

TEST(GameSceneBindings, EveryObjectFieldIsBoundToAnObjectNamedAsTheField) {
    SceneFixture s;
    ZEV_GameManager& g = s.game();
    ZEV_UIManager& u = s.ui();
    // An ASSERT inside a lambda returns from the lambda alone, so one unbound field does not keep
    // the remaining fields from being checked.
    auto check = [&](const char* name, const ObjectRef& ref) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->name(), name);
        // Unique, so automation can name it alone.
        EXPECT_EQ(s.world.find(name), ref.get());
    };
    // Each entry pairs a name with a pointer to the member it belongs to. A field added to the
    // contract's table is checked here without any change to the test.
    for (const auto& field : contract::kGameManagerObjects) check(field.name, g.*field.member);
    for (const auto& field : contract::kUIManagerObjects) check(field.name, u.*field.member);
    ASSERT_TRUE(u.LVL_NO_TXT);
    EXPECT_EQ(u.LVL_NO_TXT->object().name(), "LVL_NO_TXT");
}

TEST(GameSceneBindings, ListsMaterialsAndPicturesAreFilled) {
    SceneFixture s;
    ZEV_GameManager& g = s.game();
    ASSERT_EQ(g.investigationPeople.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(g.investigationPeople[i]);
        EXPECT_EQ(g.investigationPeople[i]->name(), "Suspect_" + std::to_string(i + 1));
    }
    ASSERT_EQ(g.cameraSpots.size(), size_t{crime_scenes::kCameraSpots});
    // One object per crime scene plus the interrogation room, which takes the last place.
    ASSERT_EQ(s.environments().environmentObjects.size(), size_t{content::kCrimeScenes} + 1);
    for (const auto& e : s.environments().environmentObjects) EXPECT_TRUE(e);

    for (int e = 0; e < content::kCrimeScenes; ++e) {
        SCOPED_TRACE(e);
        // The clue lists are separate members of the manager. This table of member pointers picks
        // the one that belongs to scene e, so its order has to follow the crime scenes.
        const std::vector<std::string>& clues = g.*ZEV_GameManager::kCluesOfScene[static_cast<size_t>(e)];
        EXPECT_EQ(static_cast<int>(clues.size()), content::kCluePictures[static_cast<size_t>(e)]);
        // The lists hold picture names, so an entry can be present and still name nothing. Each is
        // looked up in the assets to rule that out.
        for (const std::string& picture : clues) EXPECT_TRUE(s.world.assets().texture(picture)) << picture;
    }

    ASSERT_TRUE(g.lyingOrNotMat);
    ASSERT_TRUE(g.lyingRingLightMat);
    EXPECT_EQ(g.lyingOrNotMat->name(), "lyingOrNotMat");
    EXPECT_EQ(g.lyingRingLightMat->name(), "lyingRingLightMat");
    ASSERT_TRUE(g.lyingTex);
    ASSERT_TRUE(g.notLyingTex);
    ASSERT_TRUE(g.noTexture);
    EXPECT_NE(g.lyingTex, g.notLyingTex);
    EXPECT_NE(g.lyingTex, g.noTexture);
    // The detector's screen and ring are drawn with the bound materials.
    GameObject* detector = g.zirozUvoruredAnimation.get();
    GameObject* screen = detector->find_child("Screen");
    GameObject* ring = detector->find_child("RingLight");
    ASSERT_TRUE(screen && ring);
    // Compares the material objects themselves. The game changes the bound material, and the
    // change shows on the detector only if the renderer draws with that same object and not with a
    // copy of equal name.
    EXPECT_EQ(screen->get<engine::MeshRenderer>()->material(), g.lyingOrNotMat.get());
    EXPECT_EQ(ring->get<engine::MeshRenderer>()->material(), g.lyingRingLightMat.get());

    EXPECT_EQ(g.levelDataRef.levelInfos.size(), content::shipped_catalogue().levelInfos.size());

    Sound_Manager* sound = Sound_Manager::instance.get();
    ASSERT_TRUE(sound);
    for (const Sound_Manager::Source* source :
         {&sound->BTN_click, &sound->Collect_Clue, &sound->lying_Sound, &sound->not_Lying_Sound,
          &sound->character_Hit_Sound, &sound->jail_Bar_Shutdown, &sound->lvl_Win_Sound,
          &sound->lvl_Fail_Sound, &sound->Money_Sound, &sound->congratulation_Sound,
          &sound->electric_Current_Sound, &sound->hit_Sound})
        EXPECT_TRUE(*source);
}

// --- child layouts the game reads ---------------------------------------------------------

// Every walk of the scene contract leads to one object of the built scene, each
// step naming exactly one child.
TEST(GameSceneLayout, EveryPathOfTheContractLeadsToOneObject) {
    SceneFixture s;
    for (const contract::ChildPath& path : contract::kChildPaths) {
        const std::string_view from = path.from;
        // The text in "from" selects the starting objects. It may be the list of interrogated
        // persons, every object with a given component, every child of a list, or a single object
        // found by name. The path is then checked from each of them.
        std::vector<GameObject*> starts;
        if (from == "investigationPeople") {
            for (const ObjectRef& person : s.game().investigationPeople) starts.push_back(person.get());
        } else if (from == "SuspectCollectManager") {
            s.world.for_each_object([&](GameObject& o) {
                if (o.get<SuspectCollectManager>()) starts.push_back(&o);
            });
            // Without at least one start the loop below would check nothing and the path would
            // pass unseen.
            EXPECT_FALSE(starts.empty());
        } else if (from.ends_with("/*")) {
            GameObject* list = s.world.find(std::string(from.substr(0, from.size() - 2)));
            ASSERT_NE(list, nullptr) << from;
            EXPECT_GT(list->child_count(), 0u) << from;
            for (size_t i = 0; i < list->child_count(); ++i) starts.push_back(list->child(i));
        } else {
            // An object that is not found is stored as null here and reported by the check at the
            // top of the loop below, where the trace names the path.
            starts.push_back(s.world.find(path.from));
        }
        for (GameObject* start : starts) {
            std::string trace = path.from;
            for (size_t i = 0; i < path.size(); ++i) trace += std::string("/") + path[i];
            SCOPED_TRACE(trace);
            ASSERT_NE(start, nullptr);
            GameObject* at = start;
            for (size_t i = 0; i < path.size(); ++i) {
                GameObject* next = nullptr;
                int named = 0;
                // Counts every direct child of that name instead of stopping at the first. A
                // duplicate would otherwise go unnoticed, with lookups depending on the order of
                // the children.
                for (size_t c = 0; c < at->child_count(); ++c) {
                    if (at->child(c)->name() != path[i]) continue;
                    ++named;
                    next = at->child(c);
                }
                ASSERT_EQ(named, 1) << path[i];
                at = next;
            }
            // The contract's own lookup, which the game code shares, has to end at the object this
            // careful walk arrived at.
            EXPECT_EQ(contract::find(start, path), at);
        }
    }
}

TEST(GameSceneLayout, WhatTheGameReadsAtEachPath) {
    SceneFixture s;
    ZEV_UIManager& u = s.ui();
    ZEV_GameManager& g = s.game();
    // One row of the table: a description for the failure message, the object found, and the
    // condition it has to meet. The objects are looked up while the table is being built, before
    // any condition runs.
    struct Expect {
        const char* what;
        GameObject* object;
        std::function<bool(GameObject&)> holds;
    };
    auto has_label = [](GameObject& o) { return o.get<engine::Label>() != nullptr; };
    auto has_button = [](GameObject& o) { return o.get<engine::Button>() != nullptr; };
    const std::vector<Expect> table = {
        {"tapToPanel is a button", u.tapToPanel.get(), has_button},
        {"tap label", contract::find(u.tapToPanel.get(), contract::kTapLabel), has_label},
        {"storyTellingPNL is a button", u.storyTellingPNL.get(), has_button},
        {"story line, hidden until written", contract::find(u.storyTellingPNL.get(), contract::kStoryLine),
         [](GameObject& o) { return !o.active_self(); }},
        {"story label types", contract::find(u.storyTellingPNL.get(), contract::kStoryLabel),
         [](GameObject& o) { return o.get<engine::Label>() && o.get<AutoType>(); }},
        {"one instruction per crime scene",
         contract::find(u.suspectPanel.get(), contract::kSuspectInstructions),
         [](GameObject& o) { return static_cast<int>(o.child_count()) == content::kCrimeScenes; }},
        {"suspectContent: one slot per strip place", u.suspectContent.get(),
         [](GameObject& o) { return static_cast<int>(o.child_count()) == content::kSuspectSlots; }},
        {"congratulation label", contract::find(u.congratulationPanel.get(), contract::kCongratulationLabel),
         has_label},
        {"congratulation button",
         contract::find(u.congratulationPanel.get(), contract::kCongratulationButton), has_button},
        {"heading label", contract::find(u.headingForInvestigator.get(), contract::kHeadingLabel), has_label},
        {"the clipboard's rows are the row container",
         contract::find(u.clipBoardPanel.get(), contract::kClipboardRows),
         [&](GameObject& o) { return &o == g.questionParentTransform.get(); }},
        {"row template: hidden", g.questionParentInClipboard.get(),
         [](GameObject& o) { return !o.active_self(); }},
        {"row template's marks: two", contract::find(g.questionParentInClipboard.get(), contract::kRowMarks),
         [](GameObject& o) { return o.child_count() == 2; }},
        {"row template's label", contract::find(g.questionParentInClipboard.get(), contract::kRowLabel),
         has_label},
        {"the question panel's question button is question_BTN",
         contract::find(u.investigationQuestionPanel.get(), contract::kQuestionButton),
         [&](GameObject& o) { return &o == u.question_BTN.get() && o.get<engine::Button>(); }},
        {"question label", contract::find(u.question_BTN.get(), contract::kQuestionLabel), has_label},
        {"question_BTN carries a tween", u.question_BTN.get(),
         [](GameObject& o) { return !engine::Tweens::on(o).empty(); }},
        {"answer label", contract::find(u.answerBubbleOfPeoplePanel.get(), contract::kAnswerLabel),
         has_label},
        {"the wrong-answer panel's buttons are both choices",
         contract::find(u.wrongAnsPanel.get(), contract::kWrongAnswerButtons),
         [&](GameObject& o) {
             // Both choices have to be direct children of the object found by the path, so
             // switching that object on or off takes both buttons with it.
             return u.letThemGo_BTN->parent() == &o && u.makeItConfess_BTN->parent() == &o;
         }},
        {"let-go label", contract::find(u.letThemGo_BTN.get(), contract::kLetGoLabel), has_label},
        {"confess label", contract::find(u.makeItConfess_BTN.get(), contract::kConfessLabel), has_label},
        {"interrogateDonePanel: a hidden marker per person", u.interrogateDonePanel.get(),
         [](GameObject& o) {
             // The count is three, and the first and last marker are the ones looked at for being
             // hidden.
             return o.child_count() == 3 && !o.child(0)->active_self() && !o.child(2)->active_self();
         }},
        {"approach toggle group",
         contract::find(u.investigatorApproachSelection.get(), contract::kApproachToggles),
         [](GameObject& o) { return o.get<engine::ToggleGroup>() != nullptr; }},
        {"LVL_NO_TXT shown at level start", &u.LVL_NO_TXT->object(),
         [](GameObject& o) { return o.active_in_hierarchy(); }},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.what);
        // The conditions take a reference, so a missing object has to end the test before its
        // condition is called.
        ASSERT_NE(e.object, nullptr);
        EXPECT_TRUE(e.holds(*e.object));
    }

    for (int i = 0; i < content::kSuspectSlots; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        GameObject* slot = u.suspectContent->child(static_cast<size_t>(i));
        ASSERT_TRUE(slot->child(0) && slot->child(1));
        // A slot is read by position: child 0 holds the picture and child 1 is the mark that
        // appears once the slot's suspect is collected. Swapping the two would break both this
        // test and the collecting test.
        EXPECT_TRUE(slot->child(0)->get<engine::Image>());
        EXPECT_FALSE(slot->child(1)->active_self());
        EXPECT_FALSE(engine::Tweens::on(*slot).empty());
    }
}

TEST(GameSceneLayout, PanelsStartHiddenExceptTheLevelLabel) {
    SceneFixture s;
    ZEV_UIManager& u = s.ui();
    // Read straight after loading, without a single step, so a panel may not depend on the first
    // frame to hide it.
    for (const ObjectRef* panel :
         {&u.tapToPanel, &u.camFocusPanel, &u.headingForInvestigator, &u.clipBoardPanel,
          &u.investigationQuestionPanel, &u.answerBubbleOfPeoplePanel, &u.wrongAnsPanel,
          &u.confessPeoplePanel, &u.interrogateDonePanel, &u.suspectPanel, &u.congratulationPanel,
          &u.levelComplete, &u.levelFail, &u.notEnoughMoney, &u.investigatorApproachSelection,
          &u.moneyCollectAnimObject}) {
        SCOPED_TRACE((*panel)->name());
        // Asks for the state within the hierarchy, so a panel also counts as hidden when a parent
        // is switched off.
        EXPECT_FALSE((*panel)->active_in_hierarchy());
    }
}

TEST(GameSceneLayout, WeaponStripFollowsTheWeaponOrder) {
    SceneFixture s;
    GameObject* strip = s.ui().makeItConfessWeaponContent.get();
    ASSERT_EQ(strip->child_count(), 4u);
    EXPECT_EQ(strip->child(0)->name(), "Image_ConfessWeapon_1");
    std::set<std::string> names;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GameObject* button = strip->child(i);
        names.insert(button->name());
        EXPECT_TRUE(button->get<engine::Button>());
        // The marker is read as child 3, so fewer than four children would make the next check
        // reach past the end.
        ASSERT_GE(button->child_count(), 4u);
        // Only the selected weapon shows its marker.
        EXPECT_EQ(button->child(3)->active_self(), static_cast<int>(i) == s.ui().selectedWeapon);
        GameObject* price = button->find_child("TMP_Price");
        ASSERT_TRUE(price);
        const std::string& digits = price->get<engine::Label>()->text();
        ASSERT_FALSE(digits.empty());
        // The label's text is what gets turned into a number, as the confession tests do with
        // std::stoi. A currency sign or a thousands separator would break that reading.
        EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            << digits;
    }
    EXPECT_EQ(names.size(), 4u);  // the names are the ownership keys
    // One 3D weapon per button, in the same order.
    EXPECT_EQ(s.game().confessWeaponParentObj->child_count(), 4u);
}

TEST(GameSceneLayout, DetectorRigPartsMoveAsTheGameExpects) {
    SceneFixture s;
    ZEV_GameManager& g = s.game();
    for (const ObjectRef* pin : {&g.pin_1, &g.pin_2, &g.pin_3}) {
        auto* anim = (*pin)->get<engine::Animation>();
        ASSERT_TRUE(anim);
        // The default clip's name alone proves little. It also has to be among the clips the
        // object holds, or playing it would do nothing.
        EXPECT_TRUE(anim->has_clip(anim->default_clip));
        EXPECT_FALSE(anim->play_automatically);  // still until a person is wired
    }
    EXPECT_FALSE(engine::Tweens::on(*g.lyingBaltAnimation).empty());
    ASSERT_GE(g.jailParent->child_count(), 1u);
    EXPECT_FALSE(engine::Tweens::on(*g.jailParent->child(0)).empty());
    // The belt rests on the detector under the interrogation room.
    EXPECT_EQ(g.lyingBaltAnimation->parent(), s.environments().environmentObjects.back().get());
    EXPECT_TRUE(engine::near(g.lyingBaltAnimation->transform().position, Vec3{-140, 60, 0}));
    // The detector's own object draws the paper that scrolls.
    auto* paper = g.zirozUvoruredAnimation->get<engine::MeshRenderer>();
    ASSERT_TRUE(paper && paper->material());
    EXPECT_TRUE(paper->material()->main_texture());

    // Each strike object's default clip is the one the tap game checks.
    struct Strike {
        const char* object;
        const char* clip;
    };
    // Two objects, weaponHit and HammerHit, share one clip name. The name therefore tells the kind
    // of strike and not which object plays it.
    for (const Strike& st :
         {Strike{"leftHand", contract::strike::LEFT_PUNCH},
          Strike{"rightHand", contract::strike::RIGHT_PUNCH},
          Strike{"weaponHit", contract::strike::WEAPON_HIT}, Strike{"ShockHit", contract::strike::SHOCK_HAND},
          Strike{"HammerHit", contract::strike::WEAPON_HIT}}) {
        SCOPED_TRACE(st.object);
        // Searched below the weapons' parent, so a hand that belongs to something else in the
        // scene cannot satisfy the check.
        GameObject* o = find_below(*g.confessWeaponParentObj, st.object);
        ASSERT_TRUE(o);
        auto* anim = o->get<engine::Animation>();
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->default_clip, st.clip);
        EXPECT_TRUE(anim->has_clip(st.clip));
    }
}

// --- people ---------------------------------------------------------------------------------

TEST(GameScenePeople, PersonsCarryWhatTheInterrogationPlays) {
    SceneFixture s;
    // Every clip of the contract, and the talk the onlookers' behaviour plays.
    std::vector<const char*> clips(contract::clip::kAll.begin(), contract::clip::kAll.end());
    for (const char* talk : {"Talk_1", "Talk_2", "Talk_3"}) clips.push_back(talk);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        GameObject* person = s.game().investigationPeople[static_cast<size_t>(n - 1)].get();
        EXPECT_TRUE(person->get<engine::BoxCollider>());
        GameObject* body = person->child(0);
        ASSERT_TRUE(body);
        // The same object is reached by position and by name. Putting anything in front of the
        // body among the person's children would break code that plays clips on child 0.
        EXPECT_EQ(body, contract::find(person, contract::kPersonBody));  // the first child, where clips play
        EXPECT_NE(body->name(), "Walk");  // a body named so would skip the wait for a running reaction
        auto* anim = body->get<engine::Animation>();
        ASSERT_TRUE(anim);
        for (const char* clip : clips) EXPECT_TRUE(anim->has_clip(clip)) << clip;
        // Exactly one tween may carry this id, since playing by id starts all that match and the
        // walk would be driven twice.
        EXPECT_EQ(engine::Tweens::find(*body, "Walk_1").size(), 1u);
        GameObject* variants = contract::find(person, contract::kPersonLooks);
        ASSERT_TRUE(variants);
        EXPECT_EQ(variants->child_count(), size_t{content::kCrimeScenes} + 1)
            << "a look per scene and a spare";
        // These parts are looked for at any depth, so the check fixes their names and leaves their
        // place in the tree open.
        for (const char* part :
             {"ldm_MachineParent", "mouth", "leftEye", "rightEye", "leftEyebrow", "rightEyebrow"})
            EXPECT_TRUE(find_below(*person, part)) << part;
    }
}

TEST(GameScenePeople, FaceBehaviourIsBoundToTheFaceParts) {
    SceneFixture s;
    // One frame lets the behaviours start, because the idle face and the clean skin checked
    // further down are set at the start of the level.
    s.world.step();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        auto* face = s.game().investigationPeople[static_cast<size_t>(n - 1)]->get<PeopleOwnBehavior>();
        ASSERT_TRUE(face);
        struct Field {
            const char* name;
            ObjectRef ref;
        };
        for (const Field& f :
             {Field{"myOwnStandingSpot", face->myOwnStandingSpot},
              Field{"ldm_MachineParent", face->ldm_MachineParent}, Field{"mouth", face->mouth},
              Field{"leftEye", face->leftEye}, Field{"rightEye", face->rightEye},
              Field{"leftEyebrow", face->leftEyebrow}, Field{"rightEyebrow", face->rightEyebrow}}) {
            ASSERT_TRUE(f.ref) << f.name;
            EXPECT_EQ(f.ref->name(), f.name);
            // All three persons have parts with the same names, so the name check alone would
            // accept person 2's mouth bound to person 1. Requiring a descendant of the face's own
            // object rules that out.
            EXPECT_TRUE(f.ref->is_descendant_of(&face->object())) << f.name;
        }
        ASSERT_FALSE(face->FacialExpresionMat.empty());
        for (const auto& m : face->FacialExpresionMat) ASSERT_TRUE(m);
        ASSERT_TRUE(face->FaceMat);
        // Every expression code has pictures of its own, one per face material.
        std::set<engine::Texture*> pictures;
        for (int code = 0; code <= 12; ++code) {
            const auto& set = face->ExpressionSet(code);
            // The pictures of a set are put on the face materials by index, so a set of any other
            // length would leave a material unchanged or have a picture to spare.
            ASSERT_EQ(set.size(), face->FacialExpresionMat.size()) << code;
            for (const auto& t : set) ASSERT_TRUE(t) << code;
            // Takes the first picture of each set as its mark. Thirteen distinct pictures at the
            // end mean that codes 0 to 12 do not share or fall back to one another's set.
            pictures.insert(set[0].get());
        }
        EXPECT_EQ(pictures.size(), 13u);
        ASSERT_EQ(face->HitTextures.size(), 5u);
        for (const auto& t : face->HitTextures) EXPECT_TRUE(t);
        // The level starts on the idle face and no bruise.
        EXPECT_EQ(face->FacialExpresionMat[0]->main_texture(), face->Idle[0]);
        EXPECT_EQ(face->FaceMat->main_texture(), face->HitTextures[0]);
        // The mouth talks, and the detector's paper runs, only when the game says so.
        auto* talking = face->mouth->get<SpriteManager>();
        ASSERT_TRUE(talking);
        EXPECT_FALSE(talking->enabled());
        EXPECT_FALSE(talking->expressionSprites.empty());
        ASSERT_TRUE(talking->mouthMat);
        // Talking changes the picture of this material, so the mouth has to be drawn with the very
        // same object for the frames to be seen.
        EXPECT_EQ(face->mouth->get<engine::MeshRenderer>()->material(), talking->mouthMat.get());
    }
    auto* paper = s.game().zirozUvoruredAnimation->get<Offset_Move>();
    ASSERT_TRUE(paper);
    EXPECT_FALSE(paper->enabled());
}

TEST(GameScenePeople, WalkOneTakesEachPersonToTheChair) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // A fresh scene per person, so that one person's walk cannot leave anything behind that
        // helps or hinders the next.
        SceneFixture s;
        s.world.step();
        s.game().SetEnvironmentAsPerCamera();
        GameObject* body = s.game().investigationPeople[static_cast<size_t>(n - 1)]->child(0);
        GameObject* chair = s.world.find("InterrogationChair");
        ASSERT_TRUE(chair);
        // The body has to start well away from the chair. Otherwise ending within 1 of it would
        // not show that the walk took place.
        EXPECT_GT(engine::distance(body->world_position(), chair->world_position()), 150.0f);
        // The call reports how many tweens it started, which has to be the one walk.
        EXPECT_EQ(engine::Tweens::play(*body, "Walk_1"), 1);
        s.world.step_seconds(5.0);
        EXPECT_LT(engine::distance(body->world_position(), chair->world_position()), 1.0f);
        // Rewinding puts the person back at the line-up at once.
        engine::Tweens::rewind(*body, "Walk_1");
        // This is the body's position relative to its person, so zero means it stands on the
        // person's own spot in the line-up again.
        EXPECT_TRUE(engine::near(body->transform().position, Vec3{}));
    }
}

// --- environments and camera spots ----------------------------------------------------

TEST(GameSceneEnvironments, EveryCrimeSceneWithAScannerAndTheRoomLast) {
    SceneFixture s;
    const auto& list = s.environments().environmentObjects;
    ASSERT_EQ(list.size(), size_t{content::kCrimeScenes} + 1);
    for (int e = 0; e < content::kCrimeScenes; ++e) {
        SCOPED_TRACE(e);
        GameObject* scanner = list[static_cast<size_t>(e)]->find_child("Scanner");
        ASSERT_TRUE(scanner);
        EXPECT_TRUE(scanner->get<ScannerHandler>());
        EXPECT_TRUE(scanner->get<ClueFinder>());
        auto* trigger = scanner->get<engine::BoxCollider>();
        ASSERT_TRUE(trigger);
        // A trigger reports what it overlaps without pushing it, so the scanner can pass over
        // suspects.
        EXPECT_TRUE(trigger->is_trigger);
        // The layer belongs to each object and is not inherited here, so every part below the
        // scanner is visited. Suspects are checked elsewhere to lie on a different layer, which
        // keeps the two apart.
        std::function<void(GameObject&)> layers = [&](GameObject& o) {
            EXPECT_EQ(o.layer(), contract::kScannerLayer) << o.path();
            for (size_t i = 0; i < o.child_count(); ++i) layers(*o.child(i));
        };
        layers(*scanner);
    }
    // The room is the one entry without a scanner, and it is found by taking the last place of the
    // list.
    EXPECT_FALSE(list.back()->find_child("Scanner"));
    EXPECT_EQ(list.back()->name(), "InterrogationRoom");
    // Only the stored crime scene is shown, with its scanner put away until scanning opens.
    EXPECT_TRUE(list[0]->active_self());
    for (size_t e = 1; e < list.size(); ++e) EXPECT_FALSE(list[e]->active_self());
    EXPECT_FALSE(s.environments().ScannerObject->active_self());
}

TEST(GameSceneEnvironments, OnlookersTalkAndTurnTheirHeadsToTheCamera) {
    // Uses crime scene 3 and runs three frames, so that the onlookers have picked a clip and
    // turned their heads before they are looked at.
    SceneFixture s(3);
    s.world.step_frames(3);
    int onlookers = 0;
    for (RandomPeopleBehavior* person : s.world.find_all<RandomPeopleBehavior>()) {
        // Onlookers of scenes that are switched off do not play or turn, so they are passed over.
        if (!person->object().active_in_hierarchy()) continue;
        ++onlookers;
        SCOPED_TRACE(person->object().name());
        // The clips play two levels below the behaviour, on the first child of its first child,
        // and the head is a direct child of that same object.
        auto* player = person->object().child(0)->child(0)->get<engine::Animation>();
        ASSERT_TRUE(player);
        // A search backwards from position 0 can match only at the very start, so this asks
        // whether the clip's name begins with the prefix.
        EXPECT_EQ(player->current_clip().rfind("Talk_", 0), 0u) << player->current_clip();
        GameObject* head = person->object().child(0)->child(0)->find_child("Head");
        ASSERT_TRUE(head && head->get<LookAtTarget>());
        const Vec3 to_camera = (s.camera().object().world_position() - head->world_position()).normalized();
        // Both vectors have length one, so the product is the cosine of the angle between them.
        // More than 0.99 means the head points to within about 8 degrees of the camera.
        EXPECT_GT(engine::dot(head->forward(), to_camera), 0.99f);
    }
    // Guards the loop above: if no onlooker were active it would have checked nothing.
    EXPECT_GE(onlookers, 1);
}

TEST(GameSceneCameraSpots, TwoIntroSpotsPerSceneOneActiveMatchingTheStoredScene) {
    for (int environment = 0; environment < content::kCrimeScenes; ++environment) {
        SCOPED_TRACE(environment);
        // The stored scene takes effect when the scene is loaded, so each environment needs a
        // world of its own.
        SceneFixture s(environment);
        s.world.step();
        const auto& spots = s.game().cameraSpots;
        ASSERT_EQ(spots.size(), size_t{crime_scenes::kCameraSpots});
        for (size_t i = 0; i < spots.size(); ++i) {
            EXPECT_EQ(spots[i]->name(), "CameraSpot_" + std::to_string(i));
            EXPECT_TRUE(spots[i]->get<engine::CameraSpot>());
        }
        // The opening pairs follow the six shared spots: scene 0 opens at 6, scene 1 at 8, scene 2
        // at 10. Adding a shared spot would shift all of them.
        EXPECT_EQ(s.game().ActiveCameraSpot(), 6 + 2 * environment);
        GameObject* camera = s.world.find_with_tag("MainCamera");
        ASSERT_TRUE(camera);
        EXPECT_TRUE(camera->get<engine::CameraRig>());
        // The camera starts where the opening view is, so the level does not open with a swoop.
        EXPECT_LT(engine::distance(camera->world_position(),
                                   spots[static_cast<size_t>(6 + 2 * environment)]->world_position()),
                  1.0f);
    }
}

// --- suspects -------------------------------------------------------------------------------

TEST(GameSceneSuspects, OnePerSuspectOfTheLevelWithDistinctSlots) {
    SceneFixture s;
    const LevelData catalogue = content::shipped_catalogue();
    for (int e = 0; e < content::kCrimeScenes; ++e) {
        SCOPED_TRACE(e);
        const auto suspects = s.suspects_of(e);
        // The catalogue's level e plays in crime scene e, so the number of suspects built has to
        // match the number that level asks the player to find. Too few would leave a level that
        // cannot be finished.
        EXPECT_EQ(static_cast<int>(suspects.size()),
                  catalogue.levelInfos[static_cast<size_t>(e)].suspectsOfLevels);
        std::set<int> slots;
        for (SuspectCollectManager* suspect : suspects) {
            GameObject& o = suspect->object();
            SCOPED_TRACE(o.name());
            slots.insert(suspect->suspect_ID);
            EXPECT_GE(suspect->suspect_ID, 0);
            // The id is an index twice over: it has to fit the places of the strip and the
            // pictures of this scene. Both limits are checked because either list may be the
            // shorter one.
            EXPECT_LT(suspect->suspect_ID, content::kSuspectSlots);
            EXPECT_LT(suspect->suspect_ID, content::kCluePictures[static_cast<size_t>(e)]);
            EXPECT_TRUE(o.get<engine::BoxCollider>());
            ASSERT_TRUE(o.child(0));
            // The first place among the children is taken by something other than the aura, while
            // the aura itself is found by name.
            EXPECT_NE(o.child(0)->name(), "MagicAuraGreen");
            GameObject* aura = o.find_child("MagicAuraGreen");
            ASSERT_TRUE(aura);
            EXPECT_FALSE(aura->active_self());
            EXPECT_TRUE(aura->get<engine::ParticleSystem>());
            EXPECT_FALSE(engine::Tweens::on(o).empty());
            EXPECT_NE(o.layer(), contract::kScannerLayer);
        }
        // A set drops duplicates, so equal sizes prove that no two suspects share a slot. Ids 0,
        // 1, 1 would give a set of two for three suspects.
        EXPECT_EQ(slots.size(), suspects.size());
    }
}

// From the scanning overview every suspect lies on screen, above the strip, under no
// interface element, and a tap on it reaches its own collider and collects it.
TEST(GameSceneSuspects, EverySuspectCanBeSeenAndTappedFromTheScanningOverview) {
    const LevelData catalogue = content::shipped_catalogue();
    for (int e = 0; e < content::kCrimeScenes; ++e) {
        SCOPED_TRACE("environment " + std::to_string(e));
        SceneFixture s(e);
        s.run_intro_tour();
        ASSERT_TRUE(s.ui().suspectPanel->active_self());
        // Checked here because a failed assertion inside the tour would not have stopped this
        // test.
        ASSERT_EQ(s.game().ActiveCameraSpot(), 3);
        auto* rig = s.camera().object().get<engine::CameraRig>();
        // The camera must be at rest. The positions below are worked out for the current frame and
        // tapped in the next, and a moving camera would make the tap miss.
        ASSERT_FALSE(rig->is_blending());

        const auto strip = engine::screen_rect_of(*s.ui().suspectContent);
        // The strip's background is reached by position, the third child of the panel's first
        // child, so reordering the panel's children affects this line.
        const auto strip_background = engine::screen_rect_of(*at_path(s.ui().suspectPanel.get(), {0, 2}));
        ASSERT_TRUE(strip && strip_background);
        // Screen y grows downwards, so the smaller of the two top edges is the higher one. A
        // suspect has to lie above both the strip and its background.
        const float strip_top = std::min(strip->top(), strip_background->top());

        int collected = 0;
        const auto suspects = s.suspects_of(e);
        for (SuspectCollectManager* suspect : suspects) {
            GameObject& o = suspect->object();
            SCOPED_TRACE(o.name());
            const Vec3 p = s.camera().world_to_screen(o.get<engine::BoxCollider>()->world_center());
            // The third coordinate is the depth in front of the camera. A point behind it could
            // still give x and y that look as if they were on screen.
            EXPECT_GT(p.z, 0.0f);
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LT(p.x, 1080.0f);
            EXPECT_GT(p.y, 0.0f);
            EXPECT_LT(p.y, strip_top);
            // An interface element at this point would take the tap before it got to the suspect.
            EXPECT_FALSE(engine::interface_hit_at(s.world, {p.x, p.y}));

            // Counted before each tap, because effects from earlier taps may still be shown. The
            // check below is for one more than before and not for a fixed number.
            const int effects = shown_named(s.world, "suspectClickParticle");
            s.world.input().queue_tap({p.x, p.y});
            s.world.step();
            // Set as soon as the tap is handled. The suspect itself disappears later, after the
            // 0.6 seconds below.
            EXPECT_TRUE(suspect->collecting);
            // The tap effect is a shown copy of the hidden template (earlier ones may still be fading).
            EXPECT_EQ(shown_named(s.world, "suspectClickParticle"), effects + 1);
            s.world.step_seconds(0.6);
            EXPECT_FALSE(o.active_self());
            ++collected;
            // The counter is compared after every suspect and not just at the end, so a tap that
            // collects two, or none, is reported for the suspect that caused it.
            EXPECT_EQ(s.ui().collectedSuspect, collected);
            // The mark has to appear in the slot given by the suspect's id, whatever the order in
            // which suspects are tapped.
            EXPECT_TRUE(s.ui()
                            .suspectContent->child(static_cast<size_t>(suspect->suspect_ID))
                            ->child(1)
                            ->active_self());
        }
        // Gives the panel one more frame after the last suspect is counted.
        s.world.step();
        EXPECT_EQ(collected, catalogue.levelInfos[static_cast<size_t>(e)].suspectsOfLevels);
        EXPECT_TRUE(s.ui().congratulationPanel->active_self());
        // Its confetti plays, under the panel's confetti parent.
        GameObject* confetti = s.ui().suspectConfettiParent->find_child("confettiParticle");
        ASSERT_TRUE(confetti);
        EXPECT_TRUE(confetti->active_in_hierarchy());
        EXPECT_TRUE(confetti->get<engine::ParticleSystem>()->is_playing());
        // The bound particle object has to stay switched off. What plays is the separate object
        // under the panel, found by name above.
        EXPECT_FALSE(s.game().congratulationParticle->active_self());
    }
}

TEST(GameSceneSuspects, TheScannerCanBeDraggedOntoASuspectToLightIt) {
    SceneFixture s(1);
    s.run_intro_tour();
    GameObject* scanner = s.environments().ScannerObject.get();
    // Both the binding and its being shown matter, since the scanner is put away until the
    // scanning phase opens.
    ASSERT_TRUE(scanner && scanner->active_in_hierarchy());
    const auto suspects = s.suspects_of(1);
    ASSERT_FALSE(suspects.empty());
    for (SuspectCollectManager* suspect : suspects)
        EXPECT_FALSE(suspect->isScannerOn);  // starts clear of all

    const Vec3 from = s.camera().world_to_screen(scanner->world_position());
    ASSERT_GT(from.y, 0.0f);
    ASSERT_LT(from.y, 1920.0f);
    // The press must reach the scanner itself, not the interface.
    ASSERT_FALSE(engine::interface_hit_at(s.world, {from.x, from.y}));
    SuspectCollectManager* target = suspects[0];
    // Aims at the suspect's own position and not at the middle of its collider, as the tap test
    // does. The scanner stays on the floor, so the drag has to end at the foot of the suspect.
    const Vec3 to = s.camera().world_to_screen(target->object().world_position());
    s.world.input().queue({engine::PointerPhase::Down, {from.x, from.y}});
    s.world.step();
    // Ten moves, one per frame, each a tenth of the way, so t runs from 0.1 to 1.0 and the last
    // move lands exactly on the target. The steps in between let the drag run as it would under a
    // finger and not as one jump.
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        s.world.input().queue(
            {engine::PointerPhase::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
        s.world.step();
    }
    s.world.input().queue({engine::PointerPhase::Up, {to.x, to.y}});
    // The first of these two frames handles the release, and the second gives the contact with the
    // suspect time to take effect.
    s.world.step();
    s.world.step();
    // It slid along the floor, and the suspect under it glows.
    EXPECT_NEAR(scanner->world_position().y, 0.0f, 0.5f);
    EXPECT_TRUE(target->isScannerOn);
    EXPECT_TRUE(target->object().find_child("MagicAuraGreen")->active_self());
}

// --- the interrogation room as the camera shows it --------------------------------------

TEST(GameSceneInterrogationRoom, PersonsCanBeTappedFromTheRoomOverviewAndSeenUpClose) {
    SceneFixture s;
    s.world.step();
    s.game().SetEnvironmentAsPerCamera();
    s.game().SetCameraAsPerView(4);
    // The line-up as the game shows it: the heading and every interrogated marker.
    s.ui().storyTellingPNL->set_active(false);
    // Together with the three markers below, this shows everything that could cover a person at
    // this stage, so the tap checks run against the most crowded screen.
    s.ui().headingForInvestigator->set_active(true);
    s.ui().interrogateDonePanel->set_active(true);
    for (size_t i = 0; i < 3; ++i) s.ui().interrogateDonePanel->child(i)->set_active(true);
    // Gives the camera time to finish its move to spot 4 before any position on screen is worked
    // out.
    s.world.step_seconds(1.5);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        GameObject* person = s.game().investigationPeople[static_cast<size_t>(n - 1)].get();
        const Vec3 p = s.camera().world_to_screen(person->get<engine::BoxCollider>()->world_center());
        EXPECT_GT(p.z, 0.0f);
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, 1080.0f);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 1920.0f);
        EXPECT_FALSE(engine::interface_hit_at(s.world, {p.x, p.y}));
        // The ray returns what it meets first, so comparing it with the person also proves that no
        // furniture or neighbour stands in the way.
        const auto hit = s.world.physics().raycast(s.camera().screen_point_to_ray({p.x, p.y}));
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->collider->object(), person);
    }
    // Person 1 stands left of person 2, person 3 right of it, as the arrows go.
    auto screen_x = [&](int n) {
        return s.camera()
            .world_to_screen(s.game().investigationPeople[static_cast<size_t>(n - 1)]->world_position())
            .x;
    };
    EXPECT_LT(screen_x(1), screen_x(2));
    EXPECT_LT(screen_x(2), screen_x(3));

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Spots 0 to 2 are the close views of persons 1 to 3, hence the shift by one.
        s.game().SetCameraAsPerView(n - 1);
        s.world.step_seconds(1.5);
        const Vec3 p = s.camera().world_to_screen(s.game()
                                                      .investigationPeople[static_cast<size_t>(n - 1)]
                                                      ->get<engine::BoxCollider>()
                                                      ->world_center());
        // The screen is 1080 wide, so the person has to stand within 60 pixels of its middle.
        EXPECT_NEAR(p.x, 540.0f, 60.0f);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 1920.0f);
    }
}

// Once everyone is interrogated, a tap on a person opens the close view; its
// arrows and close button are wired to the game and reachable on screen.
TEST(GameSceneInterrogationRoom, CloseViewArrowsAndCloseButtonWork) {
    SceneFixture s;
    s.world.step();
    // No tap closes the story in this test, so its panel, which starts open and is itself a
    // button, is switched off by hand.
    s.ui().storyTellingPNL->set_active(false);
    // This flag decides what a tap on a person does. With it set, the tap opens the close view. In
    // the questioning test it is left alone, and the same tap sends the person to the chair.
    for (const ObjectRef& person : s.game().investigationPeople)
        person->get<PeopleOwnBehavior>()->myInterrogation = true;
    s.game().SetEnvironmentAsPerCamera();
    s.game().SetCameraAsPerView(4);
    s.world.step_seconds(1.5);

    // Taps an object where it can be reached and runs the frame that handles the tap, so the
    // result can be read right after the call. Without a reachable point the lambda returns early
    // and the checks after it fail in turn.
    auto tap_object = [&](GameObject& o) {
        const auto point = engine::tap_point(o);
        ASSERT_TRUE(point.has_value()) << o.path();
        s.world.input().queue_tap(*point);
        s.world.step();
    };
    // Index 1 in the list is person 2: the list counts from zero, the camera id from one. Starting
    // in the middle leaves room to move both ways.
    tap_object(*s.game().investigationPeople[1]);  // the person's own tap focuses the camera
    EXPECT_EQ(s.ui().currentCamId, 2);
    EXPECT_TRUE(s.ui().camFocusPanel->active_self());
    EXPECT_TRUE(s.ui().clipBoardPanel->active_self());
    EXPECT_TRUE(s.ui().guilty_BTN->active_in_hierarchy());

    tap_object(*s.ui().right_BTN);
    EXPECT_EQ(s.ui().currentCamId, 3);
    EXPECT_FALSE(s.ui().right_BTN->active_self());  // nobody right of person 3
    // Going back from the last person also shows that the left arrow still works while the right
    // one is hidden.
    tap_object(*s.ui().left_BTN);
    EXPECT_EQ(s.ui().currentCamId, 2);

    tap_object(*s.world.find("Close_BTN"));
    EXPECT_FALSE(s.ui().camFocusPanel->active_self());
    // Closing returns to spot 4, the overview of the room, and not to the close view that was
    // open.
    EXPECT_EQ(s.game().ActiveCameraSpot(), 4);
}

// A tap on a person in the line-up walks them to the chair, where they are
// wired to the detector and offered the first question, which can be asked.
TEST(GameSceneInterrogationRoom, APersonWalksToTheChairAndCanBeQuestioned) {
    SceneFixture s;
    s.world.step();
    s.ui().storyTellingPNL->set_active(false);
    s.game().SetEnvironmentAsPerCamera();
    s.game().SetCameraAsPerView(4);
    s.world.step_seconds(1.5);

    GameObject* person = s.game().investigationPeople[0].get();
    // The point is worked out after the camera has settled, since it holds for the current view
    // only.
    const auto at_person = engine::tap_point(*person);
    ASSERT_TRUE(at_person);
    s.world.input().queue_tap(*at_person);
    s.world.step();
    EXPECT_EQ(s.ui().currentCamId, 1);
    EXPECT_EQ(s.game().ActiveCameraSpot(), 5);  // the chair's view

    // The walk ends at the chair; two seconds after sitting down the belt is on.
    s.world.step_seconds(3.5 + 2.2);
    GameObject* chair = s.world.find("InterrogationChair");
    EXPECT_LT(engine::distance(person->child(0)->world_position(), chair->world_position()), 1.0f);
    // The belt starts out under the interrogation room and has to be moved to this person. The
    // target is searched below the person because every person has an object of that name.
    EXPECT_EQ(s.game().lyingBaltAnimation->parent(), find_below(*person, "ldm_MachineParent"));
    // Asserted and not merely expected, because the next tap needs this panel on screen.
    ASSERT_TRUE(s.ui().tapToPanel->active_self());
    EXPECT_EQ(contract::find(s.ui().tapToPanel.get(), contract::kTapLabel)->get<engine::Label>()->text(),
              "Tap To Continue");

    const auto at_panel = engine::tap_point(*s.ui().tapToPanel);
    ASSERT_TRUE(at_panel);
    s.world.input().queue_tap(*at_panel);
    s.world.step();
    ASSERT_TRUE(s.ui().investigationQuestionPanel->active_self());
    const LevelData catalogue = content::shipped_catalogue();
    // The first level, person and question are all index 0, which matches the first person tapped
    // in a fresh game.
    EXPECT_EQ(
        contract::find(s.ui().question_BTN.get(), contract::kQuestionLabel)->get<engine::Label>()->text(),
        catalogue.levelInfos[0].peoplesQuestion[0].questions[0].mainQuestion);

    const auto at_question = engine::tap_point(*s.ui().question_BTN);
    ASSERT_TRUE(at_question);
    s.world.input().queue_tap(*at_question);
    s.world.step();
    // Asking the question leaves the answer outstanding, and that is as far as this test goes.
    EXPECT_TRUE(s.ui().AnswerPending());
}

// --- reloads ------------------------------------------------------------------------------------

TEST(GameSceneReload, KeepsOneSoundManagerAndTheTextures) {
    SceneFixture s;
    s.world.step();
    Sound_Manager* first = Sound_Manager::instance.get();
    ASSERT_TRUE(first);
    // The handle is kept across the reloads, so a repainted picture would be a different object
    // and fail the comparison below.
    const auto picture = s.world.assets().texture(s.game().level_1_Clues.front());
    for (int load = 0; load < 2; ++load) {
        // Unlike the immediate load in the fixture, this one only asks for the scene. That is why
        // steps have to follow before anything is checked.
        ASSERT_TRUE(s.world.load_scene(content::kGameSceneName));
        s.world.step();  // the load happens at the end of this frame
        s.world.step();  // the new copy of the manager removes itself at the end of this one
        EXPECT_EQ(s.world.find_all<Sound_Manager>().size(), 1u);
        // The survivor has to be the manager from the first load. The copy that comes with the new
        // scene gives way to it, so sounds and references to them carry on.
        EXPECT_EQ(Sound_Manager::instance.get(), first);
        EXPECT_TRUE(first->BTN_click);
        // Painted once: a reload finds the pictures already there.
        EXPECT_EQ(s.world.assets().texture(s.game().level_1_Clues.front()), picture);
        // The manager is fetched anew by the call, so this reads the reloaded scene and shows that
        // the level opens at its first view again.
        EXPECT_EQ(s.game().ActiveCameraSpot(), 6);
    }
}

TEST(GameSceneReload, MaterialsTheGameChangesStartCleanOnTheNextLevel) {
    SceneFixture s;
    s.world.step();
    // A sample of each kind of material the game changes: a person's skin, expression and mouth,
    // and the detector's screen and paper.
    const char* changed[] = {"Suspect_1_Face", "Suspect_2_Expression", "Suspect_3_Mouth", "lyingOrNotMat",
                             "mat_detector_paper"};
    for (const char* name : changed) {
        auto m = s.world.assets().material(name);
        ASSERT_TRUE(m) << name;
        // Leaves both a foreign picture and a shifted offset behind, as a played level might, so
        // the reload has something to clear.
        m->set_main_texture(s.world.assets().texture("detector_lying"));
        m->set_main_texture_offset({0.7f, 0});
    }
    ASSERT_TRUE(s.world.load_scene(content::kGameSceneName));
    s.world.step();
    s.world.step();
    for (const char* name : changed) {
        SCOPED_TRACE(name);
        // Looked up by name again after the reload, because the handles from the first loop may
        // refer to the old level's materials.
        auto m = s.world.assets().material(name);
        // The right picture differs from one material to the next, so the test just rules out the
        // one that was planted. The offset has one clean value for all of them and is compared
        // exactly.
        EXPECT_NE(m->main_texture(), s.world.assets().texture("detector_lying"));
        EXPECT_EQ(m->main_texture_offset(), (engine::Vec2{0, 0}));
    }
    // The face on screen is drawn with the new level's material.
    GameObject* face = find_below(*s.game().investigationPeople[0], "Face");
    ASSERT_TRUE(face);
    // A clean material under the right name is not enough. The renderer has to use that same
    // object, or later changes to it would not show on the face.
    EXPECT_EQ(face->get<engine::MeshRenderer>()->material(),
              s.world.assets().material("Suspect_1_Face").get());
}

}  // namespace
