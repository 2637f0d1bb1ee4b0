#pragma once
// Whole numbers as text without printf and its locale.
#include <string>

// Appends value in decimal as printf's "%0*lld" writes it: the sign first, then
// zeroes up to width characters in all.
void AppendZeroPadded(std::string& out, long long value, int width);
