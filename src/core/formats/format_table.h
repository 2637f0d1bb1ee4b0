#pragma once
// The table of exchange formats: every row, in the order of the menus, buttons, file
// dialogs and usage texts. A new format is a file pair here with its row, and one line
// in format_table.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "formats/exchange_format.h"

const std::vector<const ExchangeFormat*>& ExchangeFormats();

// The rows whose extension ends `path` (letter case ignored) and that go in `direction`;
// of several matching extensions the longest wins (".chapters.json" before ".json").
std::vector<const ExchangeFormat*> FormatsForPath(const std::string& path, FormatDirection direction,
                                                  const std::vector<const ExchangeFormat*>& rows = ExchangeFormats());
// Of rows sharing an extension, the one whose Sniff accepts the file's first bytes, else
// the first without a Sniff; nullptr when none fits.
const ExchangeFormat* ChooseByContent(const std::vector<const ExchangeFormat*>& rows, std::string_view head);

// ".smx, .cue or .txt": the extensions of every row going in `direction`, for usage texts.
// onlyThisWay: of the rows going in `direction` alone (".ffmeta, ... or .description.txt").
std::string ExtensionList(FormatDirection direction, bool onlyThisWay = false);
