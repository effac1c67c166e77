#pragma once
// What a screen of either game implements to follow a change of language while the game runs.
// The settings box switches the tables of both games to the new language first, then calls
// dealLanguage on every component of the scene that implements this, shown or hidden, so one
// notification reaches the texts a screen wrote from the tables or computed itself.
//
// A screen that is hidden writes its texts again when it opens, so most implementations redraw
// only while shown; none stores anything.
class LanguageRedraw {
public:
    /// Rewrites the texts this component shows in the language the switch holds now.
    virtual void dealLanguage() = 0;

protected:
    ~LanguageRedraw() = default;
};
