#pragma once
// Typewriter effect: each time its label's object is shown, the label's text
// is taken away and typed back in, one character every two frames or so. It
// works only through activation; no operation of the game addresses it.

#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/json.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

class AutoType : public engine::Component {
public:
    static inline engine::Ref<AutoType> instance;

    // Wait 0.1 s after activation before reading the label, so a text written just after
    // the label is shown is the one typed.
    bool isDelay = false;

    engine::Routine DelayAfterText();
    engine::Routine TypeText();

    // The leading character of `text` as its UTF-8 bytes: one whole code point, or a
    // single byte where the text is not valid UTF-8.
    static std::string_view FirstCharacter(std::string_view text);

    void describe_state(engine::Json& out) const override;

protected:
    void awake() override;
    void on_enable() override;

private:
    void CaptureAndType();

    float letterPause = 0.3f;
    std::string message;
};
