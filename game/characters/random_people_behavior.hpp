#pragma once
// A person of the crowd: one of three talking clips, drawn anew every time
// the person is shown, played on the animation player of its first child's
// first child.

#include "engine/animation/animation.hpp"
#include "engine/component.hpp"

class RandomPeopleBehavior : public engine::Component {
public:
    // After the animation player's own enable, so its default clip does not
    // replace the talking clip drawn here.
    int execution_order() const override { return 1; }

protected:
    void on_enable() override;
    void on_disable() override;

private:
    engine::Animation* Player() const;
};
