// The recovery copy's reader over arbitrary files: what it accepts, written again, reads
// back the same.
#include <cstdint>
#include <string>

#include "formats/recovery_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto list = DecodeRecoveredList(std::string(reinterpret_cast<const char*>(data), size));
    if (!list)
        return 0;
    const auto again = DecodeRecoveredList(EncodeRecoveredList("1.8.5", *list, int32_t(list->Cues.size())));
    if (!again || again->Cues != list->Cues || again->WavFileName != list->WavFileName ||
        again->AlbumTitle != list->AlbumTitle || again->AlbumPerformer != list->AlbumPerformer)
        __builtin_trap();
    return 0;
}
