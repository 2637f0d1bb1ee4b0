#pragma once
// The texts of the About box and the sequence of its statements.
#include <string>

#include "base/build_info.h"

// "Version 1.8.5" for the About box.
std::string AboutVersionLine(const ProgramVersion& version);
// The rights line with the given year.
std::string AboutRightsLine(int year);

constexpr int AboutStatementCount = 2;
// Statement 0 or 1; each ends in " !".
const char* AboutStatement(int index);

// What the About box shows while its button is pressed: the first statement with the
// caption "AMEN!", then the next with one more "!", then the box closes.
class AboutSequence {
public:
    // Called each time the box is shown: back to the first statement.
    void Start();
    // The button was pressed: false when the box is to close.
    bool Advance();

    const std::string& Statement() const { return StatementText; }
    const std::string& ButtonCaption() const { return Caption; }

private:
    void Show(int index);
    int Counter = 0;
    std::string StatementText;
    std::string Caption;
};
