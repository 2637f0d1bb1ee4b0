#include "gui/view/view_transfer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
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

PrintResult PrintViewText(CueTextView* view, const std::string& documentName, const QString& pdfName)
{
    const QString title = StoredToQString(documentName);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    const auto done = [](const QPrinter& printer) {
        return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    };
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(title);
        view->Print(&printer);
        return {done(printer) ? PrintResult::Printed : PrintResult::NoPrinter, {}};
    }
    // No print server or printer: Qt writes PDF itself, so the dialog offers that.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfName);
    QPrintDialog dialog(&printer, view->window());
    dialog.setWindowTitle("Print text window");
    if (dialog.exec() != QDialog::Accepted) return {PrintResult::Cancelled, {}};
    view->Print(&printer);
    if (!done(printer)) return {PrintResult::NoPrinter, {}};
    return {PrintResult::Printed, QStringToStored(printer.outputFileName())};
}
