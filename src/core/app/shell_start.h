#pragma once
// Starting another program from a path and an argument template with "%s".
#include <string>
#include <vector>

#include "ports/shell.h"

// Splits the template at blanks (a double-quoted part groups blanks and loses its
// quotes), then in each argument replaces "%s" with the file and "%%" with "%".
// Splitting first means a file name can never become extra arguments.
std::vector<std::string> SplitArgumentTemplate(const std::string& argumentTemplate, const std::string& file);

// The program path without enclosing double quotes.
std::string UnquoteProgramPath(const std::string& program);

// False with the reason when the program cannot be started.
bool ShellStartTemplate(Shell& shell, const std::string& program, const std::string& argumentTemplate,
                        const std::string& file, std::string* reason = nullptr);
