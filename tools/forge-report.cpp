// forge-report: plays the forge headless with a simple policy and prints how the progression
// goes, from a fresh install, on the shipped tables:
//   - strike while hammers last; out of hammers, watch the hammer video (+100, counted);
//   - equip into an empty slot, keep the stronger of the offered and the worn item (attack x 10
//     + hit points + defence x 40), dismantle the other;
//   - one won battle on the first map every --strikes-per-battle strikes, paying the coins that
//     map's wave table drops on average (derived below and printed);
//   - promote as soon as the stage's top level is reached and the cost is in the purse, else
//     upgrade the furnace when its cost is;
// for --strikes strikes. It prints, per shown level and per furnace level, the strikes and
// battle coins it took and the totals reached.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Brandor/Manager/CsvManager.h"
#include "Brandor/Manager/ResManager.h"
#include "Brandor/UI/UI_Break.h"
#include "Brandor/UI/UI_Get.h"
#include "Brandor/UI/UI_Luzi.h"
#include "Brandor/UI/UI_Main.h"
#include "Common/Prefs.h"
#include "Common/table/CsvTable.h"
#include "ContentPaths.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "scene/BrandorScreens.h"

namespace {

using Brandor::App;
using Brandor::EquipData;

// ---- The coin rate of a battle --------------------------------------------------------------

/// What a won battle on one map pays on average: every enemy the lanes and big waves spawn is
/// killed and every coin picked up, the hero's drop and coin factors at 1, no x5 video. An
/// ordinary enemy drops a coin one time in ten; an elite (kinds 2 and 4) a pile of ten one time
/// in two; bosses drop nothing.
struct BattleCoins {
    int ordinary = 0, elite = 0;
    double coins() const { return ordinary * 0.1 + elite * 0.5 * 10; }
};

bool pair_cell(const CsvTable& t, std::size_t col, std::size_t row, int& a, int& b) {
    const std::string& s = t.get(col, row);
    const std::size_t bar = s.find('|');
    return bar != std::string::npos && parse_table_int(s.substr(0, bar), a) && parse_table_int(s.substr(bar + 1), b);
}

BattleCoins battle_coins(const CsvTable& t) {
    BattleCoins out;
    auto add = [&](int kind, int count) { (kind == 2 || kind == 4 ? out.elite : out.ordinary) += count; };
    for (std::size_t c = 1; c < t.columns() && c <= 10; ++c) {
        const int step_time = t.get_int(c, 0);
        for (std::size_t lane = 0; lane < 2; ++lane) {
            int kind = 0, total = 0, interval = 0, per = 0;
            if (!pair_cell(t, c, 1 + lane, kind, total) || !pair_cell(t, c, 5 + lane, interval, per) || interval <= 0)
                continue;  // an idle lane
            // A lane fires every `interval` seconds until its total is reached (the last burst
            // may pass it) or the step ends.
            const int bursts = std::min((total + per - 1) / per, step_time / interval);
            add(kind, bursts * per);
        }
        int big = 0;
        if (parse_table_int(t.get(c, 7), big)) add(0, big);
    }
    return out;
}

// ---- The forge ------------------------------------------------------------------------------

float worth(const EquipData& e) { return e.getEquipValue(0) * 10 + e.getEquipValue(1) + e.getEquipValue(2) * 40; }

struct Row {
    int strikes, battles;
    long coins;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Plays the forge headless with a simple policy and prints its progression"};
    int strikes = 3000, per_battle = 10, every = 5;
    std::uint64_t seed = 1;
    cli.add_option("--strikes", strikes, "Strikes to play")->check(CLI::Range(1, 1000000));
    cli.add_option("--strikes-per-battle", per_battle, "Strikes between two won battles")->check(CLI::Range(1, 100000));
    cli.add_option("--every", every, "Print every n-th shown level (and each stage's first)")->check(CLI::Range(1, 1000));
    cli.add_option("--seed", seed, "Seed of the shared generator");
    std::string tier_name = "tier";
    cli.add_option("--tier-name", tier_name, "Name of the gear tier line printed at the end");
    CLI11_PARSE(cli, argc, argv);

    engine::set_log_to_stderr(false);
    const auto content = content::content_dir();
    const CsvTable map0 = CsvTable::load(content / "tables" / "kestrik" / "battle0.csv");
    const BattleCoins per = battle_coins(map0);
    const int coins_per_battle = static_cast<int>(per.coins());

    // The forge's root, tables and sprite tables; bare screens (no widgets, no animation), so a
    // strike opens its offer at once.
    Prefs::bind(nullptr);
    engine::shared_random().seed(seed);
    engine::Scene scene;
    engine::Node& root = scene.root().add_child("Brandor");
    auto& app = root.add_component<App>();
    root.add_component<Brandor::CsvManager>().load_assets(content / "tables" / "brandor");
    content::build_brandor_res_manager(root, false);
    auto& main_screen = root.add_child("ui_main").add_component<Brandor::UI_Main>();
    auto& get = root.add_child("ui_get").add_component<Brandor::UI_Get>();
    auto& luzi = root.add_child("ui_luzi").add_component<Brandor::UI_Luzi>();
    auto& brk = root.add_child("ui_break").add_component<Brandor::UI_Break>();
    app.ui_main = &main_screen;
    app.ui_get = &get;
    app.ui_luzi = &luzi;
    app.ui_break = &brk;
    scene.flush_awakes();
    scene.frame(1.0f / 60);  // the forge reads its tables and starts

    std::printf("battle coins: map 0 spawns %d ordinary enemies and %d elites in its ten steps;\n", per.ordinary,
                per.elite);
    std::printf("  %d x 0.1 coin + %d x 0.5 x 10 coins = %.1f coins a won battle, paid as %d\n", per.ordinary, per.elite,
                per.coins(), coins_per_battle);
    std::printf("policy: a battle every %d strikes, keep the stronger item, promote or upgrade when affordable; "
                "seed %llu\n\n",
                per_battle, static_cast<unsigned long long>(seed));

    int done = 0, battles = 0, hammer_videos = 0;
    long earned = 0;
    Row last_level{0, 0, 0}, last_furnace{0, 0, 0};
    std::vector<std::string> furnace_rows;
    std::printf("%-6s %-10s %8s %8s %10s   %7s %8s %6s\n", "level", "rank", "strikes", "battles", "coins", "attack",
                "hp", "def");
    auto totals = [&] {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%7.1f %8.1f %6.1f", static_cast<double>(app.getTotalValue(0)),
                      static_cast<double>(app.getTotalValue(1)), static_cast<double>(app.getTotalValue(2)));
        return std::string(buf);
    };
    int shown_level = app.getTotalLv() + 1;
    int furnace = App::luzi_level;
    while (done < strikes) {
        if (App::total_power <= 0) {
            App::total_power += 100;
            ++hammer_videos;
        }
        main_screen.btnDaTie();
        ++done;
        const int worn = get.hasEquipIndex();
        if (worn < 0) get.btnGet(2);
        else if (worth(get.get_equip_data()) > worth(app.equipManager.equip_list[static_cast<std::size_t>(worn)]))
            get.btnGet(1);
        else get.btnGet(0);
        if (done % per_battle == 0) {
            ++battles;
            App::total_money += coins_per_battle;
            earned += coins_per_battle;
        }
        if (App::total_level >= app.getMaxBreakLv() - 1 && Brandor::UI_Break::has_next_stage()) brk.btnBreak();
        if (Brandor::UI_Luzi::below_top() && App::total_money >= Brandor::UI_Luzi::upgrade_cost(App::luzi_level))
            luzi.btnUp();
        // A coin prompt that a short purse opened is left unanswered: the policy watches no coin video.

        const int now = app.getTotalLv() + 1;
        if (now != shown_level) {
            shown_level = now;
            if (now % every == 0 || now % 10 == 1) {
                std::printf("%-6d %-10s %8d %8d %10ld   %s\n", now, app.getRankName(App::break_level).c_str(),
                            done - last_level.strikes, battles - last_level.battles, earned - last_level.coins,
                            totals().c_str());
                last_level = {done, battles, earned};
            }
        }
        if (App::luzi_level != furnace) {
            furnace = App::luzi_level;
            char buf[160];
            std::snprintf(buf, sizeof buf, "%-8d %8d %8d %10ld   %s", furnace + 1, done - last_furnace.strikes,
                          battles - last_furnace.battles, earned - last_furnace.coins, totals().c_str());
            furnace_rows.emplace_back(buf);
            last_furnace = {done, battles, earned};
        }
    }
    std::printf("\n%-8s %8s %8s %10s   %7s %8s %6s\n", "furnace", "strikes", "battles", "coins", "attack", "hp", "def");
    for (const std::string& r : furnace_rows) std::printf("%s\n", r.c_str());
    std::printf("\ntotal: %d strikes (%d hammer videos), %d battles, %ld coins earned, %d left; shown level %d "
                "(%s), furnace level %d; attack %.1f, hit points %.1f, defence %.1f\n",
                done, hammer_videos, battles, earned, static_cast<int>(App::total_money), app.getTotalLv() + 1,
                app.getRankName(App::break_level).c_str(), App::luzi_level + 1,
                static_cast<double>(app.getTotalValue(0)), static_cast<double>(app.getTotalValue(1)),
                static_cast<double>(app.getTotalValue(2)));
    std::printf("(levels: strikes, battles and coins since the previous row; furnace: since the previous upgrade)\n");
    // All sixteen totals in the forge's value order, as a line of content/tables/gear_tiers.csv.
    std::printf("\ngear tier line (%d strikes):\n%s", done, tier_name.c_str());
    for (int i = 0; i < EquipData::VALUE_COUNT; ++i) std::printf(",%.1f", static_cast<double>(app.getTotalValue(i)));
    std::printf("\n");
    return 0;
}
