#include "commands/command_helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "base/atomic_file.h"
#include "base/file_kind.h"
#include "commands/wav_cues.h"

std::optional<std::string> ReadFileAsking(App& app, const std::string& path, const std::string& openFailedText)
{
    // A FIFO would block the read forever, a folder reads as nothing.
    if (!NotRegularFileKind(path).empty()) {
        app.Ui.MessageBox(NotRegularFileMessage(path), "Error", MbIcon::Error, MbButtons::Ok);
        return std::nullopt;
    }
    for (;;) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::string bytes;
            char buf[65536];
            size_t got;
            while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
                bytes.append(buf, got);
            const bool failed = std::ferror(f) != 0;
            std::fclose(f);
            if (!failed)
                return bytes;
        }
        if (app.Ui.MessageBox(openFailedText, "Error", MbIcon::Error, MbButtons::RetryCancel) != MbResult::Retry)
            return std::nullopt;
    }
}

WriteOutcome WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    // The old file stays whole until the new one is complete: a full disk loses nothing.
    return WriteFileAtomically(path, bytes, reason);
}

bool WriteFileOrReport(App& app, const std::string& path, const std::string& bytes, const std::string& what)
{
    std::string reason;
    if (WriteWholeFile(path, bytes, reason) == WriteOutcome::Written)
        return true;
    app.Ui.MessageBox("Can't write " + what + " '" + path + "':\n" + reason + ".", "Error", MbIcon::Error,
                      MbButtons::Ok);
    app.CommandLineAborted = true;
    return false;
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    return path.substr(0, path.size() - ExtensionOf(path).size()) + ext;
}

std::string WithoutExtension(const std::string& path) { return ChangeFileExt(path, ""); }

std::string LoadedStatus(int count, const std::string& path)
{
    return std::to_string(count) + " Cues have been loaded from '" + FileNamePart(path) + "'";
}

std::string WrittenStatus(int count, const std::string& path)
{
    return std::to_string(count) + " Cues have been written to '" + FileNamePart(path) + "'";
}

std::string DefaultExportName(App& app)
{
    std::string name = FileNamePart(app.WavFileName);
    if (name.empty())
        name = FileNamePart(app.CueListDialogFileName);
    return WithoutExtension(name);
}

WavProbeResult ProbeAfterRecovery(App& app, const std::string& path)
{
    RecoverBeforeUse(app, path);
    return ProbeWavFile(path);
}
