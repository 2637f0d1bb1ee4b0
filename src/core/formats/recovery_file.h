#pragma once
// The copy of an unsaved cue list that the window program keeps while it runs: the cue
// list file's own form with the selected WAV file, the album fields and the display
// format beside it. Every byte of a label or note comes back as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "settings/settings_store.h"

struct RecoveredList {
    std::string WavFileName;
    std::string AudioFileName;
    std::string AlbumPerformer;
    std::string AlbumTitle;
    DISPLAYFORMAT Format;
    int32_t SampleRate = 0;
    std::vector<CUEARRAY> Cues;
    bool operator==(const RecoveredList&) const = default;
};

std::string EncodeRecoveredList(const std::string& version, const RecoveredList& list, int32_t count);
// nullopt for anything that is not a whole recovery file.
std::optional<RecoveredList> DecodeRecoveredList(const std::string& bytes);
