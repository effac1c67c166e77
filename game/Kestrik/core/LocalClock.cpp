/*
 * Turns strict text or the device's time into a calendar date, steps it day by day and hands it
 * out as numbers or text. parse gives back no clock at all for bad input, so a caller has to test
 * the result before using date or next_day.
 */
#include "Kestrik/core/LocalClock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// Exactly `digits` decimal digits at `text[at]`.
bool read_field(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    for (std::size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // from_chars alone would accept a leading minus or stop early at a non-digit, so the loop vets
    // each character first.
    return std::from_chars(text.data() + at, text.data() + at + digits, out).ec == std::errc();
}

}  // namespace

std::optional<LocalClock> LocalClock::parse(std::string_view text) {
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!read_field(text, 0, 4, y) || !read_field(text, 5, 2, m) || !read_field(text, 8, 2, d)) return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // 2023-02-29 passes the digit tests but fails ok(); year 0000 needs its own test because
    // chrono counts it as valid.
    if (y < 1 || !day.ok()) return std::nullopt;
    return LocalClock(day);
}

LocalClock LocalClock::device_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return LocalClock(std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                                  std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                                  std::chrono::day{static_cast<unsigned>(local.tm_mday)}});
}

AppGame::LocalDate LocalClock::date() const {
    return AppGame::LocalDate{static_cast<int>(static_cast<unsigned>(day_.month())),
                              static_cast<int>(static_cast<unsigned>(day_.day())), static_cast<int>(day_.year())};
}

void LocalClock::next_day() {
    // Going through a plain day count carries month and year: 2024-02-28 gives 02-29, then 03-01.
    day_ = std::chrono::year_month_day{std::chrono::sys_days{day_} + std::chrono::days{1}};
}

std::string LocalClock::text() const {
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(day_.year()),
                  static_cast<unsigned>(day_.month()), static_cast<unsigned>(day_.day()));
    return out;
}
