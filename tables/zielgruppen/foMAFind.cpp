// tables/zielgruppen/foMAFind.cpp
#include "zielgruppen/foMAFind.h"

#include "gui/unAppError.h"
#include "gui/unRegForms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int HelpMAFind = 1650;
const QString Caption = QStringLiteral("MA-Merkmal suchen");

// Compares addresses only and never reads through item, so it may be asked about an item that has
// been deleted.
bool InTree(QTreeWidget* tree, QTreeWidgetItem* item) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (*it == item)
            return true;
    return false;
}
} // namespace

TfrmMAFind::TfrmMAFind(TReg* reg, std::function<void(int)> showHelp, QWidget* parent) : QDialog(parent), Reg(reg) {
    setObjectName(QStringLiteral("frmMAFind"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    butNext = new QPushButton(QStringLiteral("Weitersuchen"), this);
    butNext->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    butHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), ediName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butNext);
    buttons->addWidget(butCancel);
    buttons->addWidget(butHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(butNext, &QPushButton::clicked, this, Guard([this] { Search(); }));
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([showHelp = std::move(showHelp)] {
                if (showHelp)
                    showHelp(HelpMAFind);
            }));
    // The settings are loaded last, when all controls exist. Without a TReg nothing is loaded or
    // saved.
    if (Reg)
        LoadForm(*Reg, *this, Caption);
}

TfrmMAFind::~TfrmMAFind() {
    TryShow([this] {
        if (Reg)
            SaveForm(*Reg, *this, Caption);
    });
}

// Qt brings accept and reject through here, so the settings are saved when the dialog closes, and
// once more in the destructor.
void TfrmMAFind::done(int result) {
    TryShow([this] {
        if (Reg)
            SaveForm(*Reg, *this, Caption);
    });
    QDialog::done(result);
}

bool TfrmMAFind::FindNext() {
    const QString text = ediName->text().toUpper();
    if (!trv || text.isEmpty())
        return false;
    // The tree may have been refilled since the last search, which would leave Node pointing to a
    // deleted item; the iterator must not start from such a pointer.
    if (Node && !InTree(trv, Node))
        Node = nullptr;
    // The iterator begins at Node itself, not after it. That is why the item following a hit is
    // stored: storing the hit would find it again each time.
    QTreeWidgetItemIterator it = Node ? QTreeWidgetItemIterator(Node) : QTreeWidgetItemIterator(trv);
    for (; *it; ++it)
        if ((*it)->text(0).toUpper().contains(text)) {
            QTreeWidgetItem* hit = *it;
            trv->clearSelection();
            trv->setCurrentItem(hit);
            hit->setSelected(true);
            trv->scrollToItem(hit);
            ++it;
            // After a hit on the last item this is null, and the next search starts from the top
            // without a failed pass.
            Node = *it;
            return true;
        }
    Node = nullptr;
    return false;
}

void TfrmMAFind::Search() {
    // The failed first call resets Node, so the second one covers the whole tree. An empty search
    // text fails both times and also leads to the message.
    if (!FindNext() && !FindNext())
        MessageDlg(TMsgKind::Information, QStringLiteral("Merkmal nicht gefunden"));
}
