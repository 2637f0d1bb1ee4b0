#pragma once
// Texts the core hands over for the user to read and copy (a table of loudness figures,
// disc IDs), the list of what would break a CD, and the progress of a long task.
#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

class QPlainTextEdit;
class QProgressDialog;
class QPushButton;

// A read-only text in a fixed-width font, with Copy and Close.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(QWidget* parent = nullptr);
    void SetReport(const std::string& title, const std::string& text);

    QPlainTextEdit* Text = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QPushButton* ButtonClose = nullptr;
};

// What would break the CD: "Go back" (the default, rejects) or "Save anyway" (accepts).
class DiscIssuesDialog : public QDialog {
    Q_OBJECT
public:
    explicit DiscIssuesDialog(QWidget* parent = nullptr);
    void SetIssues(const std::vector<std::string>& issues);

    QPlainTextEdit* List = nullptr;
    QPushButton* ButtonBack = nullptr;
    QPushButton* ButtonAccept = nullptr;
};

void RunReportDialog(QWidget* parent, const std::string& title, const std::string& text);
bool RunDiscIssuesDialog(QWidget* parent, const std::vector<std::string>& issues);

// A progress dialog shown while done < total and closed when they meet; false once the
// user has cancelled.
class ProgressShower {
public:
    bool Show(QWidget* parent, const std::string& title, int64_t done, int64_t total);

private:
    QPointer<QProgressDialog> dialog_;
};
