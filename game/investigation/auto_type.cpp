#include "game/investigation/auto_type.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/graphic.hpp"

void AutoType::awake() {
    if (!instance) instance = this;
}

void AutoType::on_enable() {
    // A component re-enabled on a shown label would otherwise run two typists at once.
    stop_all_routines();
    if (isDelay)
        start_routine(DelayAfterText());
    else
        CaptureAndType();
}

engine::Routine AutoType::DelayAfterText() {
    co_await engine::Wait(0.1);
    CaptureAndType();
}

void AutoType::CaptureAndType() {
    auto* label = object().get<engine::Label>();
    if (!label) return;
    message = label->text();
    label->set_text("");
    start_routine(TypeText());
}

std::string_view AutoType::FirstCharacter(std::string_view text) {
    if (text.empty()) return text;
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else if (lead >= 0xE0)
        length = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC2)
        length = 2;
    if (length > text.size()) return text.substr(0, 1);
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return text.substr(0, 1);
    return text.substr(0, length);
}

engine::Routine AutoType::TypeText() {
    // The text is UTF-8: one step types one whole code point, never a broken part of one.
    // Each step appends to whatever the label holds now, so text written meanwhile stays.
    const engine::Ref<engine::Label> label(object().get<engine::Label>());
    const std::string typed = message;
    std::string_view rest = typed;
    while (!rest.empty()) {
        const std::string_view character = FirstCharacter(rest);
        rest.remove_prefix(character.size());
        if (!label) co_return;
        label->set_text(label->text() + std::string(character));
        co_await engine::NextFrame();
        co_await engine::Wait(static_cast<double>(letterPause * delta_time()));
    }
}

void AutoType::describe_state(engine::Json& out) const {
    out["message"] = message;
}
