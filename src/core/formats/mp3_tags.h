#pragma once
// The part of the MP3 chapters that works through TagLib, behind plain C calls. The
// terminal program keeps it in a module of its own, loaded the first time an MP3 file
// is read or written, so that starting the program never binds TagLib and its C++
// library; the window program and the tests link it. Only C types cross: the module
// may run on another copy of the C++ library than its caller.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {

struct SmxMp3Chapter {
    uint32_t BeginMs = 0;
    uint32_t EndMs = 0;
    // A point whose end is the MP3's own end (the caller does not know the audio).
    int EndsAtAudio = 0;
    const char* Title = nullptr;  // UTF-8, not terminated
    size_t TitleBytes = 0;
    const char* Note = nullptr;
    size_t NoteBytes = 0;
};

struct SmxMp3Facts {
    int32_t SampleRate = 0;
    int64_t AudioMs = 0;
    int HasTag = 0;
};

enum SmxMp3Result { SmxMp3Ok = 0, SmxMp3NotMp3 = 1, SmxMp3SaveFailed = 2, SmxMp3Failed = 3 };

typedef void (*SmxMp3BytesSink)(void* context, const char* bytes, size_t count);
typedef void (*SmxMp3ChapterSink)(void* context, const SmxMp3Chapter* chapter);

struct SmxMp3Tags {
    uint32_t Version;  // SmxMp3TagsVersion
    // The chapters in table of contents order (by start without one), to `sink`.
    int (*ReadChapters)(const char* mp3, size_t bytes, SmxMp3Facts* facts, SmxMp3ChapterSink sink, void* context);
    // Replaces chapters and table of contents; the whole new file goes to `sink`.
    int (*WriteChapters)(const char* mp3, size_t bytes, const SmxMp3Chapter* chapters, size_t count,
                         SmxMp3BytesSink sink, void* context);
};

// The one symbol the module exports.
const SmxMp3Tags* SmxMp3TagsTable(void);
}

inline constexpr uint32_t SmxMp3TagsVersion = 1;
// The module's file name (a shared object of the platform's kind).
inline constexpr const char* Mp3TagsModuleName = "sonomarkrix-mp3-tags.so";

// The calls, linked or loaded; nullptr, with the reason, when the module cannot be loaded.
const SmxMp3Tags* Mp3Tags(std::string& reason);
