#pragma once
// File > File information (bext, INFO, cart timers and chunks, the editable fields) and
// the report of File > Check file.
#include <QDialog>

#include "riff/file_info.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormFileInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormFileInfo(QWidget* parent = nullptr);

    QPlainTextEdit* Report;
    QLineEdit *EditDescription, *EditOriginator, *EditOriginatorReference, *EditDate, *EditTime;
    QLineEdit *EditTitle, *EditArtist, *EditAlbum, *EditComment;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonCartCues;
    bool CartCuesChosen = false;
};

class TFormCheckReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormCheckReport(QWidget* parent = nullptr);

    QPlainTextEdit* Findings;
    QPushButton* ButtonRepair;
    QPushButton* ButtonClose;
};

// Shows the file's report and fields; true when they are to be written (data.Fields as
// left) or the cart timers imported (data.ImportCartTimers).
bool RunFileInfoDialog(QWidget* parent, FileInfoDialogData& data);
// Shows the findings; true when Repair was pressed.
bool RunCheckReportDialog(QWidget* parent, CheckReportDialogData& data);
