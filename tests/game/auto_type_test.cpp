/*
 * Runs the typewriter component frame by frame and compares the label's text after each step.
 * Activating the object takes the label's text, leaves its first character and starts a routine
 * that appends the rest, one character every two frames. The label is both source and output, so
 * text cut off midway is all that a later activation can retype. The tests also count pending
 * routines to show that typing really ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "game/investigation/auto_type.hpp"

namespace {

// A hidden story label carrying the typewriter; tests write its text and show it.
class AutoTypeTest : public ::testing::Test {
protected:
    // The object is hidden before the typewriter is added, so typing begins when a test shows the
    // line and not during setup.
    void SetUp() override {
        line = world.create("StoryLine");
        line->set_active(false);
        label = line->add<engine::Label>();
        typist = line->add<AutoType>();
    }
    // The instance is static and would otherwise carry over from one test to the next.
    void TearDown() override { AutoType::instance.reset(); }

    // Text goes in before activation, because without a delay the typewriter reads it at that
    // moment.
    void show(std::string text) {
        label->set_text(std::move(text));
        line->set_active(true);
    }
    // Counts every routine in the world, which works here because the typewriter is the only thing
    // that starts any.
    size_t routines() { return world.scheduler().pending_count(); }

    engine::World world;
    engine::GameObject* line = nullptr;
    engine::Label* label = nullptr;
    AutoType* typist = nullptr;
};

TEST_F(AutoTypeTest, TypesOneCharacterEveryTwoFramesThenEnds) {
    show("Hello");
    EXPECT_EQ(label->text(), "H") << "the first letter appears on activation";
    // Text after frames 1 to 10: a new letter arrives on frames 2, 4, 6 and 8.
    const char* expected[] = {"H", "He", "He", "Hel", "Hel", "Hell", "Hell", "Hello", "Hello", "Hello"};
    for (const char* text : expected) {
        world.step();
        EXPECT_EQ(label->text(), text) << "frame " << world.frame_count();
    }
    // The last letter's two frames end at frame 10 (2 per letter); then nothing is left running.
    EXPECT_EQ(routines(), 0u);
}

// The frame in which the line is shown does not count towards the first letter. "H" therefore
// stays for steps 1 and 2 and "He" comes on step 3, whereas a line shown between frames gets it on
// step 2.
TEST_F(AutoTypeTest, ShownDuringAFrameTheFirstLetterAlsoGetsTwoFrames) {
    // The game shows its story line from inside a frame (a start step, a tap, a routine).
    struct Shower : engine::Component {
        engine::GameObject* line = nullptr;
        void update() override {
            if (!line->active_self()) line->set_active(true);
        }
    };
    label->set_text("Hey");
    world.create("shower")->add<Shower>()->line = line;
    const char* expected[] = {"H", "H", "He", "He", "Hey"};
    for (const char* text : expected) {
        world.step();
        EXPECT_EQ(label->text(), text) << "frame " << world.frame_count();
    }
}

// Two letters at two frames each make four frames, so the routine is still pending after the third
// and gone after the fourth.
TEST_F(AutoTypeTest, RoutineEndsExactlyAfterTheLastLettersFrames) {
    show("Hi");
    world.step_frames(3);
    EXPECT_EQ(routines(), 1u);
    world.step();
    EXPECT_EQ(routines(), 0u);
    EXPECT_EQ(label->text(), "Hi");
}

// With no first character to show, activation starts no routine at all.
TEST_F(AutoTypeTest, AnEmptyLabelStaysEmptyAndNothingRuns) {
    show("");
    EXPECT_EQ(routines(), 0u);
    world.step_frames(5);
    EXPECT_EQ(label->text(), "");
}

// Cutting by bytes would put broken UTF-8 into the label, so each step must add a complete
// character, whatever its length.
TEST_F(AutoTypeTest, MultiByteCharactersAreTypedWhole) {
    // "•" 3 bytes, "é" 2, "€" 3, "😀" 4: five characters, 13 bytes.
    const std::string line_text = "\u2022\u00e9\u20ac\U0001F600a";
    show(line_text);
    EXPECT_EQ(label->text(), "\u2022");
    world.step_frames(2);
    EXPECT_EQ(label->text(), "\u2022\u00e9");
    world.step_frames(2);
    EXPECT_EQ(label->text(), "\u2022\u00e9\u20ac");
    world.step_frames(2);
    EXPECT_EQ(label->text(), "\u2022\u00e9\u20ac\U0001F600");
    world.step_frames(2);
    EXPECT_EQ(label->text(), line_text) << "five characters take ten frames, not one step per byte";
    world.step_frames(2);
    EXPECT_EQ(routines(), 0u);
}

// Hiding the object ends the routine along with the letters it still held. On the next activation
// the label contains only "Hel", and that becomes the whole text to type.
TEST_F(AutoTypeTest, DeactivatedMidwayItStopsAndRetypesThePartialTextWhenShownAgain) {
    show("Hello");
    world.step_frames(4);
    ASSERT_EQ(label->text(), "Hel");
    line->set_active(false);
    world.step_frames(10);
    EXPECT_EQ(label->text(), "Hel") << "typing stops with the object";
    EXPECT_EQ(routines(), 0u);

    line->set_active(true);
    EXPECT_EQ(label->text(), "H");
    world.step_frames(4);
    EXPECT_EQ(label->text(), "Hel");
    world.step_frames(20);
    EXPECT_EQ(label->text(), "Hel") << "the lost letters do not come back";
}

// Here typing had finished before the line was hidden, so the label holds the full text and all of
// it is typed again.
TEST_F(AutoTypeTest, EveryActivationTypesAgain) {
    show("Hi");
    world.step_frames(4);
    line->set_active(false);
    line->set_active(true);
    EXPECT_EQ(label->text(), "H");
    world.step_frames(4);
    EXPECT_EQ(label->text(), "Hi");
}

// The delay of 0.1 s is six frames at 60 per second, here 3 + 2 + 1. The text is read when it
// ends, so a change on frame 3 still counts.
TEST_F(AutoTypeTest, WithDelayTheTextWrittenInTheFirstTenthIsTheOneTyped) {
    typist->isDelay = true;
    show("Old line");
    EXPECT_EQ(label->text(), "Old line") << "nothing is read before the delay";
    world.step_frames(3);
    label->set_text("New line");
    world.step_frames(2);
    EXPECT_EQ(label->text(), "New line");
    world.step();  // 0.1 s after activation
    EXPECT_EQ(label->text(), "N");
    world.step_frames(2);
    EXPECT_EQ(label->text(), "Ne");
    // The six remaining letters need 12 frames; the other two are the last letter's own wait.
    world.step_frames(14);
    EXPECT_EQ(label->text(), "New line");
}

// The label is cleared only once the delay has passed, so stopping earlier leaves the text whole.
TEST_F(AutoTypeTest, DeactivatedDuringTheDelayItNeverClearsTheLabel) {
    typist->isDelay = true;
    show("Wait");
    world.step_frames(3);
    line->set_active(false);
    world.step_frames(10);
    EXPECT_EQ(label->text(), "Wait");
    EXPECT_EQ(routines(), 0u);
}

// Each letter is appended to whatever the label holds at that moment, not to a private copy of the
// text typed so far. After "He" the remaining "llo" therefore follows the new text.
TEST_F(AutoTypeTest, TextWrittenByOthersWhileTypingStaysAndLettersFollowIt) {
    show("Hello");
    world.step_frames(2);
    ASSERT_EQ(label->text(), "He");
    label->set_text("Note: ");
    world.step_frames(2);
    EXPECT_EQ(label->text(), "Note: l");
    world.step_frames(4);
    EXPECT_EQ(label->text(), "Note: llo");
}

TEST_F(AutoTypeTest, ReEnablingTheComponentStartsOverWithOneTypistOnly) {
    show("Hello");
    world.step_frames(2);
    typist->set_enabled(false);  // disabling alone does not stop the routine
    world.step_frames(2);
    ASSERT_EQ(label->text(), "Hel");
    // Enabling reads the label again, now "Hel", and has to end the earlier routine, which still
    // holds "l" and "o" and would add them to the new text.
    typist->set_enabled(true);
    EXPECT_EQ(label->text(), "H");
    world.step_frames(30);
    EXPECT_EQ(label->text(), "Hel") << "the earlier typist must not keep appending";
}

// The first typewriter to become active keeps the shared instance while it lives. Once its object
// is destroyed the instance is empty and the next typewriter can take it, even one without a
// label.
TEST_F(AutoTypeTest, TheFirstTypewriterRegisters) {
    line->set_active(true);
    EXPECT_EQ(AutoType::instance.get(), typist);
    engine::GameObject* other = world.create("Other");
    other->add<engine::Label>();
    other->add<AutoType>();
    EXPECT_EQ(AutoType::instance.get(), typist);
    world.destroy(line);
    world.step();
    EXPECT_FALSE(AutoType::instance);
    auto* third = world.create("Third")->add<AutoType>();
    EXPECT_EQ(AutoType::instance.get(), third);
}

// Built inactive and then shown, as the fixture does, so the activation path itself runs without a
// label.
TEST_F(AutoTypeTest, WithoutALabelNothingHappens) {
    engine::GameObject* bare = world.create("Bare");
    bare->set_active(false);
    bare->add<AutoType>();
    bare->set_active(true);
    world.step_frames(3);
    EXPECT_EQ(routines(), 0u);
}

// Checks the splitting helper alone, including malformed UTF-8. A bad or incomplete sequence gives
// a single byte, so typing always moves forward and never reads past the end; empty text gives an
// empty result.
TEST(AutoTypeCharacters, FirstCharacterIsOneWholeCodePoint) {
    struct Case {
        std::string_view text;
        std::string_view first;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x80a" would be read as one escape.
    const Case cases[] = {
        {"abc", "a"},
        {"\u00e9t\u00e9", "\u00e9"},
        {"\u2022 The", "\u2022"},
        {"\U0001F600!", "\U0001F600"},
        {"\xE2\x80", "\xE2"},  // cut short: one byte, so nothing is lost or overrun
        {"\x80"
         "a",
         "\x80"},  // stray continuation byte
        {"\xE2"
         "a"
         "b",
         "\xE2"},  // lead byte not followed by continuations
        {"\xFF"
         "a",
         "\xFF"},  // never valid
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoType::FirstCharacter(c.text), c.first) << c.text;
}

}  // namespace
