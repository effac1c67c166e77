#pragma once
// Node names and tags, each string kept once per scene: thousands of nodes share a few dozen.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace engine {

/// A string kept by a NamePool (or the empty string): reads and compares like the string.
class PooledName {
public:
    PooledName() = default;  // the empty string
    const std::string& str() const { return *s_; }
    bool operator==(std::string_view other) const { return *s_ == other; }

private:
    friend class NamePool;
    explicit PooledName(const std::string* s) : s_(s) {}
    static const std::string* empty() {
        static const std::string none;
        return &none;
    }
    const std::string* s_ = empty();
};

/// The strings handed out live as long as the pool, which only grows: names and tags come from
/// the builders' fixed sets, not from data.
class NamePool {
public:
    /// The pool's copy of `s`, added on its first use.
    PooledName get(std::string_view s) {
        if (s.empty()) return {};
        auto it = strings_.find(s);
        if (it == strings_.end()) it = strings_.emplace(s).first;
        return PooledName(&*it);
    }
    std::size_t size() const { return strings_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Nodes of an unordered set do not move when it grows, so handed-out strings stay put.
    std::unordered_set<std::string, Hash, std::equal_to<>> strings_;
};

}  // namespace engine
