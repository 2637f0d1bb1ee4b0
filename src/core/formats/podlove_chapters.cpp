/*
 * Writes the chapters as XML, one element each with the start and title as attributes; an empty
 * list still gives a complete document with an empty root.
 */
#include "formats/podlove_chapters.h"

#include "formats/clock_text.h"

namespace {
// An attribute value; C0 controls other than tab cannot appear in XML 1.0 at all.
std::string Attribute(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns a raw tab in an attribute into a space; the character reference
        // brings the tab back.
        case '\t': out += "&#9;"; break;
        default:
            // Drops the remaining control characters, line breaks among them. The cast matters
            // where char is signed: the bytes of a UTF-8 letter such as 0xC3 would be negative
            // there, fail the test and vanish.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}
}  // namespace

ChapterText DumpPodloveChapters(const ChapterSource& source)
{
    ChapterText r;
    r.Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<psc:chapters version=\"1.2\" xmlns:psc=\"http://podlove.org/simple-chapters\">\n";
    for (const Chapter& c : source.Chapters)
        r.Text += "  <psc:chapter start=\"" + FullClock(c.Begin, source.Rate) + "\" title=\"" + Attribute(c.Title) + "\"/>\n";
    r.Text += "</psc:chapters>\n";
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpPodloveChapters); }
}  // namespace

const ExchangeFormat PodloveChaptersFormat{
    .Name = "Podlove Simple Chapters",
    .Extensions = {".psc"},
    .Filter = "Podlove Simple Chapters (*.psc)|*.psc|XML files (*.xml)|*.xml|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export Podlove Simple Chapters...",
    .ExportWhat = "Podlove Simple Chapters file",
    .MenuCaption = "P&odlove Simple Chapters (.psc)...",
    .ExportAction = "MenuSavePodlove",
    .Write = WriteRow,
};
