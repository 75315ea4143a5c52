#pragma once
// Types one row of entries into the window's E1 .. E8, as a person would
// before pressing Calculate: the row's blank-separated texts, in order.
// Shared by the Calculate timings of both backends.

#include "ui/VoltiraUnit1.h"

#include <sstream>
#include <string>

inline void typeRow(const char* row) {
    std::istringstream texts(row);
    TEdit* const entries[8] = {Voltira->E1, Voltira->E2, Voltira->E3, Voltira->E4,
                               Voltira->E5, Voltira->E6, Voltira->E7, Voltira->E8};
    for (TEdit* entry : entries) {
        std::string text;
        texts >> text;
        entry->setText(text);
    }
}
