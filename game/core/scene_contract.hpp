#pragma once
// The scene contract: what the game reads from the scene that content builds.
// Each fact is declared here once; game code reads the scene through it,
// content builds the scene through it, and the tests build their fixtures from
// it and check the built scene against it. Geometry stays in content.
//
// The fields each manager binds are listed in game/core/scene_fields.hpp.

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {
class GameObject;
}

namespace contract {

// A walk down from a bound object through children by name.
struct ChildPath {
    // Where the walk starts: a manager field, "field/*" for each child of a bound list, or
    // "SuspectCollectManager" for each clue of the crime scenes.
    const char* from;
    std::array<const char*, 4> names{};

    constexpr size_t size() const {
        size_t n = 0;
        while (n < names.size() && names[n]) ++n;
        return n;
    }
    constexpr const char* operator[](size_t i) const { return names[i]; }
    constexpr const char* leaf() const { return names[size() - 1]; }
    // The same walk but for its last step.
    constexpr ChildPath parent() const {
        ChildPath up = *this;
        up.names[size() - 1] = nullptr;
        return up;
    }
};

// The object at the end of `path` below `from`, or nullptr when any step is missing.
engine::GameObject* find(engine::GameObject* from, const ChildPath& path);
// The same, followed by child `index` of what it finds (for lists such as the instructions).
engine::GameObject* find(engine::GameObject* from, const ChildPath& path, size_t index);

// --- the interface, below ZEV_UIManager's fields ---
// The story line, shown while its text is typed out, and its label.
inline constexpr ChildPath kStoryLine{"storyTellingPNL", {"StoryBox", "storyLine"}};
inline constexpr ChildPath kStoryLabel{"storyTellingPNL",
                                       {"StoryBox", "storyLine", "StoryBubble", "StoryText"}};
inline constexpr ChildPath kTapLabel{"tapToPanel", {"TapBox", "TapTextBG", "TapText"}};
// One instruction per crime scene: child e for scene e.
inline constexpr ChildPath kSuspectInstructions{"suspectPanel", {"SuspectPanelFrame", "Instructions"}};
inline constexpr ChildPath kCongratulationLabel{"congratulationPanel",
                                                {"Popup", "Card", "TitleBanner", "TitleText"}};
inline constexpr ChildPath kCongratulationButton{"congratulationPanel", {"Popup", "Card", "Continue_BTN"}};
inline constexpr ChildPath kHeadingLabel{"headingForInvestigator", {"HeadingText"}};
// The clipboard's rows (each a copy of the row template).
inline constexpr ChildPath kClipboardRows{"clipBoardPanel", {"ClipBoard", "questionParentTransform"}};
// The groups holding the buttons of the two panels with buttons; the question button is one of them.
inline constexpr ChildPath kQuestionButtons{"investigationQuestionPanel", {"Buttons"}};
inline constexpr ChildPath kWrongAnswerButtons{"wrongAnsPanel", {"Buttons"}};
inline constexpr ChildPath kQuestionButton{"investigationQuestionPanel", {"Buttons", "question_BTN"}};
inline constexpr ChildPath kQuestionLabel{"question_BTN", {"QuestionText"}};
inline constexpr ChildPath kAnswerLabel{"answerBubbleOfPeoplePanel",
                                        {"Bubble", "BubbleTextArea", "AnswerText"}};
inline constexpr ChildPath kLetGoLabel{"letThemGo_BTN", {"LetThemGoText"}};
inline constexpr ChildPath kConfessLabel{"makeItConfess_BTN", {"MakeItConfessText"}};
// The toggle group of the four approaches.
inline constexpr ChildPath kApproachToggles{"investigatorApproachSelection",
                                            {"ApproachBox", "ApproachToggles"}};

// --- the slots of the suspect strip (children of ZEV_UIManager::suspectContent) ---
inline constexpr ChildPath kSlotPicture{"suspectContent/*", {"Picture"}};
inline constexpr ChildPath kSlotCollectedMark{"suspectContent/*", {"CollectedMark"}};

// --- the weapon buttons (children of ZEV_UIManager::makeItConfessWeaponContent) ---
// The lock shows while the weapon is not owned; the mark shows on the selected one.
inline constexpr ChildPath kWeaponLockShade{"makeItConfessWeaponContent/*", {"LockShade"}};
inline constexpr ChildPath kWeaponLockIcon{"makeItConfessWeaponContent/*", {"LockIcon"}};
inline constexpr ChildPath kWeaponSelectedMark{"makeItConfessWeaponContent/*", {"SelectedMark"}};

// --- a clue hidden in a crime scene (the object of a SuspectCollectManager) ---
// Its visible marker, hidden when the clue is collected.
inline constexpr ChildPath kClueMarker{"SuspectCollectManager", {"Marker"}};

// --- the clipboard's row template (ZEV_GameManager::questionParentInClipboard) ---
// The mark holder: its first mark shows a truthful answer, its second one a person let go.
inline constexpr ChildPath kRowMarks{"questionParentInClipboard", {"MarkHolder"}};
inline constexpr ChildPath kRowLabel{"questionParentInClipboard", {"QuestionText"}};

// --- a person of the line-up (ZEV_GameManager::investigationPeople) ---
// The body, the person's first child, carries the animation player with every clip below.
inline constexpr ChildPath kPersonBody{"investigationPeople", {"Body"}};
// One look per crime scene: child e for scene e.
inline constexpr ChildPath kPersonLooks{"investigationPeople", {"Body", "Variants"}};

// Every path above, for the tests that check the built scene and the fixtures.
inline constexpr std::array kChildPaths = {kStoryLine,
                                           kStoryLabel,
                                           kTapLabel,
                                           kSuspectInstructions,
                                           kCongratulationLabel,
                                           kCongratulationButton,
                                           kHeadingLabel,
                                           kClipboardRows,
                                           kQuestionButtons,
                                           kWrongAnswerButtons,
                                           kQuestionButton,
                                           kQuestionLabel,
                                           kAnswerLabel,
                                           kLetGoLabel,
                                           kConfessLabel,
                                           kApproachToggles,
                                           kRowMarks,
                                           kRowLabel,
                                           kPersonBody,
                                           kPersonLooks,
                                           kSlotPicture,
                                           kSlotCollectedMark,
                                           kWeaponLockShade,
                                           kWeaponLockIcon,
                                           kWeaponSelectedMark,
                                           kClueMarker};

// --- layers ---
// The scanner and its parts: the scanning tap ray looks through them.
inline constexpr int kScannerLayer = 6;

// --- the line-up ---
// The persons stand along the line-up's local Z (persons 1 to 3); the jail
// bars slide to the accused person's spot.
inline constexpr std::array<float, 3> kLineUpZ = {96.5f, 0.0f, -98.0f};

// --- the persons' animation clips ---
namespace clip {
inline constexpr const char* IDLE = "Idle";
inline constexpr const char* WALK = "Walk";
inline constexpr const char* SIT = "Sit";
inline constexpr const char* SIT_ON_CHAIR = "Sit_On_Chair";
inline constexpr const char* SITTING_IDLE_1 = "Sitting_Idle_1";
inline constexpr const char* SITTING_IDLE_2 = "Sitting_Idle_2";
inline constexpr const char* ACKNOWLEDGING = "Acknowledging";
inline constexpr const char* ANGRY = "Angry";
inline constexpr const char* ANNOYED_HEAD_SHAKE = "Annoyed_head_shake";
inline constexpr const char* BEING_COCKY = "Being_Cocky";
inline constexpr const char* SARCASTIC_HEAD = "Sarcastic_head_nod";
inline constexpr const char* YELLING_OUT = "Yelling_Out";
inline constexpr const char* HIT_1 = "Hit_1";
inline constexpr const char* HIT_2 = "Hit_2";
inline constexpr const char* HIT_3 = "Hit_3";
inline constexpr const char* ELECTRIC_SHOCK = "Electric_Shock";
inline constexpr const char* SAD_NEW = "Sad_New";
inline constexpr const char* THINKING_H_O_H = "Thinking_Hand_On_Head";
inline constexpr const char* THANKYOU = "Thank_You";
inline constexpr const char* BANGING_ON_TABLE = "Banging_On_The_Table";
inline constexpr const char* ARROGANT_EXPRE = "Arrogant_Look_Expression";
inline constexpr const char* CONFUSED_SAD = "Confused_Sad";
inline constexpr const char* THINKING = "Thinking";
inline constexpr const char* FEARED_CRY = "Feared_And_Crying";
inline constexpr const char* SHARP_LOOK = "Sharp_Look_Listening";
inline constexpr const char* ANGRY_REPLY = "Angry_Reply";
inline constexpr const char* SHOCKED_EXPRE = "Shocked_Expression";

// Every clip a person's body must have.
inline constexpr std::array kAll = {IDLE,
                                    WALK,
                                    SIT,
                                    SIT_ON_CHAIR,
                                    SITTING_IDLE_1,
                                    SITTING_IDLE_2,
                                    ACKNOWLEDGING,
                                    ANGRY,
                                    ANNOYED_HEAD_SHAKE,
                                    BEING_COCKY,
                                    SARCASTIC_HEAD,
                                    YELLING_OUT,
                                    HIT_1,
                                    HIT_2,
                                    HIT_3,
                                    ELECTRIC_SHOCK,
                                    SAD_NEW,
                                    THINKING_H_O_H,
                                    THANKYOU,
                                    BANGING_ON_TABLE,
                                    ARROGANT_EXPRE,
                                    CONFUSED_SAD,
                                    THINKING,
                                    FEARED_CRY,
                                    SHARP_LOOK,
                                    ANGRY_REPLY,
                                    SHOCKED_EXPRE};
}  // namespace clip

// --- the confession's strike objects: the clip each one swings (its default clip) ---
namespace strike {
inline constexpr const char* LEFT_PUNCH = "Left_Punch";
inline constexpr const char* RIGHT_PUNCH = "Right_Punch";
inline constexpr const char* WEAPON_HIT = "Weapon Hit";  // the bat's and the hammer's
inline constexpr const char* SHOCK_HAND = "ShockHand";
}  // namespace strike

// --- the interrogation approaches (the toggles' names) ---
namespace approach {
inline constexpr const char* ONLY_QNA = "Only_QnA";
inline constexpr const char* BRIBING_SUSPECT = "Bribing_Suspect";
inline constexpr const char* HITTING = "Hitting";
inline constexpr const char* NEW_ONCE = "New_Once";
inline constexpr std::array kAll = {ONLY_QNA, BRIBING_SUSPECT, HITTING, NEW_ONCE};
}  // namespace approach

}  // namespace contract
