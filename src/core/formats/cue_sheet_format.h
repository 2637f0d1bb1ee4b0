#pragma once
// CD cue sheets as a row of the format table: the reader and writer of
// cue_sheet_import.h and cue_sheet_export.h. The export names the options step.
#include "formats/exchange_format.h"

extern const ExchangeFormat CueSheetFormat;
