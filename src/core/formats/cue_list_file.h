#pragma once
// The cue list file (.smx): the current INI form, written and read, and the old
// line form of version 1.3, read only. Pure text in, text out.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "cues/cue_rules.h"
#include "formats/exchange_format.h"

struct CueListFileContent {
    bool Valid = false;           // false: "Invalid Cue List file."
    bool CurrentForm = false;
    std::string Prefix;           // the owner prefix the file names ("" = none)
    int32_t Rate = 0;             // samples a second the positions refer to
    std::vector<CUEARRAY> Records;  // in file order, labels without an owner prefix
    bool EndedInsideRecord = false; // old form: lines left over after the last whole record
};

CueListFileContent ParseCueListFile(const std::string& bytes);

std::string DumpCueListFile(const std::string& version, const std::string& prefix, int32_t rate,
                            const std::vector<CUEARRAY>& cues, int32_t count);


// The row of the format table. Its import names the owner prefix step, which applies the
// prefix, drops duplicates and stops at the list's capacity.
extern const ExchangeFormat CueListFileFormat;
