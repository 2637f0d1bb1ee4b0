/*
 * Converts the data of a bext chunk to fields and back, and checks and merges edits of those
 * fields. ParseBext and EncodeBext use the same BextLayout offsets and must agree on every width,
 * or a rewritten chunk would shift or cut text. An edit belongs through BextEditProblem before
 * ApplyBextEdit, which takes its values unchecked, and EncodeBext cuts text that is too long
 * without saying so. Version decides which of the later fields are read and written.
 */
#include "riff/bext.h"

#include <algorithm>
#include <cstring>

#include "riff/riff_chunks.h"

namespace {

// A NUL-padded text field: its bytes up to the first NUL.
std::string TextAt(std::string_view data, int64_t at, size_t width)
{
    if (data.size() <= size_t(at))
        return {};
    std::string_view field = data.substr(size_t(at), width);
    return std::string(field.substr(0, field.find('\0')));
}

// Little-endian, independent of the machine's byte order. Bytes beyond the end of the data count
// as 0, so a chunk cut short gives the low part of the number: 34 12 with nothing behind it reads
// as 0x1234.
uint64_t NumberAt(std::string_view data, int64_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes && size_t(at) + size_t(i) < data.size(); ++i)
        v |= uint64_t(uint8_t(data[size_t(at) + size_t(i)])) << (8 * i);
    return v;
}

// Overwrites without growing `data`, so the caller must have sized it to hold at + bytes.size().
void Put(std::string& data, int64_t at, std::string_view bytes)
{
    std::memcpy(data.data() + at, bytes.data(), bytes.size());
}

// Reads without a bounds check; the callers test the length of the text first.
bool Digits(std::string_view s, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int Number2(std::string_view s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

}  // namespace

BextFields ParseBext(std::string_view data)
{
    using namespace BextLayout;
    BextFields f;
    f.Description = TextAt(data, Description, 256);
    f.Originator = TextAt(data, Originator, 32);
    f.OriginatorReference = TextAt(data, OriginatorReference, 32);
    f.OriginationDate = TextAt(data, OriginationDate, 10);
    f.OriginationTime = TextAt(data, OriginationTime, 8);
    f.TimeReference = NumberAt(data, TimeReference, 8);
    f.Version = uint16_t(NumberAt(data, Version, 2));
    // The UMID is taken whole or not at all, and keeps its NUL bytes because it is raw data and
    // not text.
    if (f.Version >= 1 && data.size() >= size_t(Umid + 64))
        f.Umid = std::string(data.substr(size_t(Umid), 64));
    if (f.Version >= 2) {
        // The step through uint16_t and int16_t restores the sign: bytes 9C FF read as 0xFF9C,
        // which becomes -100, or -1.00 in the report.
        auto at = [&](int i) { return int16_t(uint16_t(NumberAt(data, Loudness + 2 * i, 2))); };
        f.Loudness = {at(0), at(1), at(2), at(3), at(4)};
    }
    if (data.size() > size_t(CodingHistory)) {
        std::string_view rest = data.substr(size_t(CodingHistory));
        f.CodingHistory = std::string(rest.substr(0, rest.find('\0')));
    }
    return f;
}

std::optional<std::string> BextText(std::string_view text, size_t width)
{
    // A NUL inside the text is refused too, because reading the field back would stop there and
    // lose the rest.
    if (text.size() > width || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string out(text);
    out.resize(width, '\0');
    return out;
}

std::string EncodeBext(const BextFields& f)
{
    using namespace BextLayout;
    // Starts as the whole fixed part filled with NULs, so short texts are padded already, and so
    // are the bytes that no field covers or that the version leaves out.
    std::string data(size_t(CodingHistory), '\0');
    // A text that fills its width exactly gets no closing NUL; TextAt copes, since it stops at the
    // width as well.
    auto text = [&](int64_t at, const std::string& s, size_t width) {
        Put(data, at, std::string_view(s).substr(0, std::min(s.size(), width)));
    };
    text(Description, f.Description, 256);
    text(Originator, f.Originator, 32);
    text(OriginatorReference, f.OriginatorReference, 32);
    text(OriginationDate, f.OriginationDate, 10);
    text(OriginationTime, f.OriginationTime, 8);
    Put(data, TimeReference, LeBytes(f.TimeReference, 8));
    Put(data, Version, LeBytes(f.Version, 2));
    if (f.Version >= 1)
        text(Umid, f.Umid, 64);
    if (f.Version >= 2) {
        const int16_t l[5] = {f.Loudness.LoudnessValue, f.Loudness.LoudnessRange, f.Loudness.MaxTruePeakLevel,
                              f.Loudness.MaxMomentaryLoudness, f.Loudness.MaxShortTermLoudness};
        for (int i = 0; i < 5; ++i)
            Put(data, Loudness + 2 * i, LeBytes(uint16_t(l[i]), 2));
    }
    // Appended last, because the offsets above count from the start of the fixed part. Without a
    // history the chunk ends at 602 bytes, which ParseBext reads as an empty history.
    data += f.CodingHistory;
    return data;
}

BextFields ApplyBextEdit(BextFields f, const BextEdit& e)
{
    if (e.Description)
        f.Description = *e.Description;
    if (e.Originator)
        f.Originator = *e.Originator;
    if (e.OriginatorReference)
        f.OriginatorReference = *e.OriginatorReference;
    if (e.OriginationDate)
        f.OriginationDate = *e.OriginationDate;
    if (e.OriginationTime)
        f.OriginationTime = *e.OriginationTime;
    if (e.TimeReference)
        f.TimeReference = *e.TimeReference;
    // Loudness is replaced as a set of five. The version must rise to 2, or EncodeBext would leave
    // the values out. From version 1 on the UMID is written as well, so one that is not 64 bytes
    // long, as in a version 0 chunk, becomes 64 zero bytes.
    if (e.Loudness) {
        f.Loudness = *e.Loudness;
        if (f.Version < 2)
            f.Version = 2;
        if (f.Umid.size() != 64)
            f.Umid.assign(64, '\0');
    }
    return f;
}

// Reports only the first problem, widths before the forms of date and time. Fields the edit does
// not set are not checked.
std::string BextEditProblem(const BextEdit& e)
{
    struct Field {
        const std::optional<std::string>& Value;
        size_t Width;
        const char* Name;
    };
    const Field fields[] = {{e.Description, 256, "Description"},
                            {e.Originator, 32, "Originator"},
                            {e.OriginatorReference, 32, "OriginatorReference"},
                            {e.OriginationDate, 10, "OriginationDate"},
                            {e.OriginationTime, 8, "OriginationTime"}};
    for (const Field& f : fields)
        if (f.Value && !BextText(*f.Value, f.Width))
            return std::string(f.Name) + " is longer than " + std::to_string(f.Width) + " bytes.";
    // An empty date or time passes, so that an edit can clear the field.
    if (e.OriginationDate && !e.OriginationDate->empty() && !IsBextDate(*e.OriginationDate))
        return "OriginationDate is not a date in the form YYYY-MM-DD.";
    if (e.OriginationTime && !e.OriginationTime->empty() && !IsBextTime(*e.OriginationTime))
        return "OriginationTime is not a time in the form HH:MM:SS.";
    return {};
}

bool IsBextDate(std::string_view s)
{
    // The length is tested first, which keeps the indexing behind it within the text. Once the
    // digits are checked, stoi below cannot throw.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4) || !Digits(s, 5, 2) || !Digits(s, 8, 2))
        return false;
    const int year = std::stoi(std::string(s.substr(0, 4)));
    const int month = Number2(s, 5), day = Number2(s, 8);
    // February has 29 here; the leap year test below takes that day back where it does not exist.
    // So 2000-02-29 passes and 1900-02-29 does not.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

bool IsBextTime(std::string_view s)
{
    // Both separators must be the same: 12-30-00 passes, 12:30-00 does not.
    if (s.size() != 8 || !(s[2] == s[5] && (s[2] == ':' || s[2] == '-')) || !Digits(s, 0, 2) || !Digits(s, 3, 2) ||
        !Digits(s, 6, 2))
        return false;
    return Number2(s, 0) < 24 && Number2(s, 3) < 60 && Number2(s, 6) < 60;
}
