/*
 * Checks how a command template and a file name become a program and its argument list. The
 * template is split and unquoted first and the name filled in afterwards, so spaces, quotes or
 * shell characters in a name never make further arguments.
 */
#include <gtest/gtest.h>

#include "app/shell_start.h"
#include "fakes.h"

TEST(SplitArgumentTemplate, SplitsBeforeFillingSoNamesStayOneArgument)
{
    // "%%" yields one percent sign, so "%%s" comes out as a literal "%s". A quoted empty pair is
    // an empty argument, an empty template none.
    struct Case {
        const char* tmpl;
        const char* file;
        std::vector<std::string> want;
    } cases[] = {
        {"\"%s\"", "/tmp/a b; rm -rf ~.cue", {"/tmp/a b; rm -rf ~.cue"}},
        {"-burn %s -eject", "/x/$(id) `x`.cue", {"-burn", "/x/$(id) `x`.cue", "-eject"}},
        {"--in=\"%s\" --dev 0", "/a b", {"--in=/a b", "--dev", "0"}},
        {"100%% %%s %s", "f", {"100%", "%s", "f"}},
        {"  spaced\t%s  ", "f", {"spaced", "f"}},
        {"", "f", {}},
        {"\"\" x", "f", {"", "x"}},
        {"%s", "\"quoted\"", {"\"quoted\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitArgumentTemplate(c.tmpl, c.file), c.want) << c.tmpl;
}

TEST(ShellStartTemplate, ProgramPathLosesItsQuotes)
{
    FakeShell shell;
    ShellStartTemplate(shell, "\"/opt/My Burner/burn\"", "-x \"%s\"", "/m/a.cue");
    ASSERT_EQ(shell.Started.size(), 1u);
    EXPECT_EQ(shell.Started[0].Program, "/opt/My Burner/burn");
    EXPECT_EQ(shell.Started[0].Arguments, (std::vector<std::string>{"-x", "/m/a.cue"}));
}
