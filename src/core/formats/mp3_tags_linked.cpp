// The MP3 calls linked into the program.
#include "formats/mp3_tags.h"

const SmxMp3Tags* Mp3Tags(std::string&) { return SmxMp3TagsTable(); }
