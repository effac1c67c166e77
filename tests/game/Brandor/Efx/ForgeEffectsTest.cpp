// The forge's small components on the forge scene: the pulsing opacity, the floating labels, the
// self-removing effect, the particle-end notifier, the partner picture, the pausing totals panel,
// the forge's cover, consent and fade.
#include "Brandor/Efx/Efx.h"
#include "Brandor/Efx/FloatNum.h"
#include "Brandor/Efx/SmallEfx.h"
#include "Brandor/Img/ImgOpacityController.h"
#include "Brandor/UI/InfoLayer.h"
#include "Brandor/UI/UI_Change.h"
#include "Brandor/UI/UI_Cover.h"
#include "Brandor/UI/UI_Logo.h"
#include "ForgeFixture.h"

using Brandor::App;

// Runs each small forge component alone on the launched forge scene, by adding it under the ui
// node, wiring its fields by hand and stepping time. Components that need waking get their awakes
// flushed before they are used, and public fields are set before the call that reads them. Time
// checks sample just before and just after the expected moment. Tests that change the time scale
// rely on it being shared by the whole scene.
class ForgeEffectsTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        launch();
    }

    // The result of find is dereferenced unchecked, so the launched scene must contain a node
    // named ui.
    engine::Node& layer() { return *scene_->root().find("ui"); }

    // Builds a set with a single clip of the given length, enough to time an end-of-animation
    // event without loading any art.
    static std::shared_ptr<engine::AnimationSet> one_clip(const std::string& name, float seconds) {
        auto set = std::make_shared<engine::AnimationSet>();
        set->clips.push_back({name, {}, seconds, 1});
        return set;
    }
};

TEST_F(ForgeEffectsTest, TheOpacitySwingsBetweenItsBoundsAboutPointFourSecondsEachWay) {
    auto& pulse = widget<Brandor::ImgOpacityController>(layer(), "pulse");
    scene_->flush_awakes();
    scene_->frame(dt);
    ASSERT_NE(pulse.group(), nullptr);  // added, the node had none
    // Record the times at which the direction turns and the range of the opacity.
    std::vector<float> turns;
    // Both bounds start outside the 0 to 1 opacity range, so the first sample replaces them.
    float lo = 2, hi = -1, t = 0;
    bool rising = pulse.rising();
    for (int i = 0; i < 200; ++i) {  // four seconds
        scene_->frame(dt);
        t += dt;
        lo = std::min(lo, pulse.group()->alpha);
        hi = std::max(hi, pulse.group()->alpha);
        if (pulse.rising() != rising) {
            turns.push_back(t);
            rising = pulse.rising();
        }
    }
    // At 0.4 seconds a swing, four seconds hold about ten turns; six leave at least four intervals
    // to compare.
    ASSERT_GE(turns.size(), 6u);
    // Starts with the gap between the second and third turns, leaving out the first gap, which may
    // still carry start-up timing.
    for (std::size_t i = 2; i < turns.size(); ++i)
        EXPECT_NEAR(turns[i] - turns[i - 1], 0.4f, 0.03f) << "swing " << i;
    // A swing of 0.2 in 0.4 seconds moves 0.01 per 0.02 second step, so the tolerance allows a
    // turn about one step past the bound.
    EXPECT_NEAR(lo, 0.8f, 0.015f);
    EXPECT_NEAR(hi, 1.0f, 0.015f);

    // Fixed steps only: at game speed 0 the opacity rests.
    scene_->set_time_scale(0);
    const float held = pulse.group()->alpha;
    run_seconds(0.3f);
    EXPECT_FLOAT_EQ(pulse.group()->alpha, held);
    scene_->set_time_scale(1);
}

TEST_F(ForgeEffectsTest, FloatingLabelsSetTextAndColourRiseAndGo) {
    // Differs from every colour a label sets, so a colour that was left alone can be told from one
    // that was written.
    const engine::Color keep{0.2f, 0.3f, 0.4f, 1};
    struct Case {
        bool buff;
        int num, type;
        const char* text;
        engine::Color color;
        float rise;
    } cases[] = {
        {true, 0, 0, "击晕", {1, 1, 0, 1}, 60},
        {true, 0, 4, "反击", {1, 100.0f / 255, 1, 1}, 60},
        {true, 0, 5, "吸血", {0, 1, 0, 1}, 60},
        {true, 0, 6, "keep", keep, 60},  // no label: as the template had it
        {false, 25, 0, "25", {1, 0, 0, 1}, 50},
        {false, 3, 1, "+3", {1, 1, 0, 1}, 50},
        {false, 9, 10, "+9", {0, 1, 0, 1}, 50},
        {false, 7, 11, "7", keep, 50},  // the number in the template's colour
        {false, 7, 2, "keep", keep, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buff ? "buff " : "num ") + std::to_string(c.type));
        engine::Node& n = layer().add_child("label");
        n.set_local_position({10, 100, 0});
        auto& txt = widget<engine::Text>(n, "txt");
        txt.text = "keep";
        txt.color = keep;
        if (c.buff) {
            auto& label = n.add_component<Brandor::SpBuffNum>();
            // Wired before init, which writes the text and colour through this pointer.
            label.txt_num = &txt;
            label.init(c.type);
        } else {
            auto& label = n.add_component<Brandor::SpNum>();
            label.txt_num = &txt;
            label.init(c.num, c.type);
        }
        EXPECT_EQ(txt.text, c.text);
        EXPECT_EQ(txt.color, c.color);
        // Taken while the label is still a child, so its removal shows as exactly one fewer.
        const std::size_t before = layer().child_count();
        run_seconds(0.44f);
        // At 0.44 seconds the label must be past half its rise: above 130 for a rise of 60, above
        // 125 for 50.
        EXPECT_GT(n.local_position().y, 100 + c.rise * 0.5f);
        // The label removes itself during this run, so n and txt must not be used afterwards.
        run_seconds(0.1f);
        EXPECT_EQ(layer().child_count(), before - 1) << "removed when the rise ends";
    }
}

TEST_F(ForgeEffectsTest, AnEffectGoesWhenItsAnimationEndsAndAParticleEndRunsItsAction) {
    engine::Node& fx = layer().add_child("efx");
    auto& arm = widget<engine::Armature>(fx, "arm");
    arm.animations = one_clip("boom", 0.3f);
    auto& efx = fx.add_component<Brandor::Efx>();
    // Has to match the name of the clip in the set, since the effect's lifetime is measured by
    // that clip.
    efx.str_efx = "boom";
    scene_->flush_awakes();
    efx.init();
    // The clip lasts 0.3 seconds: the node is still there at 0.2 and gone by 0.4.
    run_seconds(0.2f);
    EXPECT_NE(layer().find("efx"), nullptr);
    run_seconds(0.2f);
    EXPECT_EQ(layer().find("efx"), nullptr);

    engine::Node& par = layer().add_child("par");
    auto& parm = par.add_component<engine::Armature>();
    parm.animations = one_clip("sparks", 0.3f);
    auto& notifier = par.add_component<Brandor::ParEfx>();
    int ran = 0;
    notifier.init([&] { ++ran; });
    scene_->flush_awakes();
    scene_->frame(dt);
    // The test plays the clip itself here; the notifier only reacts to its end, running the action
    // once and hiding the node, not removing it.
    parm.play("sparks", 1);
    run_seconds(0.4f);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(shown(&par));
}

TEST_F(ForgeEffectsTest, APartnerPictureShowsAloneAtItsScale) {
    auto& pic = widget<Brandor::SpPartner>(layer(), "partner");
    for (int i = 0; i < 3; ++i) pic.partner.push_back(&pic.node().add_child("p" + std::to_string(i)));
    pic.init(1, 1.5f);
    EXPECT_FALSE(shown(pic.partner[0]));
    EXPECT_TRUE(shown(pic.partner[1]));
    EXPECT_FALSE(shown(pic.partner[2]));
    EXPECT_FLOAT_EQ(pic.partner[1]->local_scale().x, 1.5f);
    EXPECT_FLOAT_EQ(pic.partner[1]->local_scale().y, 1.5f);
}

TEST_F(ForgeEffectsTest, ThePausingTotalsStopTheGameAndCloseToFullSpeed) {
    app->equipManager.equip_list = {item(0, 1, 1)};
    auto& layer_info = widget<Brandor::InfoLayer>(layer(), "info");
    // One text per total, in the order of the value indices 0 to 15, filled in before show writes
    // to them.
    for (int i = 0; i < 16; ++i)
        layer_info.txt_info_role.push_back(&widget<engine::Text>(layer_info.node(), "t" + std::to_string(i)));
    auto& pulse = widget<Brandor::ImgOpacityController>(layer(), "pulse");
    scene_->flush_awakes();
    scene_->frame(dt);
    // Half speed beforehand proves that closing sets full speed and does not restore the earlier
    // scale.
    scene_->set_time_scale(0.5f);
    layer_info.show();
    EXPECT_EQ(scene_->time_scale(), 0.0f);
    EXPECT_EQ(layer_info.txt_info_role[0]->text, "攻击: 18");
    EXPECT_EQ(layer_info.txt_info_role[5]->text, "移速: 0");  // no percent sign here
    // The pulse serves as a witness: it moves in fixed steps, so an unchanged opacity shows that
    // the game really stands still.
    const float held = pulse.group()->alpha;
    run_seconds(0.5f);
    EXPECT_FLOAT_EQ(pulse.group()->alpha, held);
    layer_info.btnClose();
    EXPECT_EQ(scene_->time_scale(), 1.0f);
    EXPECT_FALSE(shown(&layer_info));
}

TEST_F(ForgeEffectsTest, TheCoverSwitchStoresTheSoundFlagWithoutMusic) {
    auto& cover = widget<Brandor::UI_Cover>(layer(), "cover");
    cover.btn_set_on = &cover.node().add_child("on");
    cover.btn_set_off = &cover.node().add_child("off");
    cover.show();
    EXPECT_TRUE(shown(cover.btn_set_on));
    // State carries over from case to case: 7 comes while sound is off and -1 while it is on, so
    // an unknown value is shown to change neither state.
    struct Case {
        int press, sound_after;
    } cases[] = {{0, 0}, {7, 0}, {1, 1}, {-1, 1}};
    for (const Case& c : cases) {
        cover.btnSet(c.press);
        EXPECT_EQ(SharedFlags::is_sound, c.sound_after) << c.press;
        EXPECT_EQ(shown(cover.btn_set_on), c.sound_after == 1) << c.press;
        EXPECT_EQ(shown(cover.btn_set_off), c.sound_after == 0) << c.press;
    }
    EXPECT_TRUE(music.empty());
}

TEST_F(ForgeEffectsTest, ConsentStartsTheHostServiceOrQuits) {
    auto& logo = widget<Brandor::UI_Logo>(layer(), "logo");
    // A value other than 0 or 1 leaves the screen open and consent unset.
    logo.btnPress(3);
    EXPECT_TRUE(shown(&logo));
    EXPECT_EQ(SharedFlags::has_agree, 0);
    host.fail_method(engine::host_method::init_sdk);  // a failure is ignored
    logo.btnPress(1);
    EXPECT_EQ(SharedFlags::has_agree, 1);
    EXPECT_FALSE(shown(&logo));
    EXPECT_EQ(host.count(engine::host_method::init_sdk), 1u);
    EXPECT_FALSE(scene_->quit_requested());
    // Refusal is tried on the same object after consent; it only raises the quit request, which
    // the scene reports.
    logo.btnPress(0);
    EXPECT_TRUE(scene_->quit_requested());
}

TEST_F(ForgeEffectsTest, TheFadeCoversRunsItsActionAndUncoversOnRealTime) {
    auto& fade = widget<Brandor::UI_Change>(layer(), "fade");
    // The opacity group must be assigned before Show, which fades through it.
    fade.canvasGroup = &fade.node().add_component<engine::CanvasGroup>();
    scene_->flush_awakes();
    scene_->set_time_scale(0);  // the fade runs regardless
    int ran = 0;
    fade.Show([&] { ++ran; });
    // At 0.3 seconds the cover is partly drawn and the action still waits; it has run by 0.6, and
    // by 1.2 the screen is uncovered and hidden.
    run_seconds(0.3f);
    EXPECT_EQ(ran, 0);
    EXPECT_GT(fade.canvasGroup->alpha, 0.0f);
    run_seconds(0.3f);
    EXPECT_EQ(ran, 1);
    run_seconds(0.6f);
    EXPECT_FALSE(shown(&fade));
    EXPECT_FLOAT_EQ(fade.canvasGroup->alpha, 0.0f);
    scene_->set_time_scale(1);
}
