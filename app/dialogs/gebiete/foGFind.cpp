// app/dialogs/gebiete/foGFind.cpp
#include "dialogs/gebiete/foGFind.h"

#include "base/unMainRequest.h"
#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "views/unGView.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Runs a search on each change of the text or click on a mode, and sends the area of a chosen line
// on as a request. Search corrects the mode, asks GFindAreas for the hits and stores each area
// number in its list item; TakeResult turns that number back into an area. SetValues must have
// bound a view first, for without one no hits are listed and nothing is sent.
constexpr int HelpGFind = 1500;
}

TfrmGFind::TfrmGFind(TReg* reg, QWidget* parent)
    : TToolWindow(reg, QStringLiteral("frmGFind"), QStringLiteral("Gebiet suchen"), HelpGFind, parent) {
    resize(420, 420);
    edi = new QLineEdit(this);
    edi->setObjectName(QStringLiteral("edi"));

    auto* grpMode = new QGroupBox(QStringLiteral("Suchbegriff"), this);
    radName = new QRadioButton(QStringLiteral("Name (* erlaubt)"), grpMode);
    radName->setObjectName(QStringLiteral("radName"));
    radGKZ = new QRadioButton(QStringLiteral("Kennziffer"), grpMode);
    radGKZ->setObjectName(QStringLiteral("radGKZ"));
    radPLZ = new QRadioButton(QStringLiteral("Postleitzahl"), grpMode);
    radPLZ->setObjectName(QStringLiteral("radPLZ"));
    radName->setChecked(true);
    auto* modes = new QButtonGroup(this);
    modes->addButton(radName, gmName);
    modes->addButton(radGKZ, gmGKZ);
    modes->addButton(radPLZ, gmPLZ);
    auto* modeLayout = new QVBoxLayout(grpMode);
    for (QRadioButton* r : {radName, radGKZ, radPLZ})
        modeLayout->addWidget(r);

    auto* grpOptions = new QGroupBox(QStringLiteral("Optionen"), this);
    chkMap = new QCheckBox(QStringLiteral("Auf Karte zeigen"), grpOptions);
    chkMap->setObjectName(QStringLiteral("chkMap"));
    chkMap->setChecked(true);
    chkMark = new QCheckBox(QStringLiteral("Fund belegen"), grpOptions);
    chkMark->setObjectName(QStringLiteral("chkMark"));
    auto* optionLayout = new QVBoxLayout(grpOptions);
    optionLayout->addWidget(chkMap);
    optionLayout->addWidget(chkMark);
    optionLayout->addStretch(1);

    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    butCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edi);
    auto* groups = new QHBoxLayout;
    groups->addWidget(grpMode, 1);
    groups->addWidget(grpOptions, 1);
    layout->addLayout(groups);
    layout->addWidget(lst, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);

    connect(edi, &QLineEdit::textChanged, this, Guard([this] { Search(); }));
    // idClicked answers to the planner's clicks alone, so the setChecked call that Search makes
    // through SetMode does not start another search.
    connect(modes, &QButtonGroup::idClicked, this, Guard([this] { Search(); }));
    connect(lst, &QListWidget::itemDoubleClicked, this, Guard([this] { TakeResult(); }));
    connect(butCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmGFind::SetValues(TGView& view, TGebietsArt art) {
    GView = &view;
    // The view is bound anew even when the level is the same; only the texts and results are kept.
    if (art == FArt)
        return;
    FArt = art;
    FArten = view.CompleteGebietsArt(art);
    // Clearing a text that is not empty runs Search through textChanged, so the new view and
    // levels have to be set before this line.
    edi->clear();
    lst->clear();
}

TGFindMode TfrmGFind::Mode() const {
    if (radGKZ->isChecked())
        return gmGKZ;
    if (radPLZ->isChecked())
        return gmPLZ;
    return gmName;
}

// The button group is exclusive: checking one button releases the other two.
void TfrmGFind::SetMode(TGFindMode mode) {
    (mode == gmGKZ ? radGKZ : mode == gmPLZ ? radPLZ : radName)->setChecked(true);
}

void TfrmGFind::Search() {
    const QString text = edi->text();
    // Done before the hits are collected, as Mode() is read again below. Typing 2 in the name mode
    // therefore already searches postcodes.
    SetMode(AdjustGFindMode(Mode(), text));
    TBusyCursor busy;
    // Emptied before the view is tested, so old lines vanish in either case.
    lst->clear();
    if (!GView)
        return;
    for (const TGFindHit& h : GFindAreas(*GView, FArten, Mode(), text)) {
        auto* item = new QListWidgetItem(h.Text, lst);
        item->setData(Qt::UserRole, h.Code);
    }
}

void TfrmGFind::TakeResult() {
    const QListWidgetItem* item = lst->currentItem();
    // In a Qt list the current item need not be selected, so both are asked.
    if (!GView || !item || !item->isSelected())
        return;
    // The number is looked up at the moment of use; an unknown one ends the call.
    TGBasis* area = GView->GetBasis(item->data(Qt::UserRole).toInt());
    if (!area)
        return;
    // One of the two requests is sent, never both; showing on the map is independent and comes
    // after it.
    if (chkMark->isChecked())
        SendFindBookArea(area);
    else
        SendFindArea(area);
    if (chkMap->isChecked())
        SendShowArea(area);
}

void TfrmGFind::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key, Key_Enter the one on the number pad. Neither is passed on to the
    // base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        TryShow([this] { TakeResult(); });
    else
        TToolWindow::keyPressEvent(event);
}

bool TfrmGFind::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // With the old text selected, the next key typed replaces it.
        edi->setFocus();
        edi->selectAll();
    }
    return TToolWindow::event(event);
}
