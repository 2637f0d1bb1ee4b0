#include "gui/app/qt_panels.h"

#include <QDir>

#include "gui/common/qt_text.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "gui/view/view_transfer.h"
#include "view/rendered_view.h"

void QtViewPanel::ShowView(const RenderedView& view)
{
    // The hidden View page shows the text when it is opened: editing a long list on the
    // Edit page does not lay out the whole text after every change.
    page_.ShowViewWhenShown(view, settings_);
}

void QtViewPanel::ShowCueChange(const RenderedView& view, const ViewPatch& patch)
{
    page_.ApplyPatch(view, patch, settings_);
}

std::string QtViewPanel::ViewSelectedText() { return page_.SelectedText(); }

int QtViewPanel::ViewCaretLine() { return page_.CaretLine(); }

void QtViewPanel::ViewSelectAll() { page_.SelectAll(); }

PrintResult QtViewPanel::PrintView(const std::string& documentName, const std::string& pdfName)
{
    return PrintViewText(page_.TextEdit(), documentName, StoredToQString(pdfName));
}

void QtEditPanel::ShowRows(const RenderedView& view, bool keepGridPosition) { page_.ShowRows(view, keepGridPosition); }

void QtEditPanel::ShowRow(const RenderedView& view, int cue)
{
    page_.ShowRow(cue, view.Grid);
}

int QtEditPanel::GridCurrentRow() { return page_.CurrentRow(); }

void QtEditPanel::SelectGridRow(int row) { page_.SetCurrentRow(row); }

void QtEditPanel::ShowCueTimes(const std::string& begin, const std::string& end, const std::string& length)
{
    page_.ShowCueTimes(StoredToQString(begin), StoredToQString(end), StoredToQString(length));
}
