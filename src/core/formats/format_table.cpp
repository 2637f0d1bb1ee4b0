/*
 * Holds the ordered list of format rows and answers questions about it. A path is first narrowed
 * to the rows whose extension and direction fit; where several share the extension,
 * ChooseByContent settles it from the file's first bytes. The order of the rows carries through:
 * matches come back in it, the first suitable row wins, and the usage texts list extensions in it.
 */
#include "formats/format_table.h"

#include "base/paths.h"
#include "formats/audacity_labels.h"
#include "formats/cue_list_file.h"
#include "formats/cue_sheet_format.h"
#include "formats/description_chapters.h"
#include "formats/ffmetadata.h"
#include "formats/json_cues.h"
#include "formats/marker_list_csv.h"
#include "formats/mp3_chapters.h"
#include "formats/mp4chaps.h"
#include "formats/ogm_chapters.h"
#include "formats/podcast_chapters.h"
#include "formats/podlove_chapters.h"
#include "formats/region_csv.h"
#include "formats/rpp_project.h"
#include "formats/webvtt_chapters.h"

const std::vector<const ExchangeFormat*>& ExchangeFormats()
{
    // Only addresses are stored, so building the list does not depend on the row objects in the
    // other source files being initialised yet.
    static const std::vector<const ExchangeFormat*> rows{
        &CueListFileFormat,
        &CueSheetFormat,
        &AudacityLabelsFormat,
        &MarkerListCsvFormat,
        &RegionCsvFormat,
        &RppProjectFormat,
        &JsonCuesFormat,
        &Mp3ChaptersFormat,
        &FfmetadataFormat,
        &WebVttChaptersFormat,
        &PodcastChaptersFormat,
        &PodloveChaptersFormat,
        &Mp4ChapsFormat,
        &OgmChaptersFormat,
        &DescriptionChaptersFormat,
    };
    return rows;
}

namespace {
bool EndsWith(const std::string& s, const std::string& end)
{
    // The size test comes first because the subtraction would wrap round for a name shorter than
    // the extension.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::vector<const ExchangeFormat*> FormatsForPath(const std::string& path, FormatDirection direction,
                                                  const std::vector<const ExchangeFormat*>& rows)
{
    // Only the name is lowered, so a row must give its extensions in lower case to be found.
    const std::string name = AsciiLower(FileNamePart(path));
    std::vector<const ExchangeFormat*> found;
    size_t longest = 0;
    for (const ExchangeFormat* row : rows) {
        if ((int(row->Direction) & int(direction)) == 0)
            continue;
        for (const std::string& ext : row->Extensions) {
            if (!EndsWith(name, ext) || ext.size() < longest)
                continue;
            // A longer match throws out the shorter ones found so far. For "a.chapters.json", a
            // ".json" row (5 characters) is dropped once ".chapters.json" (14) matches, and later
            // ".json" rows fail the length test above. Equal lengths are kept side by side for
            // ChooseByContent.
            if (ext.size() > longest) {
                found.clear();
                longest = ext.size();
            }
            found.push_back(row);
            break;
        }
    }
    return found;
}

const ExchangeFormat* ChooseByContent(const std::vector<const ExchangeFormat*>& rows, std::string_view head)
{
    for (const ExchangeFormat* row : rows)
        if (row->Sniff && row->Sniff(head))
            return row;
    // A row whose Sniff refused the bytes is never the fallback, wherever it stands in the list.
    for (const ExchangeFormat* row : rows)
        if (!row->Sniff)
            return row;
    return nullptr;
}

std::string ExtensionList(FormatDirection direction, bool onlyThisWay)
{
    std::vector<std::string> exts;
    // Equality leaves out the rows that go both ways; the bit test lets them in.
    for (const ExchangeFormat* row : ExchangeFormats())
        if (onlyThisWay ? row->Direction == direction : (int(row->Direction) & int(direction)) != 0)
            for (const std::string& ext : row->Extensions)
                exts.push_back(ext);
    std::string text;
    for (size_t i = 0; i < exts.size(); ++i) {
        // The extensions are gathered beforehand because the last separator differs: three give
        // ".a, .b or .c", two give ".a or .b", one stands alone.
        if (i > 0)
            text += i + 1 == exts.size() ? " or " : ", ";
        text += exts[i];
    }
    return text;
}
