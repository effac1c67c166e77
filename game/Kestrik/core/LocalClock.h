#pragma once
// A calendar date that stands in for the device's: the command line sets it (--date YYYY-MM-DD)
// and a script moves it a day at a time (next-day), so that the daily sign-in can be played and
// tested over several days in one run. The app hands it to the game as its date_source.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "Kestrik/core/AppGame.h"

class LocalClock {
public:
    /// Reads "YYYY-MM-DD": four digits, two, two, joined by '-', naming a real day (so 2024-02-29
    /// is one and 2023-02-29 is not). Nothing else is read: no spaces, signs or short fields.
    static std::optional<LocalClock> parse(std::string_view text);
    /// The device's local date now.
    static LocalClock device_today();

    explicit LocalClock(std::chrono::year_month_day day) : day_(day) {}

    /// Month, day and year, as the daily rollover reads them.
    AppGame::LocalDate date() const;
    /// Moves to the next calendar day (the 31st of December is followed by the 1st of January of
    /// the next year).
    void next_day();
    /// The date as "YYYY-MM-DD".
    std::string text() const;

private:
    std::chrono::year_month_day day_;
};
