#pragma once
// The user's locale (LANG, LC_*), made only when something needs it: loading a whole
// locale costs more than the rest of the terminal program's start.
#include <locale>

// The user's locale; classic when it cannot be had (a bad LANG).
std::locale UserLocale();

// The decimal point of the user's numbers, read without making the whole locale where
// the system can tell it alone.
char UserDecimalPoint();

// The user's collation, made on first use; assigning one sets it.
class LazyUserLocale {
public:
    operator const std::locale&() const
    {
        if (!made_) {
            locale_ = UserLocale();
            made_ = true;
        }
        return locale_;
    }
    LazyUserLocale& operator=(const std::locale& locale)
    {
        locale_ = locale;
        made_ = true;
        return *this;
    }

private:
    mutable std::locale locale_ = std::locale::classic();
    mutable bool made_ = false;
};
