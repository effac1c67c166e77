#pragma once
// A candidate target with its distance, for choosing the nearest enemies first.
#include <algorithm>
#include <vector>

namespace engine {
class Node;
}

struct SpInfo {
    engine::Node* sp = nullptr;
    float sp_dis = 0;

    SpInfo() = default;
    SpInfo(engine::Node* t_sp, float t_dis) : sp(t_sp), sp_dis(t_dis) {}

    /// Nearest first, by a plain float comparison; equal distances come in any order.
    static void sortByDistance(std::vector<SpInfo>& list) {
        std::sort(list.begin(), list.end(),
                  [](const SpInfo& a, const SpInfo& b) { return a.sp_dis < b.sp_dis; });
    }
};
