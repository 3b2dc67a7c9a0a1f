/*
 * Checks the face, eyes and look of one person. PersonScene gives the person materials and
 * textures with telling names, so a test reads from a name which texture ended up where.
 * Expressions go to the face materials and bruises to a separate skin material, while a tap passes
 * the number in the person's name on to the managers. The look is chosen from the stored
 * environment number on activation, so that number has to be in the preferences before the person
 * is built; the idle face comes with the first frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/game_object.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

using engine::GameObject;
using TexturePtr = std::shared_ptr<engine::Texture>;
using TextureSet = PeopleOwnBehavior::TextureSet;

namespace {

// The position is the expression code, from 0 for Idle to 12 for Thank_you. set_by_name() pairs
// this list by index with an array of its own, so the two must be changed together.
const std::vector<std::string> kSetNames = {
    "Idle",     "Angry",     "Begging",   "Current", "Fearful",      "PunchEffect", "Shocked",
    "Thinking", "Sarcastic", "Angry_New", "Sad",     "Thinking_New", "Thank_you"};

// Finds the person's set through the index of its name. An unknown name fails the running test but
// still returns a valid reference, so the caller can go on.
TextureSet& set_by_name(PeopleOwnBehavior& p, const std::string& name) {
    TextureSet* sets[] = {&p.Idle,        &p.Angry,        &p.Begging,  &p.Current,   &p.Fearful,
                          &p.PunchEffect, &p.Shocked,      &p.Thinking, &p.Sarcastic, &p.Angry_New,
                          &p.Sad,         &p.Thinking_New, &p.Thank_you};
    for (size_t i = 0; i < kSetNames.size(); ++i)
        if (kSetNames[i] == name) return *sets[i];
    ADD_FAILURE() << "no set " << name;
    return p.Idle;
}

// Runs a routine that belongs to someone else (the confession runs the eye spin on its own object).
struct Host : engine::Component {};

// Starts the spin in its first late update and removes the person at the end of that frame.
struct SpinThenRemove : engine::Component {
    PeopleOwnBehavior* face = nullptr;
    void late_update() override {
        if (!face) return;
        // The routine has to be made while the person still exists; its first wait then runs out
        // after the removal.
        start_routine(face->EyeRotate());
        world().destroy(&face->object());
        // Clearing the pointer makes this a single event and keeps later frames away from the
        // removed person.
        face = nullptr;
    }
};

// One person laid out as the game expects: root / first child / variant
// holder with one look per environment, and two eyes.
struct PersonScene {
    // The preferences and the log come before the world, which holds pointers to them: members are
    // built in this order and destroyed in reverse.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};

    GameObject* person = nullptr;
    GameObject* holder = nullptr;
    GameObject* leftEye = nullptr;
    GameObject* rightEye = nullptr;
    PeopleOwnBehavior* face = nullptr;
    std::vector<std::shared_ptr<engine::Material>> mats;
    std::shared_ptr<engine::Material> skin;
    TexturePtr untouched = engine::Texture::make("untouched", 1, 1);

    // looksActive sets the visibility of the first looks before the choice is made; looks past its
    // end stay as created.
    explicit PersonScene(int environment = 0, int looks = 5, const std::string& name = "Suspect_3",
                         std::vector<bool> looksActive = {}) {
        // Stored before the batch ends, since the look is already chosen when the constructor
        // returns and tests check it without stepping a frame.
        prefs.set_int("EnvironmentObject", environment);
        engine::World::BuildBatch batch(world);
        person = world.create(name);
        GameObject* body = world.create("Body", person);
        holder = world.create("Variants", body);
        for (int i = 0; i < looks; ++i) {
            GameObject* look = world.create("Look_" + std::to_string(i), holder);
            if (static_cast<size_t>(i) < looksActive.size())
                look->set_active(looksActive[static_cast<size_t>(i)]);
        }
        GameObject* head = world.create("Head", body);
        leftEye = world.create("leftEye", head);
        rightEye = world.create("rightEye", head);

        face = person->add<PeopleOwnBehavior>();
        face->leftEye = leftEye;
        face->rightEye = rightEye;
        for (int j = 0; j < 2; ++j) {
            mats.push_back(engine::Material::make("face_" + std::to_string(j)));
            mats.back()->set_main_texture(untouched);
        }
        // The person and the scene share the same materials, so shown() sees what the person
        // paints.
        face->FacialExpresionMat = mats;
        // Names such as Sad_1 carry both the set and the index, so a wrong set and a swapped order
        // each show up.
        for (const std::string& set : kSetNames)
            for (int j = 0; j < 2; ++j)
                set_by_name(*face, set).push_back(engine::Texture::make(set + "_" + std::to_string(j), 1, 1));
        skin = engine::Material::make("skin");
        skin->set_main_texture(untouched);
        face->FaceMat = skin;
        for (int level = 0; level < 5; ++level)
            face->HitTextures.push_back(engine::Texture::make("hit_" + std::to_string(level), 1, 1));
    }

    std::string shown(size_t j) const {
        auto t = mats[j]->main_texture();
        return t ? t->name() : "";
    }
    std::string skinShown() const {
        auto t = skin->main_texture();
        return t ? t->name() : "";
    }
    // Wipes what the last case painted; without it, a case that paints nothing could pass on the
    // texture left by an earlier one.
    void resetFace() {
        for (auto& m : mats) m->set_main_texture(untouched);
        skin->set_main_texture(untouched);
    }
};

TEST(PeopleOwnBehavior, EachCodeShowsItsOwnSetOnEveryFaceMaterialInOrder) {
    struct Case {
        int code;
        std::string set;
        int reported;
    };
    // Codes outside 0 to 12 show Idle and are also reported as 0, not as the number asked for.
    const std::vector<Case> cases = {
        {0, "Idle", 0},        {1, "Angry", 1},       {2, "Begging", 2}, {3, "Current", 3},
        {4, "Fearful", 4},     {5, "PunchEffect", 5}, {6, "Shocked", 6}, {7, "Thinking", 7},
        {8, "Sarcastic", 8},   {9, "Angry_New", 9},   {10, "Sad", 10},   {11, "Thinking_New", 11},
        {12, "Thank_you", 12}, {13, "Idle", 0},       {-1, "Idle", 0},   {INT_MAX, "Idle", 0},
        {INT_MIN, "Idle", 0},
    };
    PersonScene s;
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        s.resetFace();
        s.face->SetFacialExpression(c.code);
        EXPECT_EQ(s.shown(0), c.set + "_0");
        EXPECT_EQ(s.shown(1), c.set + "_1");
        EXPECT_EQ(s.face->CurrentExpression(), c.reported);
        // The skin belongs to the bruises, never to an expression.
        EXPECT_EQ(s.skinShown(), "untouched");
    }
}

TEST(PeopleOwnBehavior, ShortSetChangesOnlyTheMaterialsItHasTexturesFor) {
    PersonScene s;
    // Paints Angry on both materials first. Sad then has one texture left, so material 0 turns to
    // Sad_0 and material 1 keeps Angry_1.
    s.face->SetFacialExpression(1);
    s.face->Sad.pop_back();
    s.face->SetFacialExpression(10);
    EXPECT_EQ(s.shown(0), "Sad_0");
    EXPECT_EQ(s.shown(1), "Angry_1");
    // An empty set paints nothing, so Sad_0 from the previous call is still there.
    s.face->Sad.clear();
    s.face->SetFacialExpression(10);
    EXPECT_EQ(s.shown(0), "Sad_0");
}

TEST(PeopleOwnBehavior, SceneStartShowsTheIdleUnbruisedFace) {
    PersonScene s;
    // Both are set before the first frame and are lost in it, because the person's start puts on
    // Idle and level 0.
    s.face->SetHitDarks(3);
    s.face->SetFacialExpression(6);
    s.world.step();
    EXPECT_EQ(s.shown(0), "Idle_0");
    EXPECT_EQ(s.shown(1), "Idle_1");
    EXPECT_EQ(s.skinShown(), "hit_0");
    EXPECT_EQ(s.face->CurrentBruiseLevel(), 0);
    // Only once: a later expression stays.
    s.face->SetFacialExpression(4);
    s.world.step_frames(3);
    EXPECT_EQ(s.shown(0), "Fearful_0");
}

TEST(PeopleOwnBehavior, BruiseLevelsOutsideOneToFourShowTheCleanFace) {
    // There are five bruise textures, so 5 is the first index past the end. It and -1 fall back to
    // 0, in the texture and in the reported level alike.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "hit_0"}, {1, "hit_1"}, {2, "hit_2"}, {3, "hit_3"}, {4, "hit_4"}, {5, "hit_0"}, {-1, "hit_0"},
    };
    PersonScene s;
    for (auto& [level, shown] : cases) {
        SCOPED_TRACE("level " + std::to_string(level));
        s.resetFace();
        s.face->SetHitDarks(level);
        EXPECT_EQ(s.skinShown(), shown);
        EXPECT_EQ(s.face->CurrentBruiseLevel(), level >= 1 && level <= 4 ? level : 0);
        // The reverse of the rule for expressions: a bruise must leave the face materials alone.
        EXPECT_EQ(s.shown(0), "untouched");
    }
}

TEST(PeopleOwnBehavior, MissingBruiseTextureLeavesTheFaceAsItIs) {
    PersonScene s;
    // Textures 0 to 2 remain, so level 2 still shows while level 4 finds nothing and the skin
    // keeps hit_2.
    s.face->HitTextures.resize(3);
    s.face->SetHitDarks(2);
    s.face->SetHitDarks(4);
    EXPECT_EQ(s.skinShown(), "hit_2");
    // Drops only the person's pointer; the scene has its own to the same skin, so skinShown()
    // still works.
    s.face->FaceMat.reset();
    s.face->SetHitDarks(1);  // nothing to show it on
    EXPECT_EQ(s.skinShown(), "hit_2");
}

TEST(PeopleOwnBehavior, TapFocusesThePersonNamedAfterTheFirstUnderscore) {
    struct Case {
        std::string name;
        int focused;  // 0: nothing happens
    };
    // The part after the first underscore, up to the next one, has to be a whole number:
    // Suspect_2_extra gives 2, but the part is empty in Suspect__2 and not all digits in
    // Suspect_2x.
    const std::vector<Case> cases = {
        {"Suspect_3", 3}, {"Suspect_2_extra", 2}, {"Suspect_1", 1},  {"Suspect", 0},
        {"Suspect_x", 0}, {"Suspect_", 0},        {"Suspect__2", 0}, {"Suspect_2x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case starts with the focus at 0, so an earlier case cannot leave
        // its number behind.
        PersonScene s(0, 5, c.name);
        s.world.create("GameManager")->add<ZEV_GameManager>();
        ZEV_UIManager* ui = s.world.create("UIManager")->add<ZEV_UIManager>();
        s.face->on_pointer_down();
        // The person in focus, as the game manager records it.
        EXPECT_EQ(ui->currentCamId, c.focused);
    }
}

TEST(PeopleOwnBehavior, TapWithoutGameManagerDoesNothing) {
    PersonScene s;
    ZEV_UIManager* ui = s.world.create("UIManager")->add<ZEV_UIManager>();
    s.face->on_pointer_down();
    EXPECT_EQ(ui->currentCamId, 0);
}

TEST(PeopleOwnBehavior, EyeSpinTurnsBothEyesThreeTimesAndKeepsThePunchFace) {
    PersonScene s;
    auto* host = s.world.create("Confession")->add<Host>();
    s.world.step();  // the person's start: idle face
    // The first wait is shorter than a frame, so the face is unchanged right after the call and
    // shows code 5 one step later.
    host->start_routine(s.face->EyeRotate());
    EXPECT_EQ(s.face->CurrentExpression(), 0);  // a hundredth of a second first
    s.world.step();
    EXPECT_EQ(s.face->CurrentExpression(), 5);
    EXPECT_EQ(s.shown(0), "PunchEffect_0");
    EXPECT_EQ(s.shown(1), "PunchEffect_1");

    s.world.step_seconds(0.75);
    // Partway through, the bounds leave 10 degrees at both ends of the way from 0 to -1080. They
    // ask that the eyes are moving, without fixing how fast.
    for (GameObject* eye : {s.leftEye, s.rightEye}) {
        EXPECT_LT(eye->transform().euler.z, -10.0f);
        EXPECT_GT(eye->transform().euler.z, -1070.0f);
    }
    s.world.step_seconds(0.8);
    // Three full turns are 3 * 360 = 1080 degrees, kept as a total and not folded back to 0.
    EXPECT_FLOAT_EQ(s.leftEye->transform().euler.z, -1080.0f);
    EXPECT_FLOAT_EQ(s.rightEye->transform().euler.z, -1080.0f);
    s.world.step_seconds(2.0);
    EXPECT_EQ(s.face->CurrentExpression(), 5);
    EXPECT_EQ(s.shown(0), "PunchEffect_0");
}

TEST(PeopleOwnBehavior, EverySpinTurnsAgainFromWhereThePreviousEnded) {
    PersonScene s;
    auto* host = s.world.create("Confession")->add<Host>();
    for (int blow = 0; blow < 2; ++blow) {
        SCOPED_TRACE("blow " + std::to_string(blow));
        host->start_routine(s.face->EyeRotate());
        // In the second round the eyes stood at -1080 before the start, so a value above -1070
        // shows that they really turn anew. As -1080 is the same pose as 0, beginning at 0 again
        // makes no visible jump.
        s.world.step_seconds(0.75);
        EXPECT_GT(s.leftEye->transform().euler.z, -1070.0f);
        EXPECT_LT(s.leftEye->transform().euler.z, -10.0f);
        s.world.step_seconds(1.0);
        EXPECT_FLOAT_EQ(s.leftEye->transform().euler.z, -1080.0f);
    }
}

TEST(PeopleOwnBehavior, EyeSpinOfAPersonGoneBeforeTheWaitDoesNothing) {
    PersonScene s;
    // Eyes that outlive the person, to see whether anything still turns them.
    GameObject* eye = s.world.create("loose eye");
    s.face->leftEye = eye;
    s.face->rightEye = nullptr;
    // Started late in a frame whose end removes the person.
    auto* host = s.world.create("Confession")->add<SpinThenRemove>();
    host->face = s.face;
    // Longer than a whole spin takes in the tests above, so a spin that still ran would have
    // turned the eye by now.
    s.world.step_seconds(2.0);
    // If the person were still there, an eye at rest would prove nothing about the removal, so the
    // test stops here in that case.
    ASSERT_EQ(s.world.find("Suspect_3"), nullptr);
    EXPECT_EQ(eye->transform().euler.z, 0.0f);
}

TEST(PeopleOwnBehavior, ActivationShowsTheLookOfTheStoredEnvironment) {
    for (bool lastActive : {false, true}) {
        SCOPED_TRACE(lastActive ? "last look shown" : "last look hidden");
        // Look 2 starts hidden and looks 0, 1 and 3 start visible, so each of the four has to be
        // switched for the check to pass.
        PersonScene s(2, 5, "Suspect_1", {true, true, false, true, lastActive});
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.holder->child(static_cast<size_t>(i))->active_self(), i == 2) << i;
        // The last look is not touched either way, which is why the test runs with it shown and
        // with it hidden.
        EXPECT_EQ(s.holder->child(4)->active_self(), lastActive);
    }
}

TEST(PeopleOwnBehavior, EveryActivationChoosesTheLookAgain) {
    PersonScene s(1);
    EXPECT_TRUE(s.holder->child(1)->active_self());
    s.person->set_active(false);
    // Changed while the person is off, so look 3 can only come from the choice made on switching
    // back on.
    s.prefs.set_int("EnvironmentObject", 3);
    s.person->set_active(true);
    EXPECT_FALSE(s.holder->child(1)->active_self());
    EXPECT_TRUE(s.holder->child(3)->active_self());
}

TEST(PeopleOwnBehavior, EnvironmentWithoutALookHidesTheOthersOnly) {
    for (int environment : {7, -1}) {
        SCOPED_TRACE(environment);
        // With three looks, neither 7 nor -1 matches one. Looks 0 and 1 are hidden, and look 2,
        // being the last, keeps the state it was built with.
        PersonScene s(environment, 3, "Suspect_1", {true, true, true});
        EXPECT_FALSE(s.holder->child(0)->active_self());
        EXPECT_FALSE(s.holder->child(1)->active_self());
        EXPECT_TRUE(s.holder->child(2)->active_self());
    }
}

}  // namespace
