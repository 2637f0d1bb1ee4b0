#pragma once
// The grid's rows, made when a row is asked for: from the cue list as it is at that
// moment, in the format of the rendering. Nothing is kept for rows nobody looks at.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CUEARRAY;
struct RenderInput;

// The grid's column titles, left to right; the last three (the loudness measured of each
// cue's stretch) show only when asked for.
inline constexpr std::array<const char*, 10> GridColumnTitles{"#",    "Type", "Begin", "End", "Length",
                                                              "Label", "Note", "LUFS",  "LU",  "dBTP"};
inline constexpr size_t GridBaseColumns = 7;
inline constexpr size_t GridColumnCount = GridColumnTitles.size();

struct GridRow {
    // "#", type, begin, end, length, label, note (bytes as stored), LUFS, LU, dBTP
    std::array<std::string, GridColumnCount> Cells;
};

// Equal but for which digits stand where digits stand ("1:05" and "9:59").
inline bool SameDigitShape(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (static_cast<unsigned char>(a[i] - '0') > 9 || static_cast<unsigned char>(b[i] - '0') > 9))
            return false;
    return true;
}

// The longest texts of each column, digits counted alike: up to eight shapes a column,
// which is what the grid sizes its columns by without reading every row.
class GridWidest {
public:
    static constexpr size_t MaxShapes = 8;
    void Note(size_t column, std::string_view text)
    {
        std::vector<std::string>& longest = cells_[column];
        const size_t size = longest.empty() ? 0 : longest.front().size();
        // An empty text (nothing noted yet, or a point's end) has no width.
        if (text.size() < size || (text.size() == size && (size == 0 || SameDigitShape(longest.front(), text))))
            return;
        NoteLonger(longest, text);
    }
    const std::vector<std::string>& Of(size_t column) const { return cells_[column]; }

private:
    static void NoteLonger(std::vector<std::string>& longest, std::string_view text);
    std::array<std::vector<std::string>, GridColumnCount> cells_;
};

class GridRowMaker;

class GridRows {
public:
    GridRows() = default;
    // The rows of the input's list (see RenderInput::List), `count` of them.
    GridRows(const RenderInput& in, int32_t count);
    // The rows the grid shows: the list's count when it was rendered (an empty list: 0).
    int32_t Count() const { return count_; }
    // The cells of row i from the list as it is now; all empty past its current end.
    GridRow Row(int32_t i) const;
    void Fill(int32_t i, GridRow& out) const;
    GridWidest Widest;

private:
    std::shared_ptr<const GridRowMaker> maker_;
    int32_t count_ = 0;
};
