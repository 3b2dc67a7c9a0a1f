/*
 * Plays the interrogation round of the game in simulated time and checks what the player would see
 * after each tap. Each test builds its own LineUpScene, whose constructor assembles the room, rig,
 * interface and managers, then moves to camera view 4 and empties the journal. The tests call the
 * game and UI managers or click buttons, advance the world by frames or seconds, and read the
 * results back through the scene's helpers. Those helpers and the game number persons from 1,
 * while the vectors, catalogue and child indices count from 0, so person 2 is people[1].
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/event_journal.hpp"
#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/sprite_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/detector_rig.hpp"
#include "game/fixture/scene_paths.hpp"
#include "game/fixture/scene_reading.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr int kSpots = 14;
constexpr int kPersons = 3;
// Serves both as the length of the walk tween and as the wait the tests expect, so changing it
// here keeps the two in step.
constexpr float kWalkSeconds = 1.5f;
constexpr double kFrame = engine::World::kFixedFrameTime;

// Differs from the pose the belt takes on a person, {0, 10, 0} with a turn of -90, so a test can
// tell a belt that was put back from one that stayed.
const Vec3 kBeltRestPosition{-140, 60, 0};
const Vec3 kBeltRestRotation{0, -180, 0};

// Marks of each person's questions in the catalogue (person 2 has two questions).
const std::vector<std::vector<int>> kMarks = {{1, 2, 0}, {2, 3}, {0, 1, 1}};

// Both arguments count from 0 but the person is printed from 1: (1, 0) gives "P2 Q0". Each text is
// unique, so a row's label tells which person and question it came from.
std::string question_text(int person, int question) {
    return "P" + std::to_string(person + 1) + " Q" + std::to_string(question);
}

using fixture::clip;
using fixture::expect_vec;

// The interrogation room with its three persons, the lie-detector rig, the
// clipboard and the panels of the line-up, laid out as the game expects them.
struct LineUpScene : fixture::DetectorRig {
    // The world keeps pointers to prefs and log, so both must be declared before it. Members are
    // destroyed in reverse order, which means the world goes first and its services outlive it.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};

    // The plain pointers from here on refer to objects and components created through the world.
    // The scene doesn't delete them, and they stop being usable once the world destroys the
    // object.
    ZEV_GameManager* game = nullptr;
    ZEV_UIManager* ui = nullptr;
    std::vector<GameObject*> spots;
    std::vector<GameObject*> people;
    std::vector<GameObject*> anchors;  // ldm_MachineParent of each person
    GameObject* room = nullptr;
    GameObject* tapToPanel = nullptr;
    GameObject* tapLabel = nullptr;
    GameObject* camFocusPanel = nullptr;
    GameObject* heading = nullptr;
    GameObject* clipBoardPanel = nullptr;
    GameObject* rows = nullptr;
    GameObject* rowTemplate = nullptr;
    GameObject* interrogateDonePanel = nullptr;
    GameObject* congratulationPanel = nullptr;
    GameObject* continueButton = nullptr;
    GameObject* approachPanel = nullptr;
    engine::ToggleGroup* approachGroup = nullptr;
    GameObject* selectButton = nullptr;
    GameObject* guiltyButton = nullptr;
    // The two face textures are told apart by identity, not by content, so one pixel is enough.
    std::shared_ptr<engine::Texture> idleFace = engine::Texture::make("idle_face", 1, 1);
    std::shared_ptr<engine::Texture> fearfulFace = engine::Texture::make("fearful_face", 1, 1);
    // Holds the same material objects that the persons' behaviours use, in person order, so a test
    // can read the texture an expression change has set.
    std::vector<std::shared_ptr<engine::Material>> faces;

    // Leaves the scene at the line-up, one frame after the switch of room and camera. A test can
    // act right away, without stepping first.
    LineUpScene() {
        // The preferences are stored before any component exists, so code that reads them while
        // starting up finds these values.
        prefs.set_int("EnvironmentObject", 0);
        prefs.set_float("Sound_Volume", 1.0f);
        {
            // Components are added first and get their fields afterwards, so the whole build runs
            // in one batch that closes before the first step.
            engine::World::BuildBatch batch(world);
            build();
        }
        world.step();
        // The scanning phase ends by switching to the interrogation room.
        game->SetEnvironmentAsPerCamera();
        game->SetCameraAsPerView(4);
        world.step();
        // Throws away what the set-up recorded, so a test starts from an empty journal.
        world.journal().take();
    }

    GameObject* node(const std::string& name, GameObject* parent) { return world.create(name, parent); }

    // The order matters: persons and rig need the room, and the managers come last because they
    // take the camera spots, persons, clipboard rows and rig parts that the earlier steps made.
    void build() {
        GameObject* cam = node("Main Camera", nullptr);
        cam->set_tag("MainCamera");
        cam->add<engine::Camera>();
        cam->add<engine::CameraRig>(0.5f);
        GameObject* spotRoot = node("CameraSpots", nullptr);
        // A spot's place in this list is the number ActiveCameraSpot reports. The tests expect 4
        // for the line-up, 0 and 1 for the close views of persons 1 and 2, and 5 for person 2 on
        // the chair.
        for (int i = 0; i < kSpots; ++i) {
            GameObject* s = node("Spot_" + std::to_string(i), spotRoot);
            s->add<engine::CameraSpot>();
            s->set_active(false);
            spots.push_back(s);
        }

        GameObject* environmentRoot = node("Environments", nullptr);
        std::vector<GameObject*> environments;
        for (int e = 0; e < crime_scenes::kCount; ++e)
            environments.push_back(node("Environment_" + std::to_string(e), environmentRoot));
        // Appended after the crime scenes, so its index in environmentObjects is
        // crime_scenes::kCount.
        room = node("InterrogationRoom", environmentRoot);
        environments.push_back(room);
        auto* environmentManager = node("EnvironmentManager", nullptr)->add<EnvironmentManager>();
        for (GameObject* e : environments) environmentManager->environmentObjects.emplace_back(e);

        for (int i = 0; i < kPersons; ++i) build_person(i);
        build_rig(world, room);
        // The rest pose has to be set after build_rig has made the belt and before the first step,
        // since the tests expect the game to return the belt to exactly this pose.
        belt->transform().position = kBeltRestPosition;
        belt->transform().euler = kBeltRestRotation;
        machine->get<Offset_Move>()->set_enabled(false);
        build_interface();
        build_managers();
    }

    // Takes an index from 0, though the object's name counts from 1. people, anchors and faces
    // each get one entry per call, so the same index finds the same person in all three.
    void build_person(int i) {
        GameObject* person = node("Person_" + std::to_string(i + 1), room);
        // Puts the three persons at x = -2, 0 and 2.
        person->transform().position = {-2.0f + 2.0f * static_cast<float>(i), 0, 0};
        person->add<engine::BoxCollider>(Vec3{1, 2, 1});
        auto* behaviour = person->add<PeopleOwnBehavior>();

        // The call returns the node that holds the looks, and its parent is the body. The body is
        // the person's first child, which is how body() finds it later, so nothing may be added
        // under the person before it.
        GameObject* variants = fixture::build(world, person, contract::kPersonLooks);
        GameObject* body = variants->parent();
        for (int v = 0; v < 5; ++v) node("Look_" + std::to_string(v), variants);
        auto* animation = body->add<engine::Animation>();
        animation->add_clip(clip("Idle", 1.0f, true));
        animation->add_clip(clip("Walk", 1.0f, true));
        animation->add_clip(clip("Sit_On_Chair", 1.0f, false));
        engine::TweenSettings walk;
        // Every person's walk has the same id. That works because walking() looks the tween up by
        // body and id together.
        walk.id = "Walk_1";
        walk.to = {0, 0, -4};
        walk.duration = kWalkSeconds;
        walk.ease = engine::Ease::Linear;
        // Without this the person would set off before being tapped; the walk has to wait until
        // the game plays it.
        walk.autoplay = false;
        body->add<engine::Tween>(walk);
        // The belt becomes a child of this anchor when the person is strapped in, so comparing the
        // belt's parent with anchors[i] tells who is wearing it.
        GameObject* anchor = node("BeltAnchor", body);
        anchor->transform().position = {0, 1, 0};
        anchors.push_back(anchor);

        GameObject* mouth = node("Mouth", body);
        auto* sprites = mouth->add<SpriteManager>();
        sprites->mouthMat = engine::Material::make("mouth_" + std::to_string(i));
        sprites->expressionSprites = {engine::Texture::make("m0", 1, 1), engine::Texture::make("m1", 1, 1)};
        sprites->set_enabled(false);

        auto face = engine::Material::make("face_" + std::to_string(i));
        // The list and the behaviour share one material, so a texture set through the behaviour
        // shows up in faces[i] as well.
        faces.push_back(face);
        behaviour->FacialExpresionMat = {face};
        behaviour->Idle = {idleFace};
        behaviour->Fearful = {fearfulFace};
        behaviour->ldm_MachineParent = anchor;
        behaviour->mouth = mouth;
        people.push_back(person);
    }

    // Panels that the game opens on demand start inactive, so a test that finds one active knows
    // that the game opened it. Several children are later read by index, so the order of creation
    // is part of the layout.
    void build_interface() {
        GameObject* canvas = node("Canvas", nullptr);
        canvas->add<engine::Canvas>();

        tapToPanel = node("tapToPanel", canvas);
        tapToPanel->add<engine::Button>();
        tapToPanel->set_active(false);
        tapLabel = fixture::build(world, tapToPanel, contract::kTapLabel);
        tapLabel->add<engine::Label>();

        camFocusPanel = node("camFocusPanel", canvas);
        camFocusPanel->set_active(false);
        heading = node("headingForInvestigator", canvas);
        // This starting text matches none of the headings the game writes in these tests, so
        // reading it back shows that the heading was displayed without being rewritten.
        fixture::build(world, heading, contract::kHeadingLabel)->add<engine::Label>("Find the liar");
        heading->set_active(false);

        clipBoardPanel = node("clipBoardPanel", canvas);
        rows = fixture::build(world, clipBoardPanel, contract::kClipboardRows);
        clipBoardPanel->set_active(false);
        // The template hangs under the canvas instead of under the clipboard's rows, so
        // live_rows() doesn't count it.
        rowTemplate = node("QuestionRow", canvas);
        rowTemplate->transform().scale = {3, 3, 3};
        // The marks must be built before the label: tests read child(0) of a row as the marks and
        // child(1) as the label. Within the marks, Tick is child 0 and Cross is child 1.
        GameObject* marks = fixture::build(world, rowTemplate, contract::kRowMarks);
        node("Tick", marks);
        node("Cross", marks);
        fixture::build(world, rowTemplate, contract::kRowLabel)->add<engine::Label>();
        rowTemplate->set_active(false);

        interrogateDonePanel = node("interrogateDonePanel", canvas);
        // The marker of person n is child n - 1 of the panel. The markers and the panel are
        // switched separately, so a marker can be active while its panel is still hidden.
        for (int i = 0; i < kPersons; ++i)
            node("Done_" + std::to_string(i + 1), interrogateDonePanel)->set_active(false);
        interrogateDonePanel->set_active(false);

        congratulationPanel = node("congratulationPanel", canvas);
        node("Dim", congratulationPanel);
        fixture::build(world, congratulationPanel, contract::kCongratulationLabel)->add<engine::Label>();
        continueButton = fixture::build(world, congratulationPanel, contract::kCongratulationButton);
        continueButton->add<engine::Button>();
        congratulationPanel->set_active(false);

        approachPanel = node("investigatorApproachSelection", canvas);
        GameObject* approaches = fixture::build(world, approachPanel, contract::kApproachToggles);
        // The toggles join the group one by one; the approach test watches the group's
        // allow_switch_off flag to see whether a choice is still open.
        approachGroup = approaches->add<engine::ToggleGroup>();
        for (const char* name : {"Friendly", "Strict"})
            node(name, approaches)->add<engine::Toggle>()->set_group(approachGroup);
        approachPanel->set_active(false);

        selectButton = node("select_BTN", canvas);
        selectButton->set_active(false);
        guiltyButton = node("guilty_BTN", canvas);
        guiltyButton->set_active(false);

        // Added after the panels exist, so its references can be filled in directly.
        ui = node("UIManager", nullptr)->add<ZEV_UIManager>();
        ui->tapToPanel = tapToPanel;
        ui->camFocusPanel = camFocusPanel;
        ui->headingForInvestigator = heading;
        ui->clipBoardPanel = clipBoardPanel;
        ui->interrogateDonePanel = interrogateDonePanel;
        ui->congratulationPanel = congratulationPanel;
        ui->investigatorApproachSelection = approachPanel;
        ui->left_BTN = node("left_BTN", canvas);
        ui->right_BTN = node("right_BTN", canvas);
        ui->select_BTN = selectButton;
        ui->guilty_BTN = guiltyButton;
        ui->endInterrogateConfettiParent = node("endInterrogateConfettiParent", canvas);
    }

    // Must run after build_rig and build_interface, because it hands the rig, the rows and the row
    // template to the game manager.
    void build_managers() {
        game = node("GameManager", nullptr)->add<ZEV_GameManager>();
        for (GameObject* s : spots) game->cameraSpots.emplace_back(s);
        for (GameObject* p : people) game->investigationPeople.emplace_back(p);
        LevelInfo level;
        level.levelNumber = 1;
        // Has to agree with kPersons, which sets how many question lists the loop below adds.
        level.suspectsOfLevels = 3;
        // Questions and marks are pushed in pairs, so index q means the same question in both
        // lists, and index p the same person. Person 0 has marks {1, 2, 0} and so gets "P1 Q0" to
        // "P1 Q2".
        for (int p = 0; p < kPersons; ++p) {
            peoples person;
            SelectionData selection;
            for (size_t q = 0; q < kMarks[static_cast<size_t>(p)].size(); ++q) {
                Question question;
                question.mainQuestion = question_text(p, static_cast<int>(q));
                person.questions.push_back(question);
                selectionQuestionData mark;
                // The tests show how a mark appears on a row: 1 lights the first mark, 2 lights
                // the second, and 3 lights neither.
                mark.selectionQuestionStatus = kMarks[static_cast<size_t>(p)][q];
                selection.selectionDataInfo.push_back(mark);
            }
            level.peoplesQuestion.push_back(person);
            level.selectionQuestionData.push_back(selection);
        }
        game->levelDataRef.levelInfos.push_back(level);
        game->questionParentTransform = rows;
        game->questionParentInClipboard = rowTemplate;
        bind_rig(*game);
        GameObject* confetti = node("CongratulationParticle", nullptr);
        confetti->add<engine::ParticleSystem>();
        confetti->set_active(false);
        game->congratulationParticle = confetti;

        auto* sound = node("SoundManager", nullptr)->add<Sound_Manager>();
        // The samples are all zero, since the tests only look at the name of the clip that was
        // played.
        sound->BTN_click = sound->object().add<engine::AudioSource>(
            engine::AudioClip::make("click", std::vector<float>(480)));
        sound->congratulation_Sound = sound->object().add<engine::AudioSource>(
            engine::AudioClip::make("congratulation", std::vector<float>(480)));
    }

    // --- reading the scene ---
    GameObject* body(int person) const { return people[static_cast<size_t>(person - 1)]->child(0); }
    engine::Animation* animation(int person) const { return body(person)->get<engine::Animation>(); }
    PeopleOwnBehavior* behaviour(int person) const {
        return people[static_cast<size_t>(person - 1)]->get<PeopleOwnBehavior>();
    }
    bool walking(int person) const { return engine::Tweens::is_playing(*body(person), "Walk_1"); }
    // Relies on the label being the heading's first child, as build_interface creates it.
    std::string heading_text() const { return heading->child(0)->get<engine::Label>()->text(); }
    // Checks the panel as well as the text, because the label keeps its last text while the panel
    // is hidden.
    bool tap_panel_says(const std::string& text) const {
        return tapToPanel->active_self() && tapLabel->get<engine::Label>()->text() == text;
    }
    // The rows that stay (a rebuild leaves the old ones until the end of the frame).
    std::vector<GameObject*> live_rows() const {
        // Keeps the order of the rows, so index q is the row of question q. Without the filter, a
        // rebuild in the same frame would count the old rows together with the new ones.
        std::vector<GameObject*> out;
        for (size_t i = 0; i < rows->child_count(); ++i)
            if (!rows->child(i)->destroy_pending()) out.push_back(rows->child(i));
        return out;
    }
    // Reading also uses up the record, so a test can call this once to discard earlier sounds and
    // again to see just the new ones.
    std::vector<std::string> sounds() { return fixture::sounds(world); }
    // Returns the simulated seconds waited since this call, so successive waits can be added up.
    // Callers take a result of 0 or more to mean that the condition came true within the limit.
    double run_until(const std::function<bool()>& done, double limit = 10.0) {
        return fixture::run_until(world, done, limit);
    }

    // From the tap on person `n` to "Tap To Continue" on the chair.
    void walk_and_sit(int n) {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it. The
        // test records the failure but carries on with its next line.
        game->FocusCameraTrue(n);
        ASSERT_GE(run_until([&] { return animation(n)->is_playing("Sit_On_Chair"); }), 0);
        ASSERT_GE(run_until([&] { return tap_panel_says("Tap To Continue"); }), 0);
    }
    // The "Investigation Completed" panel and its continue button.
    void finish_interrogation() {
        // Opens the panel directly instead of answering all questions, then leaves it the way a
        // player would, through the button.
        ui->CongratulationPanelOpenAndClose(true, true);
        ASSERT_TRUE(congratulationPanel->active_self());
        ASSERT_TRUE(continueButton->get<engine::Button>()->click());
    }
    void interrogate(int n) {
        walk_and_sit(n);
        finish_interrogation();
        // The finished marker's panel appears 0.4 s after the continue button, so half a second is
        // enough for it to be up when this returns.
        world.step_seconds(0.5);
    }
};

TEST(LineUp, TapToStartShowsTheHeadingAndLetsThePersonsBeTapped) {
    LineUpScene scene;
    // The colliders are switched off first, so finding them on at the end proves that the tap did
    // it.
    scene.game->EnableAndDisablePeoplesCollider(false);
    scene.game->StartInvestigation();
    ASSERT_TRUE(scene.tap_panel_says("Tap To Start"));

    ASSERT_TRUE(scene.tapToPanel->get<engine::Button>()->click());
    EXPECT_FALSE(scene.tapToPanel->active_self());
    EXPECT_TRUE(scene.heading->active_self());
    EXPECT_EQ(scene.heading_text(), "Select to interrogate");
    EXPECT_FALSE(scene.clipBoardPanel->active_self());
    for (GameObject* p : scene.people) EXPECT_TRUE(p->get<engine::BoxCollider>()->enabled());
}

TEST(LineUp, ATapOnAPersonSendsThemToTheChairAtOnce) {
    LineUpScene scene;
    // Opens the clipboard panel beforehand, so the later check that it is closed has something to
    // prove.
    scene.ui->EnableAndDisableClipBoardPanel(true);
    // Discards the sounds made so far, leaving just the click of the tap to be compared.
    scene.sounds();

    scene.game->FocusCameraTrue(2);
    EXPECT_EQ(scene.ui->currentCamId, 2);
    // The chair view, not the close view: once all three persons are done, the same call gives
    // spot 1 instead.
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 5);
    EXPECT_TRUE(scene.walking(2));
    EXPECT_TRUE(scene.animation(2)->is_playing("Walk"));
    EXPECT_FALSE(scene.people[0]->active_self());
    EXPECT_TRUE(scene.people[1]->active_self());
    EXPECT_FALSE(scene.people[2]->active_self());
    for (GameObject* p : scene.people) EXPECT_FALSE(p->get<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(scene.clipBoardPanel->active_self());
    EXPECT_FALSE(scene.heading->active_self());
    EXPECT_FALSE(scene.camFocusPanel->active_self());
    EXPECT_FALSE(scene.guiltyButton->active_self());
    EXPECT_TRUE(scene.selectButton->active_self());
    EXPECT_FALSE(scene.tapToPanel->active_self());
    EXPECT_EQ(scene.sounds(), std::vector<std::string>{"click"});
    // The rows are ready, though nobody reads them yet.
    EXPECT_EQ(scene.live_rows().size(), 2u);
}

TEST(LineUp, TheWalksEndSeatsThePersonAndWiresTheRig) {
    LineUpScene scene;
    // Any value other than 0 would do; it makes the return to question 0 visible.
    scene.game->questionCTR = 3;
    scene.game->FocusCameraTrue(1);

    const double walk = scene.run_until([&] { return scene.animation(1)->is_playing("Sit_On_Chair"); });
    // The walk starts within FocusCameraTrue, so the wait equals the tween's full length.
    EXPECT_NEAR(walk, kWalkSeconds, 1.5 * kFrame);
    expect_vec(scene.body(1)->transform().position, {0, 0, -4});
    EXPECT_TRUE(scene.paper_scrolls());
    EXPECT_EQ(scene.pins_playing(), 3);
    EXPECT_EQ(scene.belt->parent(), scene.room);  // not strapped yet
    EXPECT_EQ(scene.game->DetectorState(), 0);
    EXPECT_FALSE(scene.tapToPanel->active_self());

    // Counted from the moment the person sits, so the belt arrives about 3.5 s after the tap: 1.5
    // s of walking plus 2 s on the chair.
    const double belt = scene.run_until([&] { return scene.belt->parent() == scene.anchors[0]; });
    EXPECT_NEAR(belt, 2.0, 1.5 * kFrame);
    expect_vec(scene.belt->transform().position, {0, 10, 0});
    expect_vec(scene.belt->transform().euler, {0, -90, 0});
    // "Tap To Continue" comes with the belt, for question 0.
    EXPECT_TRUE(scene.tap_panel_says("Tap To Continue"));
    EXPECT_EQ(scene.game->questionCTR, 0);
    EXPECT_FALSE(scene.strapping());
    EXPECT_EQ(scene.game->DetectorState(), 0);  // green or red only after a judgement

    // A third stage, 0.2 s after the belt has changed parent. Moving the belt to the person and
    // strapping it are separate events.
    const double strap = scene.run_until([&] { return scene.strapping(); });
    EXPECT_NEAR(strap, 0.2, 1.5 * kFrame);
}

TEST(LineUp, TheCongratulationContinuePutsThePersonAndTheRigBack) {
    LineUpScene scene;
    scene.walk_and_sit(2);
    // Longer than the 0.2 s that strapping takes after the belt arrives.
    scene.world.step_seconds(0.5);  // the belt is strapped
    // This call and the next take the detector and the face out of their resting state, so the
    // checks below show that continuing really resets them.
    scene.game->SetLyingOrNot(2);
    scene.behaviour(2)->SetFacialExpression(4);
    ASSERT_EQ(scene.faces[1]->main_texture(), scene.fearfulFace);
    ASSERT_EQ(scene.belt->parent(), scene.anchors[1]);
    // The rows show person 2's marks: a second mark on the first row.
    ASSERT_TRUE(scene.live_rows()[0]->child(0)->child(1)->active_self());

    // No frame is stepped between this click and the checks that follow, so everything up to the
    // marker must be reset within the click itself.
    scene.finish_interrogation();
    EXPECT_FALSE(scene.congratulationPanel->active_self());
    EXPECT_TRUE(scene.behaviour(2)->myInterrogation);
    EXPECT_FALSE(scene.behaviour(1)->myInterrogation);
    EXPECT_TRUE(scene.animation(2)->is_playing("Idle"));
    EXPECT_FALSE(scene.walking(2));
    expect_vec(scene.body(2)->transform().position, {0, 0, 0});
    EXPECT_EQ(scene.belt->parent(), scene.room);
    expect_vec(scene.belt->transform().position, kBeltRestPosition);
    expect_vec(scene.belt->transform().euler, kBeltRestRotation);
    EXPECT_EQ(scene.game->DetectorState(), 0);
    EXPECT_EQ(scene.game->lyingOrNotMat->main_texture(), scene.game->noTexture);
    EXPECT_EQ(scene.pins_playing(), 0);
    EXPECT_FALSE(scene.paper_scrolls());

    // Back at the line-up.
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 4);
    for (GameObject* p : scene.people) {
        EXPECT_TRUE(p->active_self());
        EXPECT_TRUE(p->get<engine::BoxCollider>()->enabled());
    }
    EXPECT_TRUE(scene.heading->active_self());
    EXPECT_FALSE(scene.clipBoardPanel->active_self());
    EXPECT_FALSE(scene.camFocusPanel->active_self());
    EXPECT_FALSE(scene.selectButton->active_self());
    // The marks are hidden on the rows only; the stored status is checked separately further down
    // and must still be 2.
    for (GameObject* row : scene.live_rows()) {
        EXPECT_FALSE(row->child(0)->child(0)->active_self());
        EXPECT_FALSE(row->child(0)->child(1)->active_self());
    }
    EXPECT_EQ(scene.faces[1]->main_texture(), scene.idleFace);
    EXPECT_EQ(scene.behaviour(2)->CurrentExpression(), 0);
    // The catalogue keeps the marks the rows no longer show.
    EXPECT_EQ(scene.game->levelDataRef.levelInfos[0]
                  .selectionQuestionData[1]
                  .selectionDataInfo[0]
                  .selectionQuestionStatus,
              2);

    // The person's marker, 0.4 s later with its panel.
    EXPECT_FALSE(scene.interrogateDonePanel->active_self());
    // The marker is already set while its panel is hidden, so the panel shows the right person as
    // soon as it opens.
    EXPECT_TRUE(scene.interrogateDonePanel->child(1)->active_self());
    EXPECT_FALSE(scene.interrogateDonePanel->child(0)->active_self());
    EXPECT_FALSE(scene.interrogateDonePanel->child(2)->active_self());
    const double markers = scene.run_until([&] { return scene.interrogateDonePanel->active_self(); });
    EXPECT_NEAR(markers, 0.4, 1.5 * kFrame);
}

TEST(LineUp, AfterAllThreeAFocusOpensTheClipboardInsteadOfTheChair) {
    LineUpScene scene;
    // Goes through all three persons because one left out would keep the next tap on the path to
    // the chair.
    for (int n = 1; n <= kPersons; ++n) {
        SCOPED_TRACE(n);
        scene.interrogate(n);
        EXPECT_TRUE(scene.behaviour(n)->myInterrogation);
    }
    EXPECT_TRUE(scene.game->IsAllPeoplesInvestigationIsDoneOrNot());
    // The heading changes only with the next tap on a person.
    EXPECT_TRUE(scene.heading->active_self());
    EXPECT_EQ(scene.heading_text(), "Select to interrogate");
    for (int n = 0; n < kPersons; ++n)
        EXPECT_TRUE(scene.interrogateDonePanel->child(static_cast<size_t>(n))->active_self());
    EXPECT_TRUE(scene.interrogateDonePanel->active_self());

    // The same call that sent a person walking before now opens the close view, because every
    // person has been interrogated.
    scene.game->FocusCameraTrue(2);
    EXPECT_EQ(scene.heading_text(), "Dornavel ?");
    EXPECT_TRUE(scene.heading->active_self());
    EXPECT_TRUE(scene.clipBoardPanel->active_self());
    EXPECT_TRUE(scene.camFocusPanel->active_self());
    EXPECT_TRUE(scene.guiltyButton->active_self());
    EXPECT_FALSE(scene.selectButton->active_self());
    EXPECT_FALSE(scene.interrogateDonePanel->active_self());
    // The close view of person n is spot n - 1, so person 2 gives 1 here and person 1 gives 0
    // below.
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 1);
    EXPECT_FALSE(scene.walking(2));
    for (GameObject* p : scene.people) {
        EXPECT_TRUE(p->active_self());
        EXPECT_FALSE(p->get<engine::BoxCollider>()->enabled());
    }
    const std::vector<GameObject*> rows = scene.live_rows();
    ASSERT_EQ(rows.size(), 2u);
    // Person 2's marks: 2 (second mark), then 3 (none).
    EXPECT_FALSE(rows[0]->child(0)->child(0)->active_self());
    EXPECT_TRUE(rows[0]->child(0)->child(1)->active_self());
    EXPECT_FALSE(rows[1]->child(0)->child(0)->active_self());
    EXPECT_FALSE(rows[1]->child(0)->child(1)->active_self());
    EXPECT_EQ(rows[0]->child(1)->get<engine::Label>()->text(), question_text(1, 0));
    EXPECT_EQ(rows[1]->child(1)->get<engine::Label>()->text(), question_text(1, 1));

    // Another person's close view shows that person's rows; nobody walks.
    scene.world.step();
    scene.game->FocusCameraTrue(1);
    // Finishes the frame in which the rows were rebuilt, so person 2's old rows are gone before
    // person 1's are read.
    scene.world.step();
    ASSERT_EQ(scene.live_rows().size(), 3u);
    // Person 1's first mark is 1, which lights the Tick.
    EXPECT_TRUE(scene.live_rows()[0]->child(0)->child(0)->active_self());
    EXPECT_EQ(scene.live_rows()[2]->child(1)->get<engine::Label>()->text(), question_text(0, 2));
    EXPECT_FALSE(scene.walking(1));
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 0);

    // Closing returns to the line-up with the "Dornavel ?" heading.
    scene.ui->ClickCloseBTN(false);
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 4);
    EXPECT_FALSE(scene.clipBoardPanel->active_self());
    EXPECT_FALSE(scene.guiltyButton->active_self());
    EXPECT_EQ(scene.heading_text(), "Dornavel ?");
}

TEST(LineUp, APersonInterrogatedAgainStartsAtQuestionZeroAndStaysInterrogated) {
    LineUpScene scene;
    scene.interrogate(1);
    // Stands for a counter left over from the earlier round; the second round must set it back to
    // 0.
    scene.game->questionCTR = 2;

    scene.game->FocusCameraTrue(1);
    EXPECT_TRUE(scene.walking(1));
    EXPECT_TRUE(scene.behaviour(1)->myInterrogation);
    // The rewound walk, played again, seats the person again.
    EXPECT_GE(scene.run_until([&] { return scene.animation(1)->is_playing("Sit_On_Chair"); }), 0);
    EXPECT_TRUE(scene.paper_scrolls());
    EXPECT_EQ(scene.pins_playing(), 3);
    EXPECT_GE(scene.run_until([&] { return scene.tap_panel_says("Tap To Continue"); }), 0);
    EXPECT_EQ(scene.game->questionCTR, 0);
    EXPECT_EQ(scene.belt->parent(), scene.anchors[0]);
    EXPECT_TRUE(scene.behaviour(1)->myInterrogation);
    // Repeating person 1 must not count as progress for the others: persons 2 and 3 are still
    // open.
    EXPECT_FALSE(scene.game->IsAllPeoplesInvestigationIsDoneOrNot());
}

TEST(LineUp, MarkersOfEarlierPersonsReturnWithTheLatest) {
    LineUpScene scene;
    // Starting with person 3 shows that markers go by person and not by how many are done: a plain
    // count of two would light the first two markers instead of the first and third.
    scene.interrogate(3);
    scene.interrogate(1);
    EXPECT_TRUE(scene.interrogateDonePanel->active_self());
    EXPECT_TRUE(scene.interrogateDonePanel->child(0)->active_self());
    EXPECT_FALSE(scene.interrogateDonePanel->child(1)->active_self());
    EXPECT_TRUE(scene.interrogateDonePanel->child(2)->active_self());
}

TEST(ApproachPanel, OpensAtOnceClosesLaterAndStartsTheQuestioning) {
    LineUpScene scene;
    // Sets the chosen person by hand, as no person is tapped in this test.
    scene.ui->currentCamId = 1;
    scene.game->questionCTR = 4;

    // The call yields a routine that has to be started to take effect. Its opening part runs at
    // once, as the panel is checked without stepping a frame.
    scene.ui->start_routine(scene.ui->EnableAndDisableInvestigatorApproachPanel(true));
    EXPECT_TRUE(scene.approachPanel->active_self());
    EXPECT_TRUE(scene.approachGroup->allow_switch_off);

    scene.ui->GetSelectedToggleName("Friendly");
    // Choosing an approach locks the group immediately, while the panel itself stays up for
    // another 0.3 s.
    EXPECT_FALSE(scene.approachGroup->allow_switch_off);
    EXPECT_TRUE(scene.approachPanel->active_self());
    const double hidden = scene.run_until([&] { return !scene.approachPanel->active_self(); });
    EXPECT_NEAR(hidden, 0.3, 1.5 * kFrame);
    EXPECT_FALSE(scene.tapToPanel->active_self());
    const double offered = scene.run_until([&] { return scene.tap_panel_says("Tap To Continue"); });
    // The second wait begins where the first ended, so the sum is the time since the choice: 0.3 s
    // until the panel closes and about 0.7 s more until the offer.
    EXPECT_NEAR(hidden + offered, 1.0, 1.5 * kFrame);
    EXPECT_EQ(scene.game->questionCTR, 0);
}

TEST(LineUp, WithoutAGameManagerOnlyTheHeadingIsShown) {
    LineUpScene scene;
    // The colliders are turned off while the manager still exists, so that finding them off later
    // shows that nothing turned them on.
    scene.game->EnableAndDisablePeoplesCollider(false);
    scene.world.destroy(&scene.game->object());
    // Destruction completes with the frame, so the instance is checked only after a step. From
    // here on scene.game must not be used.
    scene.world.step();
    ASSERT_FALSE(ZEV_GameManager::instance);

    scene.ui->EnableAndDisableClipBoardPanel(true);
    EXPECT_TRUE(scene.heading->active_self());
    // Still the text given at build time: the heading is shown, but nothing has rewritten it.
    EXPECT_EQ(scene.heading_text(), "Find the liar");
    for (GameObject* p : scene.people) EXPECT_FALSE(p->get<engine::BoxCollider>()->enabled());

    scene.ui->currentCamId = 1;
    // With a person selected but no manager to run the questioning, the call must return without
    // offering the tap panel.
    scene.ui->SelectPeopleForInvestigation();
    EXPECT_FALSE(scene.tapToPanel->active_self());
}

}  // namespace
