/*
 * Shows the modal About box and steps through its statements with a single button. RunAboutBox
 * keeps one box per parent window and reuses it, so showEvent, not the constructor, fills in the
 * version and year and restarts the sequence. Each click then advances the sequence, and when
 * Advance reports that nothing follows, the box closes.
 */
#include "gui/settings/about.h"

#include <QDate>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/qt_text.h"

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("FormAbout");
    setWindowTitle("About Sonomarkrix");

    auto* product = new QLabel("Sonomarkrix", this);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName("LabelVersion");
    LabelRights = new QLabel(this);
    LabelRights->setObjectName("LabelRights");
    LabelStatement = new QLabel(this);
    LabelStatement->setObjectName("LabelStatement");
    QFont statementFont = LabelStatement->font();
    statementFont.setItalic(true);
    LabelStatement->setFont(statementFont);
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {product, LabelVersion, LabelRights, LabelStatement}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addSpacing(8);
    layout->addWidget(Button1, 0, Qt::AlignCenter);
    // The box follows its layout's size hint, so a longer or shorter statement resizes it; it is
    // centred only when shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFormAbout::Button1Click);
}

void TFormAbout::showEvent(QShowEvent* event)
{
    LabelVersion->setText(StoredToQString(AboutVersionLine(ReadProgramVersion())));
    LabelRights->setText(StoredToQString(AboutRightsLine(QDate::currentDate().year())));
    Sequence.Start();
    ShowState();
    // Centred over the main window, with the size the texts give it.
    if (QWidget* main = parentWidget()) {
        // The new texts change the size hint, so the size is settled before width() is read. A
        // main window at x = 100, 1000 wide, puts a 300 wide box at 100 + 350 = 450.
        adjustSize();
        move(main->x() + (main->width() - width()) / 2, main->y() + (main->height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

void TFormAbout::Button1Click()
{
    if (Sequence.Advance())
        ShowState();
    else
        accept();
}

void TFormAbout::ShowState()
{
    LabelStatement->setText(StoredToQString(Sequence.Statement()));
    Button1->setText(StoredToQString(Sequence.ButtonCaption()));
}

void RunAboutBox(QWidget* parent)
{
    TFormAbout* box = parent ? parent->findChild<TFormAbout*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (box) {
        box->exec();
        return;
    }
    // The new box is left to its parent, which deletes it; without a parent it lives on the stack
    // instead.
    if (parent) {
        (new TFormAbout(parent))->exec();
        return;
    }
    TFormAbout standalone;
    standalone.exec();
}
