#pragma once
// A text the forge writes at run time, kept in both languages, so that a panel showing it can
// write it again when the language changes while the panel is open.
#include <string>
#include <utility>

namespace Brandor {

struct LocalText {
    std::string zh;  // the Chinese form
    std::string en;  // the English form

    /// The form of the language `english` names.
    const std::string& in(bool english) const { return english ? en : zh; }
    /// Both forms of the text `make(english)` writes.
    template <class F>
    static LocalText of(F&& make) {
        return {make(false), make(true)};
    }
    /// A text with one form only, the same in both languages.
    static LocalText same(std::string text) { return {text, std::move(text)}; }
};

}  // namespace Brandor
