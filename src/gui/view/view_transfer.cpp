/*
 * Carries text out of the program in two ways. For the clipboard it offers the same text in
 * several formats at once, and the receiving program picks one. For printing it uses the default
 * printer directly if there is one; otherwise it asks through a dialog set to PDF, and a PDF is
 * first made in a temporary folder and then written to the chosen name. Failures come back as a
 * PrintResult.
 */
#include "gui/view/view_transfer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "base/atomic_file.h"
#include "gui/common/cue_text_view.h"
#include "gui/common/qt_text.h"

void PutOnClipboard(const std::string& plainUtf8, const std::string& rtf)
{
    // Has no parent and is not deleted here: setMimeData passes ownership to the clipboard.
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
    // Escaping keeps characters such as < as text, and the pre element keeps line breaks and runs
    // of spaces that HTML would otherwise collapse.
    data->setHtml("<pre>" + text.toHtmlEscaped() + "</pre>");
    QApplication::clipboard()->setMimeData(data);
}

namespace {
// Qt would write a PDF straight to the chosen name (through any link, in place): it writes
// into a private folder instead, and the file door replaces the chosen file.
template <class Done> PrintResult PrintThroughTheDoor(CueTextView* view, QPrinter& printer, const Done& done)
{
    // Read before the output name is redirected below, since afterwards the printer knows only the
    // temporary one.
    const QString chosen = printer.outputFileName();
    // The folder and its contents are deleted when this function returns, so the PDF has to be
    // read and written out before then.
    QTemporaryDir scratch;
    // False when the dialog was used to pick a real printer; Qt then prints straight to it and the
    // temporary folder stays unused.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !chosen.isEmpty();
    if (toFile) {
        if (!scratch.isValid()) return {PrintResult::WriteFailed, QStringToStored(chosen), "no temporary folder"};
        printer.setOutputFileName(scratch.filePath("print.pdf"));
    }
    view->Print(&printer);
    // Checked before the file is looked at, so a failed job never replaces the chosen file with a
    // partial PDF.
    if (!done(printer)) return {PrintResult::NoPrinter, {}};
    if (!toFile) return {PrintResult::Printed, QStringToStored(printer.outputFileName())};
    QFile pdf(scratch.filePath("print.pdf"));
    if (!pdf.open(QIODevice::ReadOnly)) return {PrintResult::WriteFailed, QStringToStored(chosen), "nothing was printed"};
    const QByteArray bytes = pdf.readAll();
    std::string reason;
    const std::string target = chosen.toLocal8Bit().toStdString();
    if (WriteFileAtomically(target, std::string(bytes.constData(), size_t(bytes.size())), reason) !=
        WriteOutcome::Written)
        return {PrintResult::WriteFailed, QStringToStored(chosen), reason};
    return {PrintResult::Printed, QStringToStored(chosen)};
}
}  // namespace

PrintResult PrintViewText(CueTextView* view, const std::string& documentName, const QString& pdfName)
{
    const QString title = StoredToQString(documentName);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    const auto done = [](const QPrinter& printer) {
        return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    };
    // Null means there is no default printer to use.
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
    // Only a proposal: the dialog stores the user's choice in this same printer object, where
    // PrintThroughTheDoor reads it back.
    printer.setOutputFileName(pdfName);
    QPrintDialog dialog(&printer, view->window());
    dialog.setWindowTitle("Print text window");
    if (dialog.exec() != QDialog::Accepted) return {PrintResult::Cancelled, {}};
    return PrintThroughTheDoor(view, printer, done);
}
