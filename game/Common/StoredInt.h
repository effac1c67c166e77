#pragma once
// One stored integer read and written like a plain static field:
//
//   if (AppGame::is_sound == 1) ...;   // the stored value, or the default when the key is absent
//   AppGame::is_sound = 0;             // stored and flushed at once
//
// A property may read from elsewhere (the hero's stats read the forge totals) while its writes
// still go to its own key; `reader` says where.
#include <limits>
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
    /// Adds and stores; the sum stops at the limits of int (a full purse stays full, never wraps).
    const StoredInt& operator+=(int d) const {
        set(saturate(static_cast<long long>(get()) + d));
        return *this;
    }
    /// Subtracts and stores, stopping at the limits of int as += does.
    const StoredInt& operator-=(int d) const {
        set(saturate(static_cast<long long>(get()) - d));
        return *this;
    }
    /// `v` clamped to the range of int.
    static constexpr int saturate(long long v) {
        return v > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
               : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                     : static_cast<int>(v);
    }

    const char* key() const { return key_; }
    int default_value() const { return default_; }

private:
    const char* key_;
    int default_;
    Reader reader_;
};
