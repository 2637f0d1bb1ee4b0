/*
 * Writes a chapter list as ffmetadata text. The format row at the end hands its export input to
 * WriteChapterText, with DumpFfmetadata as the callback that turns a ChapterSource into the text.
 * Titles and performer pass through Escaped first.
 */
#include "formats/ffmetadata.h"

namespace {
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // These characters have a meaning in ffmetadata, so a backslash goes before each: "A=B;C"
        // becomes "A\=B\;C".
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n')
            out += '\\';
        out += c;
    }
    return out;
}
}  // namespace

ChapterText DumpFfmetadata(const ChapterSource& source)
{
    ChapterText r;
    std::string& out = r.Text;
    out = ";FFMETADATA1\n";
    if (!source.AlbumTitle.empty())
        out += "title=" + Escaped(source.AlbumTitle) + "\nalbum=" + Escaped(source.AlbumTitle) + "\n";
    if (!source.AlbumPerformer.empty())
        out += "artist=" + Escaped(source.AlbumPerformer) + "\n";
    // START and END are counted in this unit, so sample positions go out unconverted: at rate
    // 44100, 88200 means 2 s. A rate of 0 or less gives 1/1, never a zero denominator.
    const std::string timebase = "TIMEBASE=1/" + std::to_string(source.Rate > 0 ? source.Rate : 1) + "\n";
    for (const Chapter& c : source.Chapters) {
        out += "\n[CHAPTER]\n" + timebase;
        out += "START=" + std::to_string(c.Begin) + "\nEND=" + std::to_string(c.End) + "\n";
        out += "title=" + Escaped(c.Title) + "\n";
    }
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpFfmetadata); }
}  // namespace

const ExchangeFormat FfmetadataFormat{
    .Name = "ffmetadata",
    .Extensions = {".ffmeta"},
    .Filter = "ffmetadata chapters (*.ffmeta;*.txt)|*.ffmeta;*.txt|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export ffmetadata Chapters...",
    .ExportWhat = "ffmetadata file",
    .MenuCaption = "&ffmetadata Chapters (.ffmeta)...",
    .ExportAction = "MenuSaveFfmetadata",
    .Write = WriteRow,
};
