#pragma once
// A fresh data directory for one test, holding the stored settings that game code reads
// through Prefs. Removed again, and Prefs unbound, when the test ends.
#include <filesystem>
#include <memory>
#include <string>

#include "Common/Prefs.h"
#include "TestDir.h"
#include "engine/Settings.h"

class TempData {
public:
    /// `prefix` names the suite; the directory also carries the process and the test's name.
    explicit TempData(const std::string& prefix)
        : dir_(test_dir(prefix)) {
        std::filesystem::remove_all(dir_);
        reopen();
    }
    ~TempData() {
        Prefs::bind(nullptr);
        settings_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path settings_file() const { return dir_ / "settings.json"; }
    engine::Settings& settings() { return *settings_; }
    /// Opens the settings file again, as a restarted app would, and binds the new store.
    void reopen() {
        settings_.reset();
        settings_ = std::make_unique<engine::Settings>(settings_file());
        Prefs::bind(settings_.get());
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Settings> settings_;
};
