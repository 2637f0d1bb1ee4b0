// The JSON cue list: the written form, the byte-exact round trip, the faults it refuses.
#include <gtest/gtest.h>

#include "formats/json_cues.h"

namespace {
// The defaults equal what the parser fills in for missing members, so Cue(80, 0, "x") is the
// expected result for an object with only "begin" and "label".
CUEARRAY Cue(int32_t begin, int32_t length, const std::string& label, const std::string& note = "",
             const std::string& type = "rgn")
{
    return CUEARRAY{begin, length, 0, label, note, type};
}

TEST(JsonCues, WritesOneCueALineWithTheEncodingStated)
{
    // A lone E9 byte is not valid UTF-8, so the second cue is marked windows-1252 and the byte is
    // written as the two bytes C3 A9. The encoding is stated per cue; the first one stays utf-8.
    const std::vector<CUEARRAY> cues = {Cue(0, 0, "Intro", "", "trak"), Cue(44100, 100, "Caf\xE9", "a\tb\"\\", "indx")};
    EXPECT_EQ(DumpJsonCues(cues, 2, {44100, "Album", "Band"}),
              "{\n  \"format\": \"sonomarkrix-cues\",\n  \"version\": 1,\n"
              "  \"album\": {\"encoding\": \"utf-8\", \"title\": \"Album\", \"performer\": \"Band\"},\n"
              "  \"sampleRate\": 44100,\n  \"cues\": [\n"
              "    {\"begin\": 0, \"length\": 0, \"type\": \"trak\", \"encoding\": \"utf-8\", \"label\": \"Intro\", \"note\": \"\"},\n"
              "    {\"begin\": 44100, \"length\": 100, \"type\": \"indx\", \"encoding\": \"windows-1252\", "
              "\"label\": \"Caf\xC3\xA9\", \"note\": \"a\\u0009b\\\"\\\\\"}\n  ]\n}\n");
    // An empty list closes on the same line instead of opening an indented block.
    EXPECT_TRUE(DumpJsonCues({}, 0, {48000, "", ""}).ends_with("\"sampleRate\": 48000,\n  \"cues\": []\n}\n"));
}

TEST(JsonCues, RoundTripsEveryByte)
{
    // Bytes 1 to 255. Zero is left to the third cue, whose string needs an explicit length of 10
    // because a literal would end at the zero.
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    // The second cue's note holds the five bytes that Windows-1252 leaves unassigned; they must
    // survive too. The last cue ends at 5 + 2147483642 = 2147483647, the largest position a 32-bit
    // value holds, and is still accepted.
    const std::vector<CUEARRAY> cues = {
        Cue(0, 0, "plain"), Cue(1, 2, everyByte, "\x81\x8D\x8F\x90\x9D", "\xFF\xFE"),
        Cue(2147483647, 0, "\xE2\x82\xAC \xF0\x9F\x8E\xB5", std::string("nul\0inside", 10), "beat"),
        Cue(5, 2147483642, "", "", "")};
    // Neither text is valid UTF-8, so the album needs its own encoding entry, just as the cues do.
    const JsonCueList list{96000, "\xC4lbum", "Perf\xF6rmer"};
    JsonCuesContent back = ParseJsonCues(DumpJsonCues(cues, 4, list), 1000);
    ASSERT_FALSE(back.Import.Failed()) << back.Import.Error;
    EXPECT_EQ(back.Import.Cues, cues);
    EXPECT_EQ(back.List.Rate, 96000);
    EXPECT_EQ(back.List.AlbumTitle, list.AlbumTitle);
    EXPECT_EQ(back.List.AlbumPerformer, list.AlbumPerformer);
}

TEST(JsonCues, ReadsWhatAScriptWrites)
{
    // Format, version and album may be missing, a leading UTF-8 mark is skipped and the unknown
    // member "extra" is ignored. The cues keep the order of the file: 80 stays before 8.
    JsonCuesContent r = ParseJsonCues("\xEF\xBB\xBF{\"sampleRate\": 8000, \"cues\": [{\"begin\": 80, \"label\": \"x\"},"
                                      " {\"begin\": 8, \"length\": 4, \"extra\": true}]}",
                                      1000);
    ASSERT_FALSE(r.Import.Failed()) << r.Import.Error;
    EXPECT_EQ(r.Import.Cues, (std::vector<CUEARRAY>{Cue(80, 0, "x"), Cue(8, 4, "")}));
    // With room for one cue the second sets CapacityReached.
    EXPECT_TRUE(ParseJsonCues("{\"sampleRate\": 8000, \"cues\": [{\"begin\": 1}, {\"begin\": 2}]}", 1).Import.CapacityReached);
}

TEST(JsonCues, RefusesFaultsAndImportsNothing)
{
    const struct {
        const char* Text;
        int Line;
        const char* Words;
    } cases[] = {
        {"{\n\"sampleRate\": 44100,\n\"cues\": [\n{\"begin\": 1},,\n]}", 4, "valid JSON"},
        {"{\"sampleRate\": 0, \"cues\": []}", 0, "sampleRate"},
        {"{\"sampleRate\": 44100}", 0, "\"cues\""},
        {"{\"format\": \"other\", \"sampleRate\": 44100, \"cues\": []}", 0, "no cue list"},
        {"{\"version\": 2, \"sampleRate\": 44100, \"cues\": []}", 0, "version 2"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 1}, {\"begin\": -1}]}", 0, "cue 2"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 1.5}]}", 0, "whole number"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"length\": 1}]}", 0, "no \"begin\""},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 2147483647, \"length\": 1}]}", 0, "past the last"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 1, \"label\": 5}]}", 0, "not a string"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 1, \"encoding\": \"windows-1252\", \"label\": \"\xE2\x82\xAC\xE2\x98\x83\"}]}",
         0, "Windows-1252"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 1, \"encoding\": \"latin-9\"}]}", 0, "latin-9"},
        {"[1]", 0, "no JSON object"},
        {"{\"sampleRate\": 44100, \"cues\": [{\"begin\": 1, \"label\": \"\xFF\"}]}", 1, "valid JSON"},
    };
    for (const auto& c : cases) {
        JsonCuesContent r = ParseJsonCues(c.Text, 1000);
        EXPECT_TRUE(r.Import.Failed()) << c.Text;
        EXPECT_EQ(r.Import.ErrorLine, c.Line) << c.Text;
        EXPECT_NE(r.Import.Error.find(c.Words), std::string::npos) << c.Text << " -> " << r.Import.Error;
        // Holds even where earlier cues were fine: in the "cue 2" case the first cue is valid and
        // is still not returned.
        EXPECT_TRUE(r.Import.Cues.empty());
    }
}
}  // namespace
