// The clipboard: one row per question of the person in focus, with the
// question's mark, and the test that every person has been interrogated.

#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"

namespace {

constexpr int kPersons = 3;

// The mark of question `i`; a catalogue with fewer marks than questions shows none.
int mark_of(const SelectionData* selection, size_t i) {
    if (!selection || i >= selection->selectionDataInfo.size()) return 0;
    return selection->selectionDataInfo[i].selectionQuestionStatus;
}

}  // namespace

void ZEV_GameManager::GetAndSetQuestionOnClipBoard() {
    if (levelDataRef.levelInfos.empty()) return;
    const peoples* person = CurrentPeople();
    const SelectionData* selection = CurrentSelection();
    engine::GameObject* container = questionParentTransform.get();
    if (!person || !container) return;

    // The old rows go at the end of the frame; until then they stay in the container.
    for (size_t i = 0; i < container->child_count(); ++i) world().destroy(container->child(i));

    const engine::GameObject* row = questionParentInClipboard.get();
    if (!row) return;
    for (size_t i = 0; i < person->questions.size(); ++i) {
        engine::GameObject* copy = world().instantiate(*row, container);
        copy->transform().scale = engine::Vec3::one();
        SetQuestionsStatus(contract::find(copy, contract::kRowMarks), mark_of(selection, i));
        engine::GameObject* labelObject = contract::find(copy, contract::kRowLabel);
        if (auto* label = labelObject ? labelObject->get<engine::Label>() : nullptr)
            label->set_text(person->questions[i].mainQuestion);
        copy->set_active(true);
    }
}

void ZEV_GameManager::SetSelectionQuestionStatusPeopleWise(int peopleCount) {
    if (levelDataRef.levelInfos.empty()) return;
    const LevelInfo* level = CurrentLevel();
    engine::GameObject* container = questionParentTransform.get();
    if (!level || !container || peopleCount < 0 ||
        peopleCount >= static_cast<int>(level->selectionQuestionData.size()))
        return;
    const SelectionData& selection = level->selectionQuestionData[static_cast<size_t>(peopleCount)];

    // Rows on their way out (a rebuild earlier this frame) are not counted, so row i
    // is question i.
    size_t question = 0;
    for (size_t i = 0; i < container->child_count(); ++i) {
        engine::GameObject* row = container->child(i);
        if (row->destroy_pending()) continue;
        SetQuestionsStatus(contract::find(row, contract::kRowMarks), mark_of(&selection, question));
        ++question;
    }
}

void ZEV_GameManager::SetQuestionsStatus(engine::GameObject* obj, int _index) {
    if (!obj) return;
    if (engine::GameObject* first = obj->child(0)) first->set_active(_index == 1);
    if (engine::GameObject* second = obj->child(1)) second->set_active(_index == 2);
}

bool ZEV_GameManager::IsAllPeoplesInvestigationIsDoneOrNot() {
    for (int i = 0; i < kPersons; ++i) {
        engine::GameObject* person = i < static_cast<int>(investigationPeople.size())
                                         ? investigationPeople[static_cast<size_t>(i)].get()
                                         : nullptr;
        const auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr;
        if (!behaviour || !behaviour->myInterrogation) return false;
    }
    return true;
}
