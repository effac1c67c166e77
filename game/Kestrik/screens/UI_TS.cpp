/*
 * Puts a message into the box and keeps it up until closed.
 */
#include "Kestrik/screens/UI_TS.h"

#include "engine/Ui.h"

void UI_TS::show(const std::string& t_str) {
    node().set_active(true);
    if (txt_ts) txt_ts->text = t_str;
}

void UI_TS::btnClose() { hide(); }

void UI_TS::hide() { node().set_active(false); }
