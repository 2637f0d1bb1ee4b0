#pragma once
// What the split and join dialogs show and return, without widgets.
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "split/split_plan.h"

SplitOptions SplitOptionsFrom(const SplitFields& fields, const std::string& folder);

struct SplitPreviewRow {
    std::string Name, Start, Length;
};

struct SplitPreview {
    std::vector<SplitPreviewRow> Rows;
    std::string Problem;  // why the split cannot be made as chosen (empty: it can)
};

struct SplitDialogData {
    SplitFields Fields;
    std::string Folder;
    // The files the choices make, for the dialog's list (recomputed as they change).
    std::function<SplitPreview(const SplitFields&, const std::string& folder)> Preview;
};

// The rows of a plan, times as `timeText` writes them; a float source cannot go to FLAC.
SplitPreview PreviewOf(const SplitPlan& plan, bool floatSource,
                       const std::function<std::string(int64_t frames)>& timeText);

struct JoinDialogData {
    std::vector<std::string> Inputs;  // in order
    std::string Output;
    bool CueSheet = false;
};

// "The join needs at least two files." ... or empty when the choices can be carried out.
std::string JoinProblem(const JoinDialogData& data);
// What FLAC refuses, in words: float audio and samples wider than 24 bits.
std::string FlacRefusal(const std::string& wavName, bool floatSource);
