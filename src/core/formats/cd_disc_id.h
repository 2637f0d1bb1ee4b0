#pragma once
// The identifiers the disc databases know a CD by, from its table of contents alone
// (libdiscid, no drive).
#include <string>

#include "formats/cd_checks.h"

struct DiscIds {
    bool Ok = false;
    std::string Error;          // when not Ok
    std::string MusicBrainz;    // 28 characters
    std::string FreeDb;         // 8 hex digits
    std::string SubmissionUrl;  // where a new disc ID is attached to a release
};

DiscIds DiscIdsOf(const DiscToc& toc);

// The three as lines "MusicBrainz disc ID: ...", for the dialog, the clipboard and the terminal.
std::string DiscIdsText(const DiscIds& ids);
