// app/dialogs/zeitungen/foZFind.cpp
#include "dialogs/zeitungen/foZFind.h"

#include "base/unAppError.h"
#include "base/unHelp.h"
#include "base/unMainRequest.h"
#include "gui/unRegForms.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Searches the plan's newspapers while the planner types and hands the picked one to OnFind. A
// change of the text runs Search, which refills the list from the view's PatternSearch and stores
// the newspaper's code with the name. Pick looks that code up again in the view, so SetValues must
// have been called before either of them can do anything.
const QString TfrmZFind::Caption = QStringLiteral("Ausgabe suchen");

namespace {

constexpr int CodeRole = Qt::UserRole;

} // namespace

TfrmZFind::TfrmZFind(TReg* reg, QWidget* parent) : QWidget(parent, Qt::Tool), Reg(reg) {
    setWindowTitle(Caption);
    resize(320, 360);
    OnFind = [](TZBasis* b) { SendFindEdition(b); };

    lab = new QLabel(QStringLiteral("Name(* erlaubt)/Orv-Code/ZIS-Schlüssel"));
    edi = new QLineEdit;
    lab->setBuddy(edi);
    lst = new QListWidget;
    butCancel = new QPushButton(QStringLiteral("Abbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lab);
    layout->addWidget(edi);
    layout->addWidget(lst, 1);
    layout->addLayout(buttons);

    // The signal textChanged is also sent when code sets the text, so filling the field from a
    // program starts a search as well.
    connect(edi, &QLineEdit::textChanged, this, Guard([this] { Search(); }));
    connect(lst, &QListWidget::itemDoubleClicked, this, Guard([this] { Pick(); }));
    connect(butCancel, &QPushButton::clicked, this, &QWidget::close);

    // Loading the saved form comes after the widgets and the default size are in place, so the
    // saved values win over 320 by 360.
    if (Reg)
        LoadForm(*Reg, *this, Caption);
}

TfrmZFind::~TfrmZFind() {
    if (Reg)
        TryShow([this] { SaveForm(*Reg, *this, Caption); });
}

// Changing the view does not search again; the results stay until the text changes or Search is
// called.
void TfrmZFind::SetValues(TZView& view) { ZView = &view; }

void TfrmZFind::Search() {
    // The list is emptied before the test for a view, so old results never remain after a search
    // that could not run.
    lst->clear();
    if (!ZView)
        return;
    for (const auto& [name, basis] : ZView->PatternSearch(edi->text())) {
        auto* item = new QListWidgetItem(name, lst);
        item->setData(CodeRole, basis->Code());
    }
}

std::vector<qint32> TfrmZFind::ResultCodes() const {
    std::vector<qint32> codes;
    for (int i = 0; i < lst->count(); ++i)
        codes.push_back(lst->item(i)->data(CodeRole).toInt());
    return codes;
}

void TfrmZFind::Pick() {
    const QListWidgetItem* item = lst->currentItem();
    // The current item may be unselected, and then nothing is picked.
    if (!item || !item->isSelected() || !ZView)
        return;
    // The code may have lost its newspaper since the search; a null result is passed over without
    // calling OnFind.
    if (TZBasis* b = ZView->GetBasis(item->data(CodeRole).toInt()); b && OnFind)
        OnFind(b);
}

// Enter picks the selected result from the text field too when the field leaves the key to the
// window.
void TfrmZFind::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: TryShow([this] { Pick(); }); return;
    case Qt::Key_F1: TryShow([] { ShowHelp(HelpContext); }); return;
    default: QWidget::keyPressEvent(event);
    }
}

bool TfrmZFind::event(QEvent* event) {
    // Each time the window comes to the front the planner types a new text.
    if (event->type() == QEvent::WindowActivate) {
        // With the whole text selected, the first key typed replaces it, while the old results
        // stay visible until then.
        edi->setFocus();
        edi->selectAll();
    }
    // The activation is passed on as well, so QWidget's own handling still takes place.
    return QWidget::event(event);
}
