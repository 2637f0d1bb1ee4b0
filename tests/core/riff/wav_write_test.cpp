// Writing the cue list into a WAV file and deleting it.
#include "wav_test_util.h"

namespace {

const std::string Audio = SimpleWav();  // 44-byte header, 1000 bytes of samples

TEST(WriteWav, WritesTheExactLayout)
{
    // The three cues cover a plain label, an empty label with a note and a length, and an empty
    // type, which is stored as four spaces. Each cue gets its ltxt record before its labl, and a
    // note record only if it has a note.
    WavFixture f;
    f.Put(Audio);
    f.SetList({Cue(10, 0, "Abcd"), Cue(20, 5, "", "note", "trak"), Cue(30, 0, "Abcde", "", "")});
    f.A.CueListEdited = true;
    EXPECT_EQ(f.Write(), 3);
    EXPECT_EQ(f.T.Ui.LastStatus(), "3 Cues (3 new + 0 existing) have been written to 'song.wav'");
    EXPECT_FALSE(f.A.CueListEdited);
    EXPECT_TRUE(f.T.Ui.Boxes.empty());
    // A 4- and a 5-character label both take a "labl" size of 10; an empty one becomes "Cue 2".
    std::string tail = CueChunk({{1, 10}, {2, 20}, {3, 30}}) +
                       ListChunk("adtl", Ltxt(1, 0, "rgn ") + Labl(1, "Abcd") + Ltxt(2, 5, "trak") + Labl(2, "Cue 2") +
                                             Note(2, "note") + Ltxt(3, 0, "    ") + Labl(3, "Abcde"));
    EXPECT_EQ(f.File(), Riff(FmtChunk() + DataChunk(1000) + tail));
    // Both are 8 header bytes plus 10: 4 for the identifier, then 4 characters, the zero byte and
    // a pad byte, or 5 characters and the zero byte.
    EXPECT_EQ(Labl(1, "Abcd").size(), 18u);
    EXPECT_EQ(Labl(1, "Abcde").size(), 18u);
}

TEST(WriteWav, RoundTripAndLongTexts)
{
    WavFixture f;
    f.Put(Audio);
    std::string longText(300, 'x');
    f.SetList({Cue(1, 2, longText, longText, "beat"), Cue(3, 0, "", "", "")});
    EXPECT_EQ(f.Write(), 2);
    EXPECT_EQ(f.Read(), 2);
    // The write cuts the list's own label and note from 300 to 255 characters. The second cue
    // returns with the defaults: its empty label was stored as "Cue 2", and its blank type reads
    // as "rgn".
    EXPECT_EQ(Fields(f.List()),
              Fields({Cue(1, 2, longText.substr(0, 255), longText.substr(0, 255), "beat"), Cue(3, 0, "Cue 2", "", "rgn")}));
}

TEST(WriteWav, MergesWithTheFilesCues)
{
    WavFixture f;
    f.Put(Audio);
    const std::vector<CUEARRAY> list = {Cue(10, 0, "a"), Cue(20, 0, "b"), Cue(30, 0, "c")};
    f.SetList(list);
    EXPECT_EQ(f.Write(), 3);
    // The file's cues are merged into each write, so without the duplicate check a repeated write
    // would double them, as the 3 + 3 below shows.
    EXPECT_EQ(f.Write(), 3);  // all three equal the list's: dropped
    EXPECT_EQ(f.T.Ui.LastStatus(), "3 Cues (3 new + 0 existing) have been written to 'song.wav'");
    f.A.Config.DeleteDuplicateCues = false;
    EXPECT_EQ(f.Write(), 6);
    EXPECT_EQ(f.T.Ui.LastStatus(), "6 Cues (3 new + 3 existing) have been written to 'song.wav'");
    EXPECT_EQ(Fields(f.List()), Fields(list));  // the list in memory is unchanged
}

TEST(WriteWav, MergeKeepsWhatOtherProgramsStoredWhole)
{
    WavFixture f;
    std::string longLabel(400, 'z');
    // This label comes from the file, not from the list, so the 255-character limit for the list's
    // texts must not cut its 400 characters.
    f.Put(SimpleWav(CueChunk({{5, 7}}) + ListChunk("adtl", Labl(5, longLabel) + Ltxt(5, 9, "indx"))));
    f.SetList({Cue(1, 0, "new")});
    f.A.Config.UsePrefix = true;
    f.A.Config.Prefix = "P";
    EXPECT_EQ(f.Write(), 2);
    // Switched off before reading, so that a prefix seen below can only have been stored by the
    // write. The file's old cue has it, the list's new one doesn't.
    f.A.Config.UsePrefix = false;
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(1, 0, "new", "", "rgn"), Cue(7, 9, "<P> " + longLabel, "", "indx")}));
}

TEST(WriteWav, ConvertsTheListsRate)
{
    WavFixture f;
    f.Put(SimpleWav(CueChunk({{1, 1000}}) + ListChunk("adtl", Ltxt(1, 500) + Labl(1, "old")), 48000));
    // The list is at 44100 and the file at 48000, so 44100 becomes 48000 and the length 22050
    // becomes 24000. The file's own cue at 1000 is already in the file's rate and must stay there.
    f.SetList({Cue(44100, 22050, "x"), Cue(-0, 1, "y")}, 44100);
    EXPECT_EQ(f.Write(), 3);
    EXPECT_EQ(f.Read(), 3);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(0, 1, "y"), Cue(1000, 500, "old"), Cue(48000, 24000, "x")}));
    // A list without a rate is written unconverted.
    f.SetList({Cue(44100, 10, "z")}, 0);
    // The three cues already in the file plus "z". Unconverted, "z" stays at 44100 and so sorts
    // between 1000 and 48000.
    EXPECT_EQ(f.Write(), 4);
    EXPECT_EQ(f.Read(), 4);
    EXPECT_EQ(f.List()[3].SampleOffset, 48000);
    EXPECT_EQ(f.List()[2].Label, "z");
    EXPECT_EQ(f.List()[2].SampleOffset, 44100);
}

TEST(WriteWav, RefusesCuesThatCannotBeStored)
{
    WavFixture f;
    f.Put(Audio);
    // One bad cue refuses the whole write: the valid first cue isn't stored either. The message
    // counts cues from 1, so the second entry is "Cue 2".
    f.SetList({Cue(10, 0, "fine"), Cue(-5, 0, "early")});
    f.A.CueListEdited = true;
    EXPECT_EQ(f.Write(), -1);
    EXPECT_EQ(f.LastText(),
              "Cue 2 ('early') can't be written to WAV file '/music/song.wav': its begin or length is negative. "
              "Nothing has been written.");
    EXPECT_EQ(f.File(), Audio);
    // The edited mark must survive a refused write, or the user could later lose the list without
    // being asked.
    EXPECT_TRUE(f.A.CueListEdited);
    EXPECT_TRUE(f.T.Ui.Statuses.empty() || f.T.Ui.LastStatus().find("written") == std::string::npos);
    // A negative length is refused just like a negative begin. With an empty label the message
    // leaves out the part in brackets.
    f.SetList({Cue(0, -1, "")});
    EXPECT_EQ(f.Write(), -1);
    EXPECT_NE(f.LastText().find("Cue 1 can't be written"), std::string::npos);
}

TEST(WriteWav, FailuresLeaveTheFileAlone)
{
    WavFixture f(1000);
    std::vector<CuePoint> points;
    for (uint32_t i = 0; i < 500; ++i)
        points.push_back({i + 1, i});
    // These points have no labels while the list's cues are all labelled "n", so none count as
    // duplicates although the positions 0 to 499 occur in both.
    std::string withCues = SimpleWav(CueChunk(points));
    f.Put(withCues);
    std::vector<CUEARRAY> list;
    for (int i = 0; i < 600; ++i)
        list.push_back(Cue(i, 0, "n"));
    f.SetList(list);
    // MaxCues bounds the list in memory, not the file: 600 new and 500 existing are written.
    EXPECT_EQ(f.Write(), 1100);
    EXPECT_EQ(f.T.Ui.LastStatus(), "1100 Cues (600 new + 500 existing) have been written to 'song.wav'");
    // The Read command is still limited by it.
    EXPECT_EQ(f.Read(), 1000);
    EXPECT_EQ(f.LastText(), "Only 1000 of 1100 Cue points could be read.");

    // With true as the third argument the file can't be opened for writing, which the message
    // below reports.
    f.Fs.Put(SongPath, Audio, true);
    f.SetList({Cue(1, 0, "a")});
    EXPECT_EQ(f.Write(), -1);
    EXPECT_EQ(f.LastText(), "Can't open WAV file '/music/song.wav' for writing.");
    EXPECT_EQ(f.File(), Audio);
    // Nothing to write: no message, nothing done.
    f.A.CueCount = 0;
    // Earlier steps have already left boxes, so the test compares the count before and after
    // instead of expecting none.
    size_t boxes = f.T.Ui.Boxes.size();
    EXPECT_EQ(f.Write(), -1);
    EXPECT_EQ(f.T.Ui.Boxes.size(), boxes);
}

TEST(WriteWav, PadByteBehindOddData)
{
    WavFixture f;
    // An odd data size of 999 ends the samples at offset 1043, so one pad byte is needed for the
    // next chunk to start at the even offset 1044.
    std::string odd = SimpleWav("", 44100, 999);
    f.Put(odd);
    f.SetList({Cue(1, 0, "a")});
    EXPECT_EQ(f.Write(), 1);
    std::string file = f.File();
    // The comparison starts at offset 8 because the write changes the RIFF size in front of it. It
    // covers the other 36 header bytes and all 999 samples.
    EXPECT_TRUE(file.compare(8, 36 + 999, odd, 8, 36 + 999) == 0);
    // The length 5 is given explicitly, since a string built from the bare literal would end at
    // its leading zero byte.
    EXPECT_EQ(file.substr(44 + 999, 5), std::string("\0cue ", 5));
    EXPECT_EQ(f.Read(), 1);
    // Deleting leaves 25 bytes: the pad byte and the two empty chunks.
    EXPECT_EQ(f.Delete(), 1);
    EXPECT_EQ(f.File().size(), 44u + 999 + 25);
    EXPECT_EQ(f.File(), Riff(FmtChunk() + DataChunk(999) + CueChunk({}) + ListChunk("adtl", "")));
}

TEST(DeleteWav, RemovesTheCuesOrLeavesTheFileUntouched)
{
    WavFixture f;
    // Neither a file without a cue chunk nor one whose cue chunk has no points may be rewritten:
    // both must come back byte for byte.
    for (const std::string& none : {Audio, SimpleWav(CueChunk({}))}) {
        f.Put(none);
        EXPECT_EQ(f.Delete(), 0);
        EXPECT_EQ(f.File(), none);
        EXPECT_EQ(f.T.Ui.LastStatus(), "0 Cues have been deleted from 'song.wav'");
    }
    f.Put(SimpleWav(CueChunk({{1, 5}, {2, 6}}) + ListChunk("adtl", Labl(1, "x"))));
    f.SetList({Cue(1, 0, "list stays")});
    // Answers No by hand and calls the command directly, because the fixture's Delete() queues a
    // Yes.
    f.T.Ui.Answers.push_back(MbResult::No);
    EXPECT_EQ(DeleteCueListFromWav(f.A, f.Fs, SongPath), -1);
    EXPECT_EQ(f.T.Ui.LastBox().Text, "Are you sure you want to delete the Cue List from the selected WAV file?");
    EXPECT_EQ(f.T.Ui.LastBox().Buttons, MbButtons::YesNo);
    EXPECT_EQ(f.Delete(), 2);
    EXPECT_EQ(f.T.Ui.LastStatus(), "2 Cues have been deleted from 'song.wav'");
    // The 24 bytes are a cue chunk with a count of zero (8 + 4) and an adtl list holding nothing
    // but its type (8 + 4).
    EXPECT_EQ(f.File().size(), 44u + 1000 + 24);
    // Deleting works on the file alone, so the list in memory keeps its cue.
    EXPECT_EQ(f.A.CueCount, 1);
    EXPECT_EQ(f.Read(), 0);
}

TEST(WriteWav, KeepsOtherChunksBehindTheData)
{
    const std::string info = ListChunk("INFO", Chunk("INAM", "Song") + Chunk("IART", "Odd"));
    const std::string id3 = Chunk("id3 ", "ID3\x03tag");  // odd: written with its pad byte
    // Writing and deleting both rebuild what follows the audio, so each must keep the foreign
    // chunks.
    for (bool del : {false, true}) {
        WavFixture f;
        f.Put(SimpleWav(info + CueChunk({{1, 4}}) + ListChunk("adtl", Labl(1, "x")) + id3 + std::string(16, '\0')));
        f.SetList({Cue(2, 0, "y")});
        if (del)
            EXPECT_EQ(f.Delete(), 1);
        else
            EXPECT_EQ(f.Write(), 2);
        std::string file = f.File();
        // INFO stood in front of the old cues and id3 behind them. Afterwards they are adjacent,
        // in their old order, at the very end, so the 16 zero bytes that followed them are gone.
        EXPECT_EQ(file.substr(file.size() - info.size() - id3.size()), info + id3) << del;
        EXPECT_EQ(f.Read(), del ? 0 : 2);
    }
}

TEST(WriteWav, CueChunksInFrontOfTheDataBecomeJunk)
{
    WavFixture f;
    const std::string front = CueChunk({{1, 500}}) + ListChunk("adtl", Labl(1, "front"));
    const std::string head = FmtChunk() + front;
    f.Put(Riff(head + DataChunk(1000)));
    f.SetList({Cue(100, 0, "mine")});
    EXPECT_EQ(f.Write(), 2);
    std::string file = f.File();
    // Only the two 4-byte identifiers change. Sizes and contents stay, so the audio behind them
    // doesn't move. The second replacement finds the LIST chunk by counting its size back from the
    // end of front.
    std::string junked = front;
    junked.replace(0, 4, "JUNK");
    junked.replace(front.size() - ListChunk("adtl", Labl(1, "front")).size(), 4, "JUNK");
    // Skips the 12-byte RIFF header, then compares the format chunk, the junked chunks and the
    // data chunk: 8 header bytes and 1000 samples.
    EXPECT_TRUE(file.substr(12, head.size() + 1008) == FmtChunk() + junked + DataChunk(1000));
    // Two, not three: the front cue was copied behind the audio, and its JUNK original is no
    // longer read.
    EXPECT_EQ(f.Read(), 2);
    // The front cue had no ltxt record, yet it returns as "rgn" because the write stored one with
    // a blank type.
    EXPECT_EQ(Fields(f.List()), Fields({Cue(100, 0, "mine", "", "rgn"), Cue(500, 0, "front", "", "rgn")}));
}

TEST(WriteWav, KeepsWhatFollowsTheRiffChunkBehindIt)
{
    // A tag appended by a tagger: neither audio nor chunks, kept byte for byte at the end.
    WavFixture f;
    const std::string tag = "TAG" + std::string(125, '\x55');
    f.Put(SimpleWav(CueChunk({{1, 7}}) + ListChunk("adtl", Labl(1, "old"))) + tag);
    f.SetList({Cue(1, 0, "a")});
    EXPECT_EQ(f.Write(), 2);
    std::string file = f.File();
    // The RIFF size is taken from the written file itself, which leaves it out of this comparison.
    // It is checked on its own below.
    EXPECT_EQ(file.substr(0, 1044), Audio.substr(0, 1044).replace(4, 4, file.substr(4, 4)));
    EXPECT_EQ(file.substr(file.size() - tag.size()), tag);
    uint32_t riff = LoadU32(reinterpret_cast<const unsigned char*>(file.data()) + 4);
    // The RIFF chunk must end where the 128-byte tag begins: its size, its 8 header bytes and the
    // tag add up to the file.
    EXPECT_EQ(int64_t(riff) + 8 + int64_t(tag.size()), int64_t(file.size()));
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(1, 0, "a"), Cue(7, 0, "old")}));
}

}  // namespace

namespace {

TEST(WriteWav, RiffSizeIsWrittenWhereTheRiffChunkIs)
{
    // Bytes in front of the RIFF chunk are stepped over by the walk; the writer must
    // update the RIFF chunk's own size field, not the bytes at offset 4.
    WavFixture f;
    // A complete 12-byte chunk of its own: identifier, size 4 and four bytes. It puts the RIFF
    // identifier at offset 12 and its size field at 16.
    const std::string lead = "abcd" + U32(4) + "xxxx";
    f.Put(lead + Audio);
    f.SetList({Cue(1, 0, "a")});
    EXPECT_EQ(f.Write(), 1);
    std::string file = f.File();
    EXPECT_EQ(file.substr(0, 12), lead);
    // The size counts neither the 12 bytes in front nor the RIFF chunk's own 8-byte header.
    EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(file.data()) + 16), file.size() - 12 - 8);
    EXPECT_EQ(f.Read(), 1);
}

}  // namespace
