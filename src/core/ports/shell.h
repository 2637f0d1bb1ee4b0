#pragma once
#include <string>
#include <vector>

// Starts a program or opens a document without waiting and without a shell.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // The same, telling whether the program could be started, and why not.
    virtual bool StartProgramChecked(const std::string& program, const std::vector<std::string>& arguments,
                                     std::string& reason)
    {
        (void)reason;
        StartProgram(program, arguments);
        return true;
    }
    // A document path or an address, opened with the desktop's associated program.
    virtual void OpenDocument(const std::string& pathOrUrl) = 0;
    // The same, telling whether a program took it.
    virtual bool OpenDocumentChecked(const std::string& pathOrUrl)
    {
        OpenDocument(pathOrUrl);
        return true;
    }
};
