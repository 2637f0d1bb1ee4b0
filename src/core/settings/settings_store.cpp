/*
 * Moves the program's settings between a Settings object and an INI file. One set of Visit
 * templates names every key once; a Reader or Writer passed to them decides whether values flow
 * from the file or into it. Loading starts from given defaults, reads over them and then corrects
 * values out of range. Saving reads the file again, sets the known keys in that document and
 * writes it only if its text changed, so foreign lines survive. Display formats go through the
 * same visitors, each preset in a numbered section of its own.
 */
#include "settings/settings_store.h"

#include <algorithm>

#include <filesystem>

#include "settings/ini_file.h"

const char* const DefaultFormatPoints = "%cue) %type: %begin %note%sep%label";
const char* const DefaultFormatRanges = "%cue) %type: %begin - %end %note%sep%label (%length)";
const char* const DefaultFormatTime = "%m:%s";
const char* const DefaultFormatSeparator = " - ";
const char* const DefaultFormatHeader = "File: %file%nl";
const char* const DefaultFormatSummary =
    "%nlCue ranges:%tab%ranges%tab|  CD title:%tab%title%nlCue points:%tab%points%tab|  "
    "Performer:%tab%perf%nlCues total:%tab%cues%tab|  Total time:%tab%time";

DISPLAYFORMAT::DISPLAYFORMAT()
    : FormatPoints(DefaultFormatPoints), FormatRanges(DefaultFormatRanges), FormatTime(DefaultFormatTime),
      FormatSeparator(DefaultFormatSeparator), FormatHeader(DefaultFormatHeader),
      FormatSummary(DefaultFormatSummary)
{
}

static const char* const MainSection = "SETTINGS";
// What a template key holds (or is read as when missing) to stand for the built-in text.
static const char* const TemplateInit = "INIT";
// Presets live in sections DISPLAYFORMAT0 .. DISPLAYFORMAT99.
static const int PresetSections = 100;

static std::string PresetSection(int i) { return "DISPLAYFORMAT" + std::to_string(i); }

// The keys in file order, walked by the reader and the writer alike so that both
// always agree on names, quoting and order.
template <class V> static void VisitDisplayFormat(V& v, DISPLAYFORMAT& f)
{
    // FormatName is not among these keys. Reader and Writer handle it in Presets, where it decides
    // whether a section counts as a preset.
    v.Template("FormatPoints", f.FormatPoints, DefaultFormatPoints);
    v.Template("FormatRanges", f.FormatRanges, DefaultFormatRanges);
    v.Template("FormatTime", f.FormatTime, DefaultFormatTime);
    v.Template("FormatSeparator", f.FormatSeparator, DefaultFormatSeparator);
    v.Template("FormatHeader", f.FormatHeader, DefaultFormatHeader);
    v.Template("FormatSummary", f.FormatSummary, DefaultFormatSummary);
    v.Bool("FormatHeaderEnabled", f.FormatHeaderEnabled);
    v.Bool("FormatSummaryEnabled", f.FormatSummaryEnabled);
    v.Int("FormatTimeLeadingDigitsHrs", f.FormatTimeLeadingDigitsHrs);
    v.Int("FormatTimeFractionalDigitsHrs", f.FormatTimeFractionalDigitsHrs);
    v.Int("FormatTimeLeadingDigitsMin", f.FormatTimeLeadingDigitsMin);
    v.Int("FormatTimeFractionalDigitsMin", f.FormatTimeFractionalDigitsMin);
    v.Int("FormatTimeLeadingDigitsSec", f.FormatTimeLeadingDigitsSec);
    v.Int("FormatTimeFractionalDigitsSec", f.FormatTimeFractionalDigitsSec);
    v.Int("FormatTimeLeadingDigitsFrm", f.FormatTimeLeadingDigitsFrm);
    v.Int("FormatTimeFractionalDigitsFrm", f.FormatTimeFractionalDigitsFrm);
    v.Int("FormatTimeLeadingDigitsSmp", f.FormatTimeLeadingDigitsSmp);
    v.Int("FormatTimeFractionalDigitsSmp", f.FormatTimeFractionalDigitsSmp);
}

// The keys of the cue sheet export, the burning program, fonts, colours and external
// applications, in their order in the file (the rest of VisitSettings).
template <class V> static void VisitExportAndAppearance(V& v, Settings& s)
{
    v.Bool("CueSheetAbsolutePath", s.CueSheetAbsolutePath);
    v.Bool("CueSheetIncludeCDText", s.CueSheetIncludeCDText);
    v.Bool("CueSheetUseCueNotesAsTrackPerformer", s.CueSheetUseCueNotesAsTrackPerformer);
    v.Bool("CueSheetIfCueNoteEmptyUseAlbumPerformer", s.CueSheetIfCueNoteEmptyUseAlbumPerformer);
    v.Bool("CueSheetInsertGaps", s.CueSheetInsertGaps);
    v.Bool("CueSheetGapIsPreGap", s.CueSheetGapIsPreGap);
    v.Str("CueSheetGapTime", s.CueSheetGapTime, false);
    v.Bool("CueSheetGapOnlyExceptForFirstLastTrack", s.CueSheetGapOnlyExceptForFirstLastTrack);
    v.Bool("CueSheetGapOnly", s.CueSheetGapOnly);
    v.Bool("CueSheetGapFirst", s.CueSheetGapFirst);
    v.Bool("CueSheetAddOffset", s.CueSheetAddOffset);
    v.Str("CueSheetOffsetTime", s.CueSheetOffsetTime, false);
    v.Str("CueSheetIndex0Time", s.CueSheetIndex0Time, false);
    v.Bool("CueSheetIndex0", s.CueSheetIndex0);
    v.Bool("CueSheetReplayGain", s.CueSheetReplayGain);
    v.Int("CdBlankMinutes", s.CdBlankMinutes);
    v.Bool("ShowLoudnessColumns", s.ShowLoudnessColumns);

    v.Str("BurnApplPath", s.BurnApplPath, true);
    v.Str("BurnApplArguments", s.BurnApplArguments, true);

    v.Str("FontName", s.FontName, false);
    v.Bool("FontStyleBold", s.FontStyleBold);
    v.Bool("FontStyleItalic", s.FontStyleItalic);
    v.Bool("FontStyleUnderline", s.FontStyleUnderline);
    v.Bool("FontStyleStrikeOut", s.FontStyleStrikeOut);
    v.Int("FontSize", s.FontSize);
    v.Int("FontColor", s.FontColor);
    v.Int("FontCharset", s.FontCharset);
    v.Int("BackgroundColor", s.BackgroundColor);
    v.Int("WaveformHeight", s.WaveformHeight);
    v.Str("DropCueLabels", s.DropCueLabels, true);
    v.Int("SnapCues", s.SnapCues);
    // RecentFile1 .. RecentFile10; an empty one ends the list.
    s.RecentFiles.resize(Settings::MaxRecentFiles);
    // The list is filled up to its full length first: the reader needs a slot for each key, and
    // the writer sets all of them, so a list that became shorter leaves no old paths in the file.
    // Afterwards it is cut at the first empty entry: A, empty, C becomes just A.
    for (size_t i = 0; i < Settings::MaxRecentFiles; ++i)
        v.Str("RecentFile" + std::to_string(i + 1), s.RecentFiles[i], true);
    s.RecentFiles.erase(std::find(s.RecentFiles.begin(), s.RecentFiles.end(), std::string()), s.RecentFiles.end());
    v.Int("CueColorBasic", s.CueColorBasic);
    v.Int("CueColorBeat", s.CueColorBeat);
    v.Int("CueColorTrack", s.CueColorTrack);
    v.Int("CueColorIndex", s.CueColorIndex);
    v.Str("CuePlayerFontName", s.CuePlayerFontName, false);
    v.Bool("CuePlayerFontStyleBold", s.CuePlayerFontStyleBold);
    v.Bool("CuePlayerFontStyleItalic", s.CuePlayerFontStyleItalic);
    v.Bool("CuePlayerFontStyleUnderline", s.CuePlayerFontStyleUnderline);
    v.Bool("CuePlayerFontStyleStrikeOut", s.CuePlayerFontStyleStrikeOut);
    v.Int("CuePlayerFontSize", s.CuePlayerFontSize);
    v.Int("CuePlayerFontColor", s.CuePlayerFontColor);
    v.Int("CuePlayerFontCharset", s.CuePlayerFontCharset);
    v.Int("CuePlayerBackgroundColor", s.CuePlayerBackgroundColor);

    // Numbered 1..9 then 0, as on the keyboard.
    static const int order[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // The digit in the key is also the array index, so key 0 belongs to element 0; only its place
    // in the file is last. Keys already in a file stay where they are, whatever the order here.
    for (int n : order)
        v.Str("ExternalApplicationPath" + std::to_string(n), s.ExternalApplicationPath[n], false);
    for (int n : order)
        v.Str("ExternalApplicationArgs" + std::to_string(n), s.ExternalApplicationArgs[n], true);
    for (int n : order)
        v.Str("ExternalApplicationName" + std::to_string(n), s.ExternalApplicationName[n], false);
    v.Int("ExternalApplicationDefault", s.ExternalApplicationDefault);
}

// V provides Int, Bool, Str, Template, WindowKeys and Presets. Members are passed by reference
// because the reader assigns them. A new setting needs just one line here, and the key text must
// stay as it is, or values in existing files are no longer found.
template <class V> static void VisitSettings(V& v, Settings& s)
{
    v.Int("MaxCues", s.MaxCues);
    v.Int("WaveBuffers", s.WaveBuffers);
    v.Int("WaveBufferSize", s.WaveBufferSize);
    v.Int("WaveMapper", s.WaveMapper);
    v.Str("WaveMapperName", s.WaveMapperName, true);

    // Quoted, so that blanks at either end of the prefix survive the trimming of a read.
    v.Str("Prefix", s.Prefix, true);
    v.Bool("UsePrefix", s.UsePrefix);
    v.Bool("DeleteDuplicateCues", s.DeleteDuplicateCues);

    v.Bool("RestWinPos", s.RestWinPos);
    v.Bool("SaveOnExit", s.SaveOnExit);
    // RestWinPos has to be visited before this, since the reader decides by the value just read
    // from the file.
    if (v.WindowKeys(s)) {
        v.Int("WindowPosLeft", s.WindowPosLeft);
        v.Int("WindowPosTop", s.WindowPosTop);
        v.Int("WindowWidth", s.WindowWidth);
        v.Int("WindowHeight", s.WindowHeight);
        v.Int("WindowState", s.WindowState);
    }
    v.Int("TabIndexCueList", s.TabIndexCueList);
    // The number of keys follows the size of the array, from ColWidth0 on.
    for (size_t i = 0; i < s.ColWidth.size(); ++i)
        v.Int("ColWidth" + std::to_string(i), s.ColWidth[i]);
    v.Bool("ShowWaveform", s.ShowWaveform);

    v.Bool("CuePlayerAutoContinue", s.CuePlayerAutoContinue);
    v.Int("CuePlayerPlayCuePoints", s.CuePlayerPlayCuePoints);
    v.Bool("CuePlayerPrePostAudition", s.CuePlayerPrePostAudition);
    v.Str("CuePlayerPreAuditionTime", s.CuePlayerPreAuditionTime, false);
    v.Str("CuePlayerPostAuditionTime", s.CuePlayerPostAuditionTime, false);
    v.Str("CuePlayerRollBackTime", s.CuePlayerRollBackTime, false);
    v.Bool("CuePlayerDisplayTotalTime", s.CuePlayerDisplayTotalTime);
    v.Bool("CuePlayerDisplayRemainingTime", s.CuePlayerDisplayRemainingTime);
    v.Bool("CuePlayerRollBackOnReleasePause", s.CuePlayerRollBackOnReleasePause);

    v.Int("CueTimesIncrement", s.CueTimesIncrement);
    v.Str("CueTimesUnit", s.CueTimesUnit, false);
    v.Str("TimecodeRate", s.TimecodeRate, false);

    v.Str("FindTracksThreshold", s.FindTracks.Threshold, false);
    v.Str("FindTracksShortestSilence", s.FindTracks.ShortestSilence, false);
    v.Str("FindTracksShortestTrack", s.FindTracks.ShortestTrack, false);
    v.Str("FindTracksLeadIn", s.FindTracks.LeadIn, false);
    v.Str("FindTracksKeepAfter", s.FindTracks.KeepAfter, false);
    v.Bool("FindTracksFirstAtStart", s.FindTracks.FirstAtStart);
    v.Bool("FindTracksRanges", s.FindTracks.Ranges);
    v.Str("FindTracksCueLabels", s.FindTracks.CueLabels, true);
    v.Str("FindTracksCueType", s.FindTracks.CueType, false);

    v.Str("SplitTemplate", s.Split.Template, true);
    v.Int("SplitGaps", s.Split.Gaps);
    v.Bool("SplitSnapToZero", s.Split.SnapToZero);
    v.Bool("SplitCdFrames", s.Split.CdFrames);
    v.Int("SplitFlacLevel", s.Split.FlacLevel);
    v.Bool("JoinCueSheet", s.Split.JoinCueSheet);

    // The current format shares the main section with the other settings, while the presets go to
    // sections of their own.
    VisitDisplayFormat(v, s.Format);
    v.Presets(s.Presets);
    VisitExportAndAppearance(v, s);
}

namespace {

// Fills settings from the document. Int, Bool and Str pass the member's present value as the
// default, so a missing key, or a number that does not parse, leaves it unchanged.
struct Reader {
    const IniFile& Ini;
    std::string Section = MainSection;

    void Int(std::string_view key, int32_t& m) { m = Ini.GetInt(Section, key, m); }
    void Bool(std::string_view key, bool& m) { m = Ini.GetBool(Section, key, m); }
    // The quoting flag is not needed here, as GetString removes a pair of quotes whether or not
    // the writer would have put one there.
    void Str(std::string_view key, std::string& m, bool) { m = Ini.GetString(Section, key, m); }
    void Template(std::string_view key, std::string& m, const char* builtIn)
    {
        // Unlike the other kinds, a missing template does not keep the member's present value but
        // takes the built-in text. A key that is present but empty stays empty: FormatTime=""
        // gives no text, while no FormatTime at all gives "%m:%s".
        m = Ini.GetString(Section, key, TemplateInit);
        if (m == TemplateInit)
            m = builtIn;
    }
    // The window is placed from the file only when the user asked for it.
    bool WindowKeys(const Settings& s) const { return s.RestWinPos; }
    void Presets(std::vector<DISPLAYFORMAT>& presets)
    {
        // Presets come from the file alone; those in the defaults are dropped even when the file
        // has none.
        presets.clear();
        for (int i = 0; i < PresetSections; ++i) {
            Reader r{Ini, PresetSection(i)};
            std::string name = Ini.GetString(r.Section, "FormatName", {});
            // A gap in the numbering is allowed. Sections 0 and 2 become presets 0 and 1, and the
            // next save writes them as 0 and 1 and erases section 2.
            if (name.empty())
                continue;
            // Starts with the built-in texts, so keys the section lacks have a value.
            DISPLAYFORMAT f;
            f.FormatName = std::move(name);
            VisitDisplayFormat(r, f);
            presets.push_back(std::move(f));
        }
    }
};

// Sets every visited member in the document. It takes them by non-const reference only to fit the
// same visitors as Reader, and the Visit functions may change the object, so callers hand in a
// copy.
struct Writer {
    IniFile& Ini;
    std::string Section = MainSection;

    void Int(std::string_view key, int32_t& m) { Ini.SetInt(Section, key, m); }
    void Bool(std::string_view key, bool& m) { Ini.SetBool(Section, key, m); }
    void Str(std::string_view key, std::string& m, bool quoted)
    {
        if (quoted)
            Ini.SetQuotedString(Section, key, m);
        else
            Ini.SetString(Section, key, m);
    }
    // The text is written out even when it equals the built-in one, so an INIT in the file is
    // replaced by the full text at the next save.
    void Template(std::string_view key, std::string& m, const char*) { Ini.SetQuotedString(Section, key, m); }
    // Always written, so turning the option on later finds the last position.
    bool WindowKeys(const Settings&) const { return true; }
    void Presets(std::vector<DISPLAYFORMAT>& presets)
    {
        // The size is limited before the cast to int, and presets beyond the last numbered section
        // are not written.
        const int count = static_cast<int>(std::min<size_t>(presets.size(), PresetSections));
        for (int i = 0; i < count; ++i) {
            Writer w{Ini, PresetSection(i)};
            w.Str("FormatName", presets[i].FormatName, true);
            VisitDisplayFormat(w, presets[i]);
        }
        // Sections of deleted presets must not come back at the next start.
        static const char* const invalid = "$$$INVALID$$$";
        // The marker tells a missing FormatName from an empty one. A section whose name is empty
        // is erased as well, while one without the key, or one that does not exist, is left alone.
        for (int i = count; i < PresetSections; ++i)
            if (Ini.GetString(PresetSection(i), "FormatName", invalid) != invalid)
                Ini.EraseSection(PresetSection(i));
    }
};

}  // namespace

// Zero and negative values become 1000; a positive value stays as it is, with no upper limit.
int32_t CorrectedMaxCues(int32_t value) { return value <= 0 ? 1000 : value; }
int32_t CorrectedWaveBuffers(int32_t value) { return value < 2 ? 2 : value; }
// A size that is too small gives the default, not the nearest valid size: 512 becomes 65536, while
// 1024 stays 1024.
int32_t CorrectedWaveBufferSize(int32_t value) { return value < 1024 ? 65536 : value; }

Settings SettingsFromIni(const IniFile& ini, const Settings& defaults)
{
    Settings s = defaults;
    Reader r{ini};
    VisitSettings(r, s);

    // Values the windows cannot show leave the selection they start with.
    if (s.CuePlayerPlayCuePoints < 1 || s.CuePlayerPlayCuePoints > 3)
        s.CuePlayerPlayCuePoints = 1;
    // Only these four steps are accepted; 50, for instance, becomes 10 and not the nearest one.
    if (s.CueTimesIncrement != 1 && s.CueTimesIncrement != 10 && s.CueTimesIncrement != 100 &&
        s.CueTimesIncrement != 1000)
        s.CueTimesIncrement = 10;
    // The comparison is exact, so "frames" in lower case also turns into "Milliseconds".
    if (s.CueTimesUnit != "Samples" && s.CueTimesUnit != "Milliseconds" && s.CueTimesUnit != "Frames")
        s.CueTimesUnit = "Milliseconds";
    // A capacity of no cues or no usable buffers would leave the program unable to work.
    s.MaxCues = CorrectedMaxCues(s.MaxCues);
    s.WaveBuffers = CorrectedWaveBuffers(s.WaveBuffers);
    s.WaveBufferSize = CorrectedWaveBufferSize(s.WaveBufferSize);
    return s;
}

void SettingsToIni(IniFile& ini, const Settings& settings)
{
    // The visitors need an object they may change: the list of recent files is resized and cut on
    // the way, which must not reach the caller's settings.
    Settings s = settings;
    Writer w{ini};
    VisitSettings(w, s);
}

// Writes one format into the given section, without its FormatName. DisplayFormatFromIni reads it
// back in the same way and leaves the name as the constructor set it.
void DisplayFormatToIni(IniFile& ini, const std::string& section, const DISPLAYFORMAT& format)
{
    DISPLAYFORMAT f = format;
    Writer w{ini, section};
    VisitDisplayFormat(w, f);
}

DISPLAYFORMAT DisplayFormatFromIni(const IniFile& ini, const std::string& section)
{
    DISPLAYFORMAT f;
    Reader r{ini, section};
    VisitDisplayFormat(r, f);
    return f;
}

Settings LoadSettings(const std::string& path) { return LoadSettings(path, Settings{}); }

Settings LoadSettings(const std::string& path, const Settings& defaults)
{
    bool unreadable = false;
    return LoadSettings(path, defaults, unreadable);
}

Settings LoadSettings(const std::string& path, const Settings& defaults, bool& unreadable)
{
    SettingsFileAsRead asRead;
    return LoadSettings(path, defaults, unreadable, asRead);
}

Settings LoadSettings(const std::string& path, const Settings& defaults, bool& unreadable, SettingsFileAsRead& asRead)
{
    auto ini = std::make_shared<IniFile>();
    std::error_code ec;
    const bool loaded = ini->Load(path);
    // Tells a first start from a file that is there but could not be read. With no file both flags
    // are false; with an unreadable one `unreadable` is true, and the caller can avoid saving over
    // it. The error_code overload keeps exists from throwing.
    unreadable = !loaded && std::filesystem::exists(path, ec);
    // After a failed load the document is empty, so this still gives usable settings. It must come
    // before the move below, which empties `ini`.
    Settings s = SettingsFromIni(*ini, defaults);
    asRead = loaded ? std::move(ini) : nullptr;
    return s;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string& errorText)
{
    SettingsFileAsRead none;
    return SaveSettings(path, settings, errorText, none);
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string& errorText,
                  SettingsFileAsRead& asRead)
{
    // Lines and keys the program does not know (newer versions, hand edits) are kept.
    IniFile ini;
    // The file is read anew, so changes made to it since the start are kept. The document from the
    // earlier load only spares the parsing when the text is still the same.
    const bool loaded = ini.Load(path, asRead.get());
    // Compared as serialized text, not as the bytes of the file, so mixed line endings alone do
    // not count as a change.
    const std::string before = loaded ? ini.Serialize() : std::string();
    SettingsToIni(ini, settings);
    // Nothing changed: the file stays as it is (and costs no write).
    if (loaded && ini.Serialize() == before) {
        errorText.clear();
        return true;
    }
    // The write is about to replace the text this document was parsed from, so it is let go. When
    // nothing changed it is kept for the next save.
    asRead.reset();

    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no folder. An error here is not reported by itself;
    // if the folder is missing, Save fails and gives the reason.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::string reason;
    if (ini.Save(path, reason)) {
        errorText.clear();
        return true;
    }
    errorText = "The settings could not be saved to \"" + path + "\": " + reason;
    return false;
}

int32_t Settings::CueTypeColor(const std::string& typeCode) const
{
    if (typeCode == "beat")
        return CueColorBeat;
    if (typeCode == "trak")
        return CueColorTrack;
    if (typeCode == "indx")
        return CueColorIndex;
    // An empty type counts as a basic cue, like "rgn". Codes are compared exactly, and an unknown
    // one gets NoCueColor.
    return typeCode == "rgn" || typeCode.empty() ? CueColorBasic : NoCueColor;
}

void Settings::NoteRecentFile(const std::string& path)
{
    // An empty path would end the list for VisitExportAndAppearance and cut off all older entries
    // at the next save.
    if (path.empty())
        return;
    // Removing the path first moves a known file to the front instead of listing it twice: noting
    // B in A, B, C gives B, A, C. Paths are compared as text, so another spelling of the same file
    // is a separate entry.
    RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), path), RecentFiles.end());
    RecentFiles.insert(RecentFiles.begin(), path);
    if (RecentFiles.size() > MaxRecentFiles)
        RecentFiles.resize(MaxRecentFiles);
}
