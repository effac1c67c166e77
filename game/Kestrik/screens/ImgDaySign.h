#pragma once
// One card of the daily sign-in panel: the reward of the card's current sign-in day, coins or a
// weapon read from the sign-in table, its claim button and, once taken today, the claimed stamp.
// Card 0 (sign_index 0) is the normal reward, taken with a tap; card 1 the bonus reward, taken by
// watching reward video prompt 10. Card 0 shows day sign_normal_count + 1 of the table, card 1
// day sign_video_count + 1. Once the normal count reaches SIGN_MAX both cards show the "no
// rewards left" note and nothing else.
//
// The video card can finish before the normal one (its count at SIGN_MAX while the normal count
// is below): the table has no day after the last, so that card too shows the note, no button.
// A reward cell the card cannot read (a type other than "money" or "equip", a value that does
// not parse or names no weapon) is logged; the card shows no reward and no button, and nothing is
// granted. A reward is granted once a day: a second claim of a card already taken grants nothing.
//
// Builder wires: sign_index; img_complete, btn_get and btn_video (each button calls btnSign),
// txt_no, img_weapon, img_money, txt_money, txt_weapon, img_wp, img_wp_star (four stars).
// Optional: txt_day (the day shown, "第{0}天" / "Day {0}") in img_day (shown while the card shows
// a day, hidden once it is finished), and img_frame (the weapon picture's backing, by level
// through frame_sprites, one per level).
#include <string>
#include <vector>

#include "Common/LanguageRedraw.h"
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ImgDaySign : public engine::Component, public LanguageRedraw {
public:
    static constexpr int NORMAL = 0;
    static constexpr int VIDEO = 1;
    /// The reward prompt through which the video card is claimed.
    static constexpr int VIDEO_PROMPT = 10;

    int sign_index = NORMAL;  // 0 the normal card, 1 the video card
    engine::Node* img_complete = nullptr;
    engine::Node* btn_get = nullptr;
    engine::Node* btn_video = nullptr;
    engine::Node* txt_no = nullptr;
    engine::Node* img_weapon = nullptr;
    engine::Node* img_money = nullptr;
    engine::Text* txt_money = nullptr;
    engine::Text* txt_weapon = nullptr;
    engine::Image* img_wp = nullptr;
    std::vector<engine::Node*> img_wp_star;
    engine::Node* img_day = nullptr;
    engine::Text* txt_day = nullptr;
    engine::Image* img_frame = nullptr;
    std::vector<std::string> frame_sprites;

    /// Draws the card: the reward (dealReward), then while the sign-in runs the claim button if
    /// today's reward of this card is not taken, or the stamp if it is.
    void init();
    /// Shows the reward of card `index` (0 normal, 1 video) for its current day, or the note when
    /// nothing is left, and remembers it for signSuccess.
    void dealReward(int index);
    /// While shown: init again, so the weapon's name and the day label follow the language.
    void dealLanguage() override;
    /// The claim button: the normal card grants at once; the video card opens prompt 10 with
    /// signSuccess as its reward.
    void btnSign();
    /// Grants the shown reward (coins into the purse, or a weapon into the saved inventory), shows
    /// the toast, refreshes the home's coins, marks today's reward of this card taken and redraws.
    void signSuccess();

    /// The toast of a claim: "签到成功" / "Successfully signed in".
    static std::string successText();
    /// The day label of sign-in day `day` (1 to 5): "第{0}天" / "Day {0}".
    static std::string dayText(int day);

private:
    /// Whether today's reward of this card was taken (has_sign_normal or has_sign_video).
    bool taken() const;
    /// Whether the card shows a reward it can grant (set by dealReward).
    bool has_reward_ = false;
    std::string sign_type;  // the shown reward's type: "money", "equip", or empty when none
    std::string sign_info;  // the shown reward's value
};
