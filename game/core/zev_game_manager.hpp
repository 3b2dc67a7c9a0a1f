#pragma once
// The game manager: people, cameras, the catalogue and the lie-detector rig.
// Declared once here; each operation is defined in the file of the subsystem
// it belongs to (named beside each group).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/game_object.hpp"
#include "engine/routine.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/level_data.hpp"
#include "game/speech/speech_done_flag.hpp"

class ZEV_GameManager : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    static inline engine::Ref<ZEV_GameManager> instance;

    // --- scene bindings and state, in declaration order ---
    std::vector<ObjectRef> investigationPeople;
    std::vector<ObjectRef> cameraSpots;
    std::vector<std::string> level_1_Clues;  // picture (texture) names, slot order
    std::vector<std::string> level_2_Clues;
    std::vector<std::string> level_3_Clues;
    std::vector<std::string> level_4_Clues;
    std::vector<std::string> level_5_Clues;
    std::vector<std::string> level_6_Clues;
    std::vector<std::string> level_7_Clues;
    std::vector<std::string> level_8_Clues;
    // The clue pictures of crime scene e are kCluesOfScene[e].
    static constexpr std::array<std::vector<std::string> ZEV_GameManager::*, crime_scenes::kCount>
        kCluesOfScene = {&ZEV_GameManager::level_1_Clues, &ZEV_GameManager::level_2_Clues,
                         &ZEV_GameManager::level_3_Clues, &ZEV_GameManager::level_4_Clues,
                         &ZEV_GameManager::level_5_Clues, &ZEV_GameManager::level_6_Clues,
                         &ZEV_GameManager::level_7_Clues, &ZEV_GameManager::level_8_Clues};
    LevelData levelDataRef;
    ObjectRef questionParentTransform;
    ObjectRef questionParentInClipboard;
    // True once the last spoken text has ended; set on the speech service's thread.
    SpeechDoneFlag isTTSRunning;
    int32_t questionCTR = 0;
    int32_t RandomAns = 0;
    ObjectRef suspectClickParticle;
    ObjectRef lyingBaltAnimation;
    ObjectRef zirozUvoruredAnimation;
    ObjectRef pin_1;
    ObjectRef pin_2;
    ObjectRef pin_3;
    ObjectRef confessWeaponParentObj;
    ObjectRef congratulationParticle;
    ObjectRef jailParent;
    ObjectRef shockParticle;
    std::shared_ptr<engine::Material> lyingOrNotMat;
    std::shared_ptr<engine::Material> lyingRingLightMat;
    std::shared_ptr<engine::Texture> lyingTex;
    std::shared_ptr<engine::Texture> notLyingTex;
    std::shared_ptr<engine::Texture> noTexture;

    // Scene bindings and state are copied; the copy's speech flag is its own, cleared.
    ZEV_GameManager() = default;
    ZEV_GameManager(const ZEV_GameManager&) = default;

    // --- level start (game/core/level_start.cpp) ---
    // The current level entry, or nullptr when the stored index has none.
    LevelInfo* CurrentLevel();
    // The current level's entry for the person in focus, or nullptr.
    peoples* CurrentPeople();
    SelectionData* CurrentSelection();

    // --- story, camera views (game/investigation/camera_views.cpp) ---
    void SetCameraAsPerView(int _index);
    engine::Routine changeCameraAfterView1SceneOfStartLevel();
    void SetEnvironmentAsPerCamera();
    void FocusCameraTrue(int peopleNumber);
    void StartInvestigation();
    // Index of the one active camera spot, or -1.
    int ActiveCameraSpot() const;

    // --- scanning (game/investigation/scanning_phase.cpp) ---
    void GenerateParticleAndPlayOnce(engine::GameObject* GenerateObject, const std::string& nameToSet,
                                     engine::GameObject* parentObject, engine::Vec3 localPos, engine::Vec3 localScl,
                                     float destroyTime);

    // --- line-up and clipboard (game/interrogation/line_up.cpp, clipboard.cpp) ---
    void EnableAndDisablePeoplesCollider(bool flag);
    void GetAndSetQuestionOnClipBoard();
    void SetSelectionQuestionStatusPeopleWise(int peopleCount);
    void SetQuestionsStatus(engine::GameObject* obj, int _index);
    bool IsAllPeoplesInvestigationIsDoneOrNot();

    // --- seat and lie-detector rig (game/interrogation/detector_rig.cpp) ---
    engine::GameObject* GetTheCurrentPlayer();
    void PlayAnimationOfPeople(engine::GameObject* _people, const std::string& keyName);
    engine::Routine playAnimEnumerator(engine::GameObject* _people, std::string keyName);
    void SetLyingOrNot(int _val);
    void PinAnimationStartAndStop(bool _start);
    engine::Routine ChangeParentOfZirozUvoruredBalt(bool flag);
    void EnableAndDisableLapsingOnPeoplesMouth(bool flag);
    // The state last set with SetLyingOrNot: 0 neutral, 1 not lying, 2 lying.
    int DetectorState() const { return detectorState_; }
    const std::string& LastPlayedAnimation() const { return LastPlayedAnimationName; }
    // The persons' faces, in person order, so automation sees all three at once.
    engine::Json PeopleState() const;

    // --- questions and answers (game/interrogation/questions.cpp) ---
    void GetAndSetQuestionOnQuestionPanel(engine::GameObject* _questionObject);
    void GetAndSetAnswerOnAnswerPopupPanel(engine::GameObject* _AnswerObject);
    void GetAndSetRightAnswerOnAnswerPopupPanel(engine::GameObject* _AnswerObject);

    // --- judgement and reactions (game/interrogation/judgement.cpp) ---
    bool CheckAnswerIsCorrectOrNot();
    void ThinkingAnimation();
    void AngryAnimation();

    void describe_state(engine::Json& out) const override;

protected:
    void awake() override;
    void start() override;

private:
    std::string LastPlayedAnimationName;
    int detectorState_ = 0;
};
