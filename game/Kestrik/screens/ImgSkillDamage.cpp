/*
 * Fills one chart row from a skill, its damage and the chart's maximum, shortening the figure by
 * size.
 */
#include "Kestrik/screens/ImgSkillDamage.h"

#include <cstdio>

#include "Kestrik/data/ResManager.h"
#include "Kestrik/skills/SkillAll.h"
#include "engine/Ui.h"

void ImgSkillDamage::init(const SkillAll& skill, long long damage, long long max_damage) {
    if (txt_name) txt_name->text = skill.skill_name;
    if (img_skill) {
        if (const ResManager* res = ResManager::Instance()) img_skill->sprite = res->getSkillSprite(skill);
    }
    // Dividing as double keeps the fraction that integer division would drop: 50 of 200 fills 0.25
    // of the bar.
    if (img_bar)
        img_bar->fill_amount = max_damage > 0 ? static_cast<float>(static_cast<double>(damage) / max_damage) : 0.0f;
    if (txt_value) txt_value->text = shortNumber(damage);
}

std::string ImgSkillDamage::shortNumber(long long n) {
    char buf[32];
    // The largest unit is tested first, so 2500000 prints as 2.50M before the K test is reached.
    if (n >= 1000000000) std::snprintf(buf, sizeof buf, "%.2fB", static_cast<double>(n) / 1e9);
    else if (n >= 1000000) std::snprintf(buf, sizeof buf, "%.2fM", static_cast<double>(n) / 1e6);
    else if (n >= 10000) std::snprintf(buf, sizeof buf, "%.1fK", static_cast<double>(n) / 1e3);
    else std::snprintf(buf, sizeof buf, "%lld", n);
    return buf;
}
