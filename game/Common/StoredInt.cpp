/*
 * Reads prefer the reader; writes go to Prefs under the key.
 */
#include "Common/StoredInt.h"

#include "Common/Prefs.h"

int StoredInt::get() const { return reader_ ? reader_() : Prefs::get_int(key_, default_); }

void StoredInt::set(int value) const { Prefs::set_int(key_, value); }
