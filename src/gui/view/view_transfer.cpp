#include "gui/view/view_transfer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/common/cue_text_view.h"
#include "gui/common/qt_text.h"

void PutOnClipboard(const std::string& plainUtf8, const std::string& rtf)
{
    auto* data = new QMimeData;
    const QString text = QString::fromUtf8(plainUtf8.data(), static_cast<qsizetype>(plainUtf8.size()));
    data->setText(text);
    // Without a rich flavour (grid rows), plain text alone, so spreadsheets split the columns.
    if (rtf.empty()) {
        QApplication::clipboard()->setMimeData(data);
        return;
    }
    const QByteArray rtfBytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
    data->setData("text/rtf", rtfBytes);
    data->setData("application/rtf", rtfBytes);
    data->setHtml("<pre>" + text.toHtmlEscaped() + "</pre>");
    QApplication::clipboard()->setMimeData(data);
}

bool PrintViewText(const CueTextView* view, const std::string& documentName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(StoredToQString(documentName));
    view->Print(&printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}
