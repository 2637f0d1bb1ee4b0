#pragma once
// Plain data the modal dialogs of the exchange formats take and return.
#include <string>

struct PrefixDialogData {
    std::string Prefix;
};

struct CueSheetDialogData {
    std::string AudioFile;
};

struct BurnDialogData {
    std::string ApplPath;
    std::string ApplArguments;
};
