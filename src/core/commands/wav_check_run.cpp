/*
 * Checks or repairs WAV files from the command line and reports the findings as text or JSON
 * lines. ParseCheckArguments fills the options, WavFilesUnder turns each given path into files,
 * and RunWavChecks shares the files out among threads. A worker builds one FileOutcome per file
 * through CheckOne, outside the lock; lines and counters are merged under a single mutex, so `out`
 * is never called by two threads at once. The summary and the exit status come from the merged
 * counters once the workers have joined.
 */
#include "commands/wav_check_run.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ports/file_system.h"
#include "riff/wav_repair.h"

namespace {

std::string Lower(std::string s)
{
    // The unsigned char parameter keeps bytes above 0x7F from reaching tolower as negative values,
    // which is undefined behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool IsWavName(const std::filesystem::path& p)
{
    // extension() gives the last suffix with its dot, so "take.1.WAV" yields ".wav"; a file named
    // just ".wav" has no extension and is passed over.
    const std::string ext = Lower(p.extension().string());
    return ext == ".wav" || ext == ".wv";
}

std::string Plural(size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

// The phrases have no capital and no full stop because CheckOne puts them in the middle of its
// line, behind "nothing repaired: ".
std::string WriteProblemText(const WavWriteResult& r)
{
    switch (r.Status) {
    case WavWriteStatus::Ok:
        return "";
    case WavWriteStatus::Locked:
        return "the file is in use by another program";
    case WavWriteStatus::CannotOpenForWriting:
        return "the file cannot be opened for writing";
    case WavWriteStatus::UnknownData:
        return "bytes behind the audio form no chunk";
    case WavWriteStatus::ChangedByOther:
    case WavWriteStatus::ReplacedWhileWriting:
        return "another program changed the file meanwhile";
    case WavWriteStatus::JournalFailed:
    case WavWriteStatus::JournalInTheWay:
        return "what the repair changes could not be saved first";
    case WavWriteStatus::WriteFailed:
    case WavWriteStatus::TruncateFailed:
        // Restored separates a file that was put back after the failure from one that now needs a
        // copy.
        return r.Restored ? "a write failed (the file is as it was)"
                          : "a write failed and the file could not be put back; restore it from a copy";
    case WavWriteStatus::ReadFailed:
        return "the file's header or cue chunk cannot be read";
    default:
        return "the file's chunks cannot be written safely";
    }
}

namespace {

struct FileOutcome {
    std::vector<std::string> Lines;
    int Worst = -1;  // -1 clean, else a CheckSeverity
    // Indexed by the int value of CheckSeverity; Summary reads 0 as notes, 1 as warnings and 2 as
    // errors.
    size_t Counts[3] = {0, 0, 0};
};

void Describe(const std::string& path, const WavCheckReport& report, bool json, FileOutcome& o)
{
    for (const CheckFinding& f : report.Findings) {
        o.Lines.push_back(json ? FindingJson(path, f) : FindingLine(path, f));
        ++o.Counts[int(f.Severity)];
        o.Worst = std::max(o.Worst, int(f.Severity));
    }
}

// Without Repair the file is checked and a leftover journal merely reported. With Repair the
// journal is dealt with first, and the findings listed are those that remain afterwards, so the
// exit status judges the file as the repair left it.
FileOutcome CheckOne(FileSystemPort& files, const std::string& path, const CheckRunOptions& options)
{
    FileOutcome o;
    WavCheckReport report;
    if (!options.Repair) {
        report = CheckWavFile(files, path);
        // Being a warning, this finding alone makes the exit status 1, even if the chunks show
        // nothing else.
        if (files.Exists(JournalPathFor(path)))
            report.Findings.insert(report.Findings.begin(),
                                   {"journal-left", CheckSeverity::Warning, 0,
                                    "The journal of an interrupted write stands beside the file; the next read or "
                                    "repair rolls it back.",
                                    true});
        Describe(path, report, options.Json, o);
    } else {
        const RecoveryResult recovered = RecoverInterruptedWrite(files, path);
        const WavRepairResult r = RepairWavFile(files, path);
        // A failed write gives its own reason; otherwise this is what the repair says it left
        // alone, possibly nothing.
        const std::string problem = r.Attempted && !r.Ok() ? WriteProblemText(r.Write) : r.NotRepaired;
        const auto fixable = [](const WavCheckReport& c) {
            return size_t(std::count_if(c.Findings.begin(), c.Findings.end(), [](const CheckFinding& f) { return f.Fixable; }));
        };
        // The min keeps the unsigned difference from wrapping: 3 fixable before and 1 after give
        // 2, while 1 before and 2 after give 0.
        const size_t mended = fixable(r.Before) - std::min(fixable(r.Before), fixable(r.After));
        Describe(path, r.After, options.Json, o);
        std::string line = recovered.Outcome == Recovery::RolledBack ? "an interrupted write was rolled back; " : "";
        if (r.Attempted && r.Ok())
            line += "repaired " + Plural(mended, "finding") + (problem.empty() ? "" : "; left: " + problem);
        else if (r.Before.Findings.empty())
            line += "nothing to repair";
        else
            line += "nothing repaired" + (problem.empty() ? std::string(": nothing is repairable") : ": " + problem);
        o.Lines.push_back(options.Json ? "{\"file\":" + JsonString(path) + ",\"repair\":" + JsonString(line) + "}"
                                       : path + ": " + line);
    }
    // In JSON mode a file without findings gets no line when checking; it shows up only in the
    // summary's files_clean.
    if (!options.Json && o.Lines.empty())
        o.Lines.push_back(path + ": no findings");
    return o;
}

// counts holds findings by severity, byWorst holds files by their worst finding, shifted by one so
// that slot 0 is for files without findings.
std::string Summary(size_t files, const size_t counts[3], const size_t byWorst[4], bool json)
{
    if (json)
        return "{\"summary\":{\"files\":" + std::to_string(files) + ",\"errors\":" + std::to_string(counts[2]) +
               ",\"warnings\":" + std::to_string(counts[1]) + ",\"notes\":" + std::to_string(counts[0]) +
               ",\"files_clean\":" + std::to_string(byWorst[0]) + ",\"files_notes\":" + std::to_string(byWorst[1]) +
               ",\"files_warnings\":" + std::to_string(byWorst[2]) + ",\"files_errors\":" +
               std::to_string(byWorst[3]) + "}}";
    return "Checked " + Plural(files, "file") + ": " + Plural(counts[2], "error") + ", " + Plural(counts[1], "warning") +
           ", " + Plural(counts[0], "note") + "; by worst finding " + std::to_string(byWorst[0]) + " clean, " +
           std::to_string(byWorst[1]) + " with notes, " + std::to_string(byWorst[2]) + " with warnings, " +
           std::to_string(byWorst[3]) + " with errors.";
}

}  // namespace

// Options and paths may come in any order. Parsing stops at the first error, and `o` then keeps
// what was set before it.
bool ParseCheckArguments(const std::vector<std::string>& args, CheckRunOptions& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--check") {
        } else if (a == "--repair") {
            o.Repair = true;
        } else if (a == "--json") {
            o.Json = true;
        } else if (a == "--jobs" || a.starts_with("--jobs=")) {
            // "--jobs 8" takes the next argument as its value and steps over it; "--jobs=8" cuts
            // off the 7 characters up to the equals sign. A "--jobs" at the end leaves v empty,
            // which is refused below.
            const std::string v = a == "--jobs" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            // At most four digits, so stoi can neither throw nor overflow.
            const bool digits =
                !v.empty() && v.size() <= 4 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoi(v) < 1) {
                error = "--jobs needs a number of jobs from 1 to 9999";
                return false;
            }
            o.Jobs = std::stoi(v);
        } else if (a.starts_with("--")) {
            error = "unknown option '" + a + "'";
            return false;
        } else {
            o.Paths.push_back(a);
        }
    }
    if (o.Paths.empty())
        error = "--check and --repair need a file or folder";
    return !o.Paths.empty();
}

// A path that is no folder comes back as it is, whatever its extension and even if it does not
// exist. An error during the walk ends it: the files found so far are kept and a line is added to
// `problems`.
std::vector<std::string> WavFilesUnder(const std::string& path, std::vector<std::string>& problems)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::is_directory(st))
        return {path};
    std::vector<std::string> out;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::file_status s = it->symlink_status(ec);
        if (!ec && fs::is_regular_file(s) && IsWavName(it->path()))
            out.push_back(it->path().string());
    }
    if (ec)
        problems.push_back(path + ": the folder could not be read to its end (" + ec.message() + ")");
    // The order of directory iteration is unspecified; sorting makes the output repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

int RunWavChecks(FileSystemPort& files, const CheckRunOptions& options,
                 const std::function<void(const std::string&)>& out)
{
    std::vector<std::string> problems, paths;
    for (const std::string& p : options.Paths)
        for (std::string& f : WavFilesUnder(p, problems))
            paths.push_back(std::move(f));
    for (const std::string& p : problems)
        out(p);
    // Never more jobs than files and never fewer than one: 3 files on 8 cores give 3.
    // hardware_concurrency may return 0 when it doesn't know, hence the inner max.
    const size_t jobs = std::max<size_t>(1, std::min<size_t>(paths.size(), options.Jobs > 0 ? size_t(options.Jobs)
                                                                     : std::max(1u, std::thread::hardware_concurrency())));
    std::vector<FileOutcome> outcomes(paths.size());
    std::vector<char> done(paths.size(), 0);
    std::atomic<size_t> next{0};
    std::mutex m;
    size_t printed = 0;
    size_t counts[3] = {0, 0, 0}, byWorst[4] = {0, 0, 0, 0};
    // Each worker takes the next file; what is done is printed in the files' order.
    auto work = [&] {
        for (size_t i; (i = next++) < paths.size();) {
            FileOutcome o = CheckOne(files, paths[i], options);
            // Taken only after CheckOne, so the checks overlap while storing, printing and
            // counting do not.
            std::lock_guard<std::mutex> lock(m);
            outcomes[i] = std::move(o);
            done[i] = 1;
            // If files 1 and 2 finish before file 0, nothing is printed yet; the worker that
            // finishes file 0 then prints all three.
            for (; printed < paths.size() && done[printed]; ++printed) {
                FileOutcome& p = outcomes[printed];
                for (const std::string& line : p.Lines)
                    out(line);
                for (int k = 0; k < 3; ++k)
                    counts[k] += p.Counts[k];
                // Worst runs from -1 to 2, which lands in slots 0 to 3.
                ++byWorst[p.Worst + 1];
                // Frees the printed lines early, so a long run doesn't hold the text of all files.
                p = FileOutcome{};
            }
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 jobs mean 3 extra threads.
    for (size_t k = 1; k < jobs; ++k)
        workers.emplace_back(work);
    work();
    for (std::thread& t : workers)
        t.join();
    out(Summary(paths.size(), counts, byWorst, options.Json));
    // Notes don't fail the run, but a folder that could not be read to its end does.
    return counts[1] + counts[2] > 0 || !problems.empty() ? 1 : 0;
}
