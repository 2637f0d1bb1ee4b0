#pragma once
// The view text on its way to the clipboard and the printer.
#include <string>

class CueTextView;

// Plain text and rich text ("text/rtf"); HTML too, for programs that take no RTF.
// An empty rtf puts plain text only.
void PutOnClipboard(const std::string& plainUtf8, const std::string& rtf);
// Prints the view's whole text on the default printer without a dialog.
// False when no printer is available or the job failed.
bool PrintViewText(const CueTextView* view, const std::string& documentName);
