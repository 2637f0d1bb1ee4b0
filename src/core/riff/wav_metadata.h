#pragma once
// What a WAV file holds beside its cues: the chunks with their sizes, bext, LIST/INFO and
// the cart timers; and the edit of bext and INFO, written like the cue chunks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "riff/bext.h"
#include "riff/info_list.h"
#include "riff/wav_cue_writer.h"
#include "riff/wav_header.h"

class FileSystemPort;
class RiffFile;

struct WavChunkEntry {
    uint32_t Id = 0;
    uint32_t ListType = 0;  // LIST only
    int64_t Offset = 0;     // of the header
    uint64_t Size = 0;      // as its header (or ds64) says
    bool CutOff = false;    // runs past the end of the file
};

// A post timer of a cart chunk: its use (SEGs, AUDs, MRK1 ...) and its position in samples.
struct CartTimer {
    uint32_t Usage = 0;
    uint32_t Value = 0;
};

struct WavMetadata {
    bool Ok = false;  // a RIFF/RF64 WAVE file whose chunks could be walked
    std::vector<WavChunkEntry> Chunks;  // the top-level chunks inside the RIFF chunk, in file order
    std::optional<BextFields> Bext;      // the first bext chunk
    bool HasInfo = false;
    std::vector<InfoEntry> Info;         // the first LIST/INFO
    bool HasCart = false;
    std::vector<CartTimer> CartTimers;   // the used ones, in chunk order
};

WavMetadata ReadWavMetadata(RiffFile& file);
WavMetadata ReadWavMetadata(FileSystemPort& files, const std::string& path);

// The top-level chunks of a file (its header read already), bounded by the RIFF chunk.
std::vector<WavChunkEntry> ListWavChunks(RiffFile& file, const WavHeader& header);
// The used timers of a cart chunk's data.
std::vector<CartTimer> ParseCartTimers(std::string_view data);

struct WavMetadataEdit {
    BextEdit Bext;
    std::map<uint32_t, std::string> Info;  // empty text: the entry goes
    bool Empty() const { return Bext.Empty() && Info.empty(); }
};

// Plans the edit against the file as a write reads it: fixed fields in place, an INFO
// list in place when it fits, else the old one turned into JUNK and the new one behind
// the audio. Never moves the audio.
bool PlanMetadataEdit(RiffFile& file, const WavFileLayout& layout, const WavMetadataEdit& edit, ChunkEdits& out);

// Writes the edit (the cue chunks and everything else stay byte for byte) with the
// cue writer's journal and locks.
WavWriteResult WriteWavMetadata(FileSystemPort& files, const std::string& path, const WavMetadataEdit& edit);
