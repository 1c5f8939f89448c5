// app/tabs/maplan/foMAPlan.cpp
#include "tabs/maplan/foMAPlan.h"

#include "gui/unAppError.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
constexpr int HelpMAPlan = 1680;
} // namespace

// The current row of clbPlanCols decides which column the two edits show and change. SetValues
// fills the lists, ShowPlanCol fills the edits from the current row, and typing goes back into the
// list item and ColDefaults. Confirm carries all of it to the face.
TfrmMAPlan::TfrmMAPlan(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmMAPlan"), QStringLiteral("MA-Pläne ändern"), HelpMAPlan, QSize(560, 440),
                 parent) {
    clbPlanCols = new QListWidget(this);
    clbPlanCols->setObjectName(QStringLiteral("clbPlanCols"));
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    ediValue = new QLineEdit(this);
    ediValue->setObjectName(QStringLiteral("ediValue"));
    clbAdditionalCols = new QListWidget(this);
    clbListen = new QListWidget(this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Planspalten"), this));
    left->addWidget(clbPlanCols, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), ediName);
    form->addRow(QStringLiteral("Vorgabewert"), ediValue);
    left->addLayout(form);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Zusatzspalten"), this));
    right->addWidget(clbAdditionalCols, 1);
    right->addWidget(new QLabel(QStringLiteral("Zeitungslisten"), this));
    right->addWidget(clbListen, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(ButtonRow());

    connect(clbPlanCols, &QListWidget::currentRowChanged, this, [this] { TryShow([this] { ShowPlanCol(); }); });
    // textEdited comes only from typing, so the setText calls in ShowPlanCol do not write back
    // into the list.
    connect(ediName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (QListWidgetItem* i = clbPlanCols->currentItem(); i && i->text() != t)
            i->setText(t);
    });
    // List row 0 belongs to entry 1 of ColDefaults, so entry 0 is out of reach here. Rows past the
    // end of the array have no default to change.
    connect(ediValue, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (const int row = clbPlanCols->currentRow(); row >= 0 && row + 1 < MAPlanCount)
            ColDefaults[std::size_t(row + 1)] = ValueOf(t);
    });
    ediName->installEventFilter(this);
    ediValue->installEventFilter(this);
}

// " 50 " gives 50, while "101", "-1" and "abc" give 0.
qint32 TfrmMAPlan::ValueOf(const QString& text) {
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 100 ? v : 0;
}

void TfrmMAPlan::SetValues(TMAPlanFace& face) {
    Face = &face;
    ColDefaults = face.ColDefaults;
    clbListen->clear();
    // Bit n of MAListIDS stands for the list with ID n: the value 5 ticks the lists 0 and 2. Lists
    // above MAListIDMax have no bit and are not offered.
    for (const TMAList& l : face.Plan.MAView().Data().MALists())
        if (l.ID <= MAListIDMax)
            AddCheckItem(*clbListen, face.Plan.MAView().Data().GetName(l.Name), l.ID, (face.MAListIDS >> l.ID) & 1);
    clbAdditionalCols->clear();
    clbPlanCols->clear();
    // A column with both fpMov and fpFix counts as an additional one; of the rest only the
    // editable plan columns are listed. Columns of neither kind are not offered, so Confirm leaves
    // their visibility alone.
    for (qint32 i = 0; i < face.Fields.Count(); ++i) {
        const TField* f = face.Fields.Get(i);
        const bool visible = face.Fields.Col(i).Visible;
        if (f->Properties.Contains(fpMov) && f->Properties.Contains(fpFix))
            AddCheckItem(*clbAdditionalCols, f->Name, f->ID, visible);
        else if (IsMAPlanEditFID(f->ID))
            AddCheckItem(*clbPlanCols, f->Name, f->ID, visible);
    }
    clbPlanCols->setCurrentRow(0);
    // Called directly as well, so that the edits are filled even if the row was already current
    // and no signal came.
    ShowPlanCol();
}

// Without a current row, as while the list is being cleared, the edits keep their text.
void TfrmMAPlan::ShowPlanCol() {
    const int row = clbPlanCols->currentRow();
    if (row < 0)
        return;
    ediName->setText(clbPlanCols->item(row)->text());
    ediValue->setText(QString::number(ColDefaults[std::size_t(std::min(row + 1, MAPlanCount - 1))]));
}

// Both keys are consumed even at the first or last column, where the selection stays put. Other
// keys go on to the base class.
bool TfrmMAPlan::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down in either edit move through the plan columns.
    if ((watched == ediName || watched == ediValue) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int row = clbPlanCols->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < clbPlanCols->count())
                clbPlanCols->setCurrentRow(row);
            return true;
        }
    }
    return TColDialog::eventFilter(watched, event);
}

// The mask is built anew from the ticks: lists 0 and 2 give 1 + 4 = 5. A list that is not ticked,
// or was not offered, loses its bit.
void TfrmMAPlan::Confirm() {
    quint8 lists = 0;
    for (const int id : CheckedTags(*clbListen))
        if (id >= 0 && id <= MAListIDMax)
            lists |= quint8(1u << id);
    Face->MAListIDS = lists;
    for (int i = 0; i < clbAdditionalCols->count(); ++i) {
        const QListWidgetItem* item = clbAdditionalCols->item(i);
        Face->Fields.SetVisible(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    // The captions were changed only in the list items, so this is where the fields receive them,
    // together with their visibility.
    for (int i = 0; i < clbPlanCols->count(); ++i) {
        const QListWidgetItem* item = clbPlanCols->item(i);
        const qint32 id = item->data(Qt::UserRole).toInt();
        Face->Fields.SetVisible(id, item->checkState() == Qt::Checked);
        if (TField* f = Face->Fields.GetField(id))
            f->Name = item->text();
    }
    Face->ColDefaults = ColDefaults;
}
