#pragma once
// The generate dialog's logic: its fields, the OK state, the proposed counts, the
// plan of the cues to make and their labels. No widgets, no document.
#include <cstdint>
#include <optional>
#include <string>

// The dialog's fields as typed (kept between uses for the whole run) and what the
// caller hands in before showing it.
struct GenCuesDialogData {
    std::string Distance = "300";   // seconds
    std::string FirstCue = "0";     // seconds
    bool HowManyMode = true;        // "How many cues:" checked, else "Last cue at:"
    std::string HowManyCues;
    std::string LastCueAt;          // seconds
    bool Ranges = false;            // "Ranges" checked, else "Points"
    std::string CueType = "Basic";
    std::string CueLabels = "Autocue %d";
    std::string StartNumber = "1";

    // In: the selected WAV file's length and rate, 0 and 0 without a valid one.
    int32_t GenTotalSamples = 0;
    int32_t GenSampleRate = 0;
    char DecimalSeparator = '.';
};

// OK is offered when the distance, the first time, the count field of the checked
// mode, the label template and the start number are all filled in.
bool GenOkEnabled(const GenCuesDialogData& d);

// How many cues fit into the selected file and where the last one lands, or nothing
// when there is no file or the times give no answer.
struct GenLimits {
    std::string HowManyCues;
    std::string LastCueAt;
};
std::optional<GenLimits> FillGenLimits(const GenCuesDialogData& d);

// What generating makes, at sampleRate; Valid false for invalid input.
struct GenPlan {
    bool Valid = false;
    int64_t First = 0, Distance = 0, Count = 0;  // Count may be 0 or negative: no cues
    bool Ranges = false;
    std::string TypeCode;
    std::string LabelTemplate;
    int64_t StartNumber = 0;
};
GenPlan PlanGeneratedCues(const GenCuesDialogData& d, int32_t sampleRate);

// The label of the cue with the given sequence number: each integer conversion
// ("%d", "%03i", "%-5x", ... with width and precision up to 100) becomes the number,
// "%%" a percent sign; every other '%' sequence is copied as it stands.
std::string FormatCueLabel(const std::string& labelTemplate, int64_t number);

// A number as the dialog shows it: shortest general form, up to 15 significant
// digits, with the given decimal separator.
std::string GenNumberText(long double value, char decimalSeparator);
