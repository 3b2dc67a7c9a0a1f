#pragma once
// One person of the interrogation room: the facial expression (texture sets
// swapped onto the face materials), the bruises after blows, the dizzy eye
// spin, the person's look for the current environment and the tap that
// focuses the camera on the person.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/routine.hpp"

class PeopleOwnBehavior : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextureSet = std::vector<std::shared_ptr<engine::Texture>>;

    // --- state and scene bindings, in declaration order ---
    bool myInterrogation = false;
    ObjectRef myOwnStandingSpot;
    ObjectRef ldm_MachineParent;
    ObjectRef mouth;
    ObjectRef leftEye;
    ObjectRef rightEye;
    ObjectRef leftEyebrow;
    ObjectRef rightEyebrow;
    std::vector<std::shared_ptr<engine::Material>> FacialExpresionMat;
    TextureSet Idle;
    TextureSet Angry;
    TextureSet Begging;
    TextureSet Current;
    TextureSet Fearful;
    TextureSet PunchEffect;
    TextureSet Shocked;
    TextureSet Thinking;
    TextureSet Sarcastic;
    TextureSet Angry_New;
    TextureSet Sad;
    TextureSet Thinking_New;
    TextureSet Thank_you;
    std::shared_ptr<engine::Material> FaceMat;
    TextureSet HitTextures;

    // Texture j of the code's set goes onto face material j; codes outside 0..12 show Idle.
    // A set shorter than the material list leaves the remaining materials as they are.
    void SetFacialExpression(int _index);
    // HitTextures[_index] onto FaceMat for 1..4, else entry 0; a missing entry changes nothing.
    void SetHitDarks(int _index);
    // The dizzy spin after a blow; the caller runs it on its own object.
    engine::Routine EyeRotate();

    // The texture set of an expression code (codes outside 0..12 give Idle).
    const TextureSet& ExpressionSet(int _index) const;
    // What the face shows: the code and the bruise level last applied (0 before any).
    int CurrentExpression() const { return currentExpression_; }
    int CurrentBruiseLevel() const { return currentBruiseLevel_; }

    void on_pointer_down() override;

protected:
    void on_enable() override;
    void start() override;

private:
    int currentExpression_ = 0;
    int currentBruiseLevel_ = 0;
};
