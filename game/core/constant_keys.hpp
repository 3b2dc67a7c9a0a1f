#pragma once
// Names of the persons' animation clips and of the interrogation approaches.

#include "engine/component.hpp"

class ConstantKeys : public engine::Component {
public:
    static constexpr const char* IDLE_ANIM = "Idle";
    static constexpr const char* WALK_ANIM = "Walk";
    static constexpr const char* SIT_ANIM = "Sit";
    static constexpr const char* SIT_ON_CHAIR_ANIM = "Sit_On_Chair";
    static constexpr const char* SITTING_IDLE_1_ANIM = "Sitting_Idle_1";
    static constexpr const char* SITTING_IDLE_2_ANIM = "Sitting_Idle_2";
    static constexpr const char* ACKNOWLEDGING_ANIM = "Acknowledging";
    static constexpr const char* ANGRY_ANIM = "Angry";
    static constexpr const char* ANNOYED_HEAD_SHAKE_ANIM = "Annoyed_head_shake";
    static constexpr const char* BEING_COCKY_ANIM = "Being_Cocky";
    static constexpr const char* SARCASTIC_HEAD_ANIM = "Sarcastic_head_nod";
    static constexpr const char* YELLING_OUT_ANIM = "Yelling_Out";
    static constexpr const char* HIT_1_ANIM = "Hit_1";
    static constexpr const char* HIT_2_ANIM = "Hit_2";
    static constexpr const char* HIT_3_ANIM = "Hit_3";
    static constexpr const char* ELECTRIC_SHOCK_ANIM = "Electric_Shock";
    static constexpr const char* SAD_NEW_ANIM = "Sad_New";
    static constexpr const char* THINKING_H_O_H_ANIM = "Thinking_Hand_On_Head";
    static constexpr const char* THANKYOU_ANIM = "Thank_You";
    static constexpr const char* BANGING_ON_TABLE_ANIM = "Banging_On_The_Table";
    static constexpr const char* ARROGANT_EXPRE_ANIM = "Arrogant_Look_Expression";
    static constexpr const char* CONFUSED_SAD_ANIM = "Confused_Sad";
    static constexpr const char* THINKING_ANIM = "Thinking";
    static constexpr const char* Feared_CRY_ANIM = "Feared_And_Crying";
    static constexpr const char* SHARP_LOOK_ANIM = "Sharp_Look_Listening";
    static constexpr const char* ANGRY_REPLY_ANIM = "Angry_Reply";
    static constexpr const char* SHOCKED_EXPRE_ANIM = "Shocked_Expression";
    static constexpr const char* ONLY_QNA = "Only_QnA";
    static constexpr const char* BRIBING_SUSPECT = "Bribing_Suspect";
    static constexpr const char* HITTING = "Hitting";
    static constexpr const char* NEW_ONCE = "New_Once";
};
