#include "base/user_locale.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <exception>

#if __has_include(<langinfo.h>)
#include <langinfo.h>
#include <locale.h>
#define SMX_HAS_NEWLOCALE 1
#endif

std::locale UserLocale()
{
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

namespace {
// The name the numbers' locale is taken from, as the C library looks it up.
std::string NumbersLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return "C";
}
}  // namespace

char UserDecimalPoint()
{
    // The C locale and its UTF-8 variant write numbers with a point; nothing to load.
    const std::string name = NumbersLocaleName();
    if (name == "C" || name == "POSIX" || name == "C.UTF-8" || name == "C.utf8")
        return '.';
#ifdef SMX_HAS_NEWLOCALE
    // Only the numbers' part of the locale; a decimal point of one byte is what the C++
    // locale gives too.
    if (locale_t numbers = ::newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr))) {
        const char* point = ::nl_langinfo_l(RADIXCHAR, numbers);
        const char found = point && std::strlen(point) == 1 ? point[0] : '\0';
        ::freelocale(numbers);
        if (found != '\0')
            return found;
    } else {
        return '.';  // as the classic locale a bad LANG falls back to
    }
#endif
    return std::use_facet<std::numpunct<char>>(UserLocale()).decimal_point();
}
