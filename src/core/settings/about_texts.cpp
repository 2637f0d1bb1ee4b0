/*
 * Builds the lines of the About box and steps through its statements. Start has to run before
 * Advance, because it resets the caption to which Show adds one "!" for each statement shown.
 */
#include "settings/about_texts.h"

#include <cstdio>

std::string AboutVersionLine(const ProgramVersion& version)
{
    char text[64];
    std::snprintf(text, sizeof text, "Version %d.%d.%d", version.Major, version.Minor, version.Release);
    return text;
}

std::string AboutRightsLine(int year)
{
    return "Copyright \xC2\xA9 " + std::to_string(year) + " the Sonomarkrix authors. All rights reserved.";
}

const char* AboutStatement(int index)
{
    static const char* const statements[AboutStatementCount] = {"God is good !", "God loves you !"};
    return index >= 0 && index < AboutStatementCount ? statements[index] : "";
}

void AboutSequence::Start()
{
    Caption = "AMEN";
    Show(0);
}

bool AboutSequence::Advance()
{
    // With two statements the first press moves Counter from 0 to 1; the second finds 1 >= 1 and
    // changes nothing.
    if (Counter >= AboutStatementCount - 1)
        return false;
    Show(Counter + 1);
    return true;
}

void AboutSequence::Show(int index)
{
    Counter = index;
    StatementText = AboutStatement(index);
    Caption += "!";
}
