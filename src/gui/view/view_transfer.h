#pragma once
// The view text on its way to the clipboard and the printer.
#include <QString>
#include <string>

#include "ports/view_panel.h"

class CueTextView;

// Plain text and rich text ("text/rtf"); HTML too, for programs that take no RTF.
// An empty rtf puts plain text only.
void PutOnClipboard(const std::string& plainUtf8, const std::string& rtf);
// Prints the view's whole text on the default printer without a dialog. Where no printer
// is installed, the print dialog offers printing to a PDF file (`pdfName` proposed).
// NoPrinter also when the job failed.
PrintResult PrintViewText(CueTextView* view, const std::string& documentName, const QString& pdfName);
