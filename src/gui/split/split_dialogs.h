#pragma once
// TFormSplit (the track files a split will make, listed before anything is written),
// TFormJoin (the files to join, in order) and the progress window of either job.
#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "ports/ui_port.h"
#include "split/split_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

class TFormSplit : public QDialog {
    Q_OBJECT
public:
    explicit TFormSplit(QWidget* parent = nullptr);

    QComboBox* ComboBoxTemplate;
    QLineEdit* EditFolder;
    QPushButton* ButtonBrowse;
    QRadioButton* RadioButtonSkipGaps;
    QRadioButton* RadioButtonGapFiles;
    QRadioButton* RadioButtonJoinGaps;
    QCheckBox* CheckBoxSnap;
    QCheckBox* CheckBoxCdFrames;
    QSpinBox* SpinEditFlacLevel;
    QTreeWidget* ListFiles;
    QLabel* LabelProblem;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    std::function<SplitPreview(const SplitFields&, const std::string& folder)> Preview;
    void SetFields(const SplitFields& fields, const std::string& folder);
    SplitFields Fields() const;
    std::string Folder() const;
    // The list anew from the choices.
    void UpdatePreview();
};

bool RunSplitDialog(TFormSplit* form, SplitDialogData& data);

class TFormJoin : public QDialog {
    Q_OBJECT
public:
    explicit TFormJoin(QWidget* parent = nullptr);

    QListWidget* ListInputs;
    QPushButton* ButtonAdd;
    QPushButton* ButtonRemove;
    QPushButton* ButtonUp;
    QPushButton* ButtonDown;
    QLineEdit* EditOutput;
    QPushButton* ButtonBrowse;
    QCheckBox* CheckBoxCueSheet;
    QLabel* LabelProblem;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    void SetData(const JoinDialogData& data);
    JoinDialogData Data() const;
    void UpdateProblem();

private:
    void MoveSelected(int by);
};

bool RunJoinDialog(TFormJoin* form, JoinDialogData& data);

// A job's progress, per file and overall, with Cancel; the window it belongs to stays
// usable. Owns the worker: closing it early cancels and waits for the current block.
class TFormJobProgress : public QDialog {
    Q_OBJECT
public:
    TFormJobProgress(QWidget* parent, const QString& title);
    ~TFormJobProgress() override;

    QLabel* LabelFile;
    QProgressBar* ProgressFile;
    QProgressBar* ProgressAll;
    QPushButton* ButtonCancel;

    // Runs work on the worker; done on this thread once it has returned.
    void Start(std::function<void(JobContext&)> work, std::function<void()> done);

signals:
    void jobFinished();

protected:
    void reject() override;  // Escape and the close box cancel

private:
    void Poll();
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::function<void()> done_;
};
