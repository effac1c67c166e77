#pragma once
// One stored integer read and written like a plain static field:
//
//   if (AppGame::is_sound == 1) ...;   // the stored value, or the default when the key is absent
//   AppGame::is_sound = 0;             // stored and flushed at once
//
// A property may read from elsewhere (the hero's stats read the forge totals) while its writes
// still go to its own key; `reader` says where.
#include <string>

class StoredInt {
public:
    using Reader = int (*)();

    constexpr StoredInt(const char* key, int def, Reader reader = nullptr)
        : key_(key), default_(def), reader_(reader) {}
    StoredInt(const StoredInt&) = delete;
    StoredInt& operator=(const StoredInt&) = delete;

    int get() const;
    void set(int value) const;

    operator int() const { return get(); }  // NOLINT: reads like the field it stands for
    const StoredInt& operator=(int value) const {
        set(value);
        return *this;
    }
    const StoredInt& operator+=(int d) const {
        set(get() + d);
        return *this;
    }
    const StoredInt& operator-=(int d) const {
        set(get() - d);
        return *this;
    }

    const char* key() const { return key_; }
    int default_value() const { return default_; }

private:
    const char* key_;
    int default_;
    Reader reader_;
};
