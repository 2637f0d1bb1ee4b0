/*
 * Dialog fakes use up one queued answer from the front, so a test must queue answers in the order
 * the dialogs will open. An empty queue does not block: it counts as a refusal. Posted work waits
 * in the fake loop until someone processes it, and the app fixture joins these fakes to an App
 * with a folder of its own.
 */
#include "fakes.h"

#include "riff/riff_file.h"

#include <csignal>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

MbResult FakeUi::MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                            MbButtons buttons)
{
    Boxes.push_back({text, caption, icon, buttons});
    if (!Answers.empty()) {
        MbResult r = Answers.front();
        Answers.pop_front();
        return r;
    }
    return NegativeAnswer(buttons);
}

std::optional<std::string> FakeUi::OpenFileDialog(const FileDialogRequest& req)
{
    OpenRequests.push_back(req);
    if (OpenAnswers.empty())
        return std::nullopt;
    auto r = OpenAnswers.front();
    OpenAnswers.pop_front();
    return r;
}

std::optional<std::string> FakeUi::SaveFileDialog(const FileDialogRequest& req)
{
    SaveRequests.push_back(req);
    if (SaveAnswers.empty())
        return std::nullopt;
    auto r = SaveAnswers.front();
    SaveAnswers.pop_front();
    return r;
}

// An empty queue and a queued nullopt both read as cancelled and leave data untouched, but only
// the nullopt uses up an entry.
template <class T> static bool Answer(std::deque<std::optional<T>>& answers, T& data)
{
    if (answers.empty())
        return false;
    auto r = answers.front();
    answers.pop_front();
    if (!r)
        return false;
    data = *r;
    return true;
}

bool FakeUi::PrefixDialog(PrefixDialogData& data) { return Answer(PrefixAnswers, data); }
bool FakeUi::CueSheetDialog(CueSheetDialogData& data)
{
    // Copied before Answer can overwrite data, so the list holds what the dialog was opened with,
    // not what came back.
    CueSheetShown.push_back(data);
    return Answer(CueSheetAnswers, data);
}
bool FakeUi::BurnDialog(BurnDialogData& data) { return Answer(BurnAnswers, data); }
bool FakeUi::GenCuesDialog(GenCuesDialogData& data)
{
    GenCuesShown.push_back(data);
    return Answer(GenCuesAnswers, data);
}
bool FakeUi::OffsetDialog(OffsetDialogData& data) { return Answer(OffsetAnswers, data); }

ShownBox FakeUi::LastBox() const
{
    return Boxes.empty() ? ShownBox{"", "", MbIcon::Information, MbButtons::Ok} : Boxes.back();
}

void FakeLoop::ProcessPendingEvents()
{
    while (!Queue.empty()) {
        // Taken off the queue before it runs, so a function may process events itself without
        // being run twice. Whatever it posts runs in this same call.
        auto fn = std::move(Queue.front());
        Queue.pop_front();
        fn();
        ++Processed;
    }
}

std::string MakeTempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "smxtest-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fakes are declared before the App, so they exist when it is built and outlive it.
TestApp::TestApp(int32_t maxCues, FileSystemPort* files)
    : A({Ui, ShellFake, Loop, files ? *files : LocalFiles(), NoAudio}), Dir(MakeTempDir())
{
    A.AttachPanels(&Ui, &Ui);
    WriteFile(Path("sonomark.ini"), "[SETTINGS]\r\nMaxCues=" + std::to_string(maxCues) + "\r\n");
    A.Start(Path("sonomark.ini"));
    // Tests fill records directly, as the commands do after making room.
    A.EnsureCueSlots(A.MaxCues);
}

TestApp::~TestApp()
{
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
}

CUEARRAY MakeCue(int32_t begin, int32_t length, std::string label, std::string note, std::string type)
{
    CUEARRAY c;
    c.SampleOffset = begin;
    c.NumberOfSamples = length;
    c.Label = std::move(label);
    c.Description = std::move(note);
    c.Type = std::move(type);
    return c;
}

// The limit and the signal handler belong to the whole process, so nested objects must end in
// reverse order.
FileSizeLimit::FileSizeLimit(long bytes)
{
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    oldSoft_ = long(old.rlim_cur);
    oldHard_ = long(old.rlim_max);
    // A write beyond the limit then fails with EFBIG instead of ending the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit now = old;
    // Only the soft limit is lowered; with the hard one kept, the destructor can raise it again
    // without privileges.
    now.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &now);
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit old;
    old.rlim_cur = rlim_t(oldSoft_);
    old.rlim_max = rlim_t(oldHard_);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Comes after the limit is lifted: with the old handler back first, a write past the limit
    // could end the process.
    std::signal(SIGXFSZ, oldHandler_);
}

DISPLAYFORMAT NamedFormat(const std::string& name, const std::string& points)
{
    DISPLAYFORMAT f;
    f.FormatName = name;
    f.FormatPoints = points;
    return f;
}
