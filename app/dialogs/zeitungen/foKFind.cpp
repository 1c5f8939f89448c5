// app/dialogs/zeitungen/foKFind.cpp
#include "dialogs/zeitungen/foKFind.h"

#include "base/unAppError.h"
#include "base/unHelp.h"
#include "base/unMainRequest.h"
#include "gui/unRegForms.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

// Lists the newspapers that cover one edition and sends the picked one to OnFind. SetValues stores
// the view and the edition's code, moves the edition to the top of the history and fills the list;
// Refresh fills it again for the same code. List and history hold codes, which Lookup turns into
// newspapers for drawing and picking, so nothing can be found before SetValues has supplied a
// view.
const QString TfrmKFind::Caption = QStringLiteral("Kombination suchen");

namespace {

constexpr int ItemHeight = 17;
// The light 3-D colour of the desktop the marks were made for: visible on a white list.
const QColor Light3D(227, 227, 227);
constexpr int CodeRole = Qt::UserRole;

// Code 0 stands for no entry; Lookup answers it with null.
qint32 ItemCode(const QListWidgetItem* item) { return item ? item->data(CodeRole).toInt() : 0; }

} // namespace

// The light box is laid down first and the state painted over it. QRect's bottomRight() lies one
// pixel inside the true edge, so the triangle's corners are moved out by one: for a box at 2,2 of
// size 9 the corner goes from 10,10 to 11,11.
void DrawBelegungMark(QPainter& p, const QRect& box, TZBelegung state, const QColor& light) {
    p.save();
    p.fillRect(box, light);
    // The lower right half: its corners lower right, lower left, upper right.
    const QPolygon half(
        {box.bottomRight() + QPoint(1, 1), box.bottomLeft() + QPoint(0, 1), box.topRight() + QPoint(1, 0)});
    // Without a pen the triangle has no outline, which would otherwise spill over its edge.
    p.setPen(Qt::NoPen);
    switch (state) {
    case zbNicht: break;
    case zbTeil:
        p.setBrush(Qt::black);
        p.drawPolygon(half);
        break;
    case zbVoll: p.fillRect(box, Qt::black); break;
    case zbTGebucht:
        p.fillRect(box, Qt::black);
        p.setBrush(Qt::red);
        p.drawPolygon(half);
        break;
    case zbVGebucht: p.fillRect(box, Qt::red); break;
    }
    p.restore();
}

// The covers with a mark of their booking state in a square left of the name.
class TKFindDelegate : public QStyledItemDelegate {
public:
    TKFindDelegate(TfrmKFind& form) : QStyledItemDelegate(&form), Form(form) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The extra width makes up for the shift of the text in paint, so that long names still
        // count in full for the list's scroll range.
        return {QStyledItemDelegate::sizeHint(option, index).width() + ItemHeight, ItemHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        const QRect r = option.rect;
        // The text starts one item height to the right.
        text.rect.setLeft(r.left() + ItemHeight);
        QStyledItemDelegate::paint(p, text, index);
        const TZBasis* b = Form.Lookup(index.data(CodeRole).toInt());
        // The mark is a square of 17 - 8 = 9 pixels, 2 from the left, so it ends 6 pixels before
        // the text. A code that is no longer found gets the mark of an unbooked newspaper.
        DrawBelegungMark(*p, QRect(r.left() + 2, r.top() + 2, ItemHeight - 8, ItemHeight - 8),
                         b ? b->GetBelegung() : zbNicht, Light3D);
    }

private:
    TfrmKFind& Form;
};

TfrmKFind::TfrmKFind(TReg* reg, QWidget* parent) : QWidget(parent, Qt::Tool), Reg(reg) {
    setWindowTitle(Caption);
    resize(300, 340);
    OnFind = [](TZBasis* b) { SendFindEdition(b); };

    cmbWeg = new QComboBox;
    lab = new QLabel(QStringLiteral("Wird abgedeckt von"));
    lst = new QListWidget;
    // The form is the delegate's parent and deletes it; the list does not take ownership of a
    // delegate.
    lst->setItemDelegate(new TKFindDelegate(*this));
    lst->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(cmbWeg);
    layout->addWidget(lab);
    layout->addWidget(lst, 1);

    connect(lst, &QListWidget::itemDoubleClicked, this, Guard([this] { PickCover(); }));
    // The signal activated comes from a choice by the user, not from setCurrentIndex, so showing
    // an edition does not trigger a search for it.
    connect(cmbWeg, &QComboBox::activated, this, [this](int index) { TryShow([&] { PickHistory(index); }); });

    // The saved form is loaded last, so it can override the default size set above; the destructor
    // saves it under the same caption.
    if (Reg)
        LoadForm(*Reg, *this, Caption);
}

TfrmKFind::~TfrmKFind() {
    if (Reg)
        TryShow([this] { SaveForm(*Reg, *this, Caption); });
}

TZBasis* TfrmKFind::Lookup(qint32 code) const { return ZView && code != 0 ? ZView->GetBasis(code) : nullptr; }

void TfrmKFind::SetValues(const TZBasis* basis, TZView& view) {
    // The view is taken over even when there is no edition, so entries already shown are looked up
    // in the new view.
    ZView = &view;
    if (!basis)
        return;
    FCode = basis->Code();
    const QSignalBlocker block(cmbWeg);
    // An earlier entry of the same edition goes first, so that it moves to the top instead of
    // appearing twice. Counting down keeps the remaining indexes valid while items are removed.
    for (int i = cmbWeg->count() - 1; i >= 0; --i)
        if (cmbWeg->itemData(i).toInt() == FCode)
            cmbWeg->removeItem(i);
    // Trimming to 50 entries leaves room for the new one, which makes 51 again.
    while (cmbWeg->count() >= MaxHistory)
        cmbWeg->removeItem(cmbWeg->count() - 1);
    cmbWeg->insertItem(0, basis->Name(), FCode);
    cmbWeg->setCurrentIndex(0);
    FillCovers();
}

void TfrmKFind::Refresh() {
    FillCovers();
    // The marks are computed while painting, so a repaint is what brings their new state to the
    // screen.
    lst->viewport()->update();
}

void TfrmKFind::FillCovers() {
    // The code is read before clear() deletes the items, and the selection is put back below if
    // that newspaper still covers the edition.
    const qint32 selected = ItemCode(lst->currentItem());
    lst->clear();
    const TZBasis* basis = Lookup(FCode);
    if (!basis)
        return;
    std::vector<TZBasis*> covers = ZView->GetCovers(*basis);
    // The stable sort leaves covers of equal circulation in the order GetCovers gave them.
    std::stable_sort(covers.begin(), covers.end(),
                     [](const TZBasis* a, const TZBasis* b) { return a->GetAuflage() < b->GetAuflage(); });
    for (const TZBasis* c : covers) {
        auto* item = new QListWidgetItem(c->Name(), lst);
        item->setData(CodeRole, c->Code());
        if (c->Code() == selected)
            lst->setCurrentItem(item);
    }
}

std::vector<qint32> TfrmKFind::HistoryCodes() const {
    std::vector<qint32> codes;
    for (int i = 0; i < cmbWeg->count(); ++i)
        codes.push_back(cmbWeg->itemData(i).toInt());
    return codes;
}

std::vector<qint32> TfrmKFind::CoverCodes() const {
    std::vector<qint32> codes;
    for (int i = 0; i < lst->count(); ++i)
        codes.push_back(ItemCode(lst->item(i)));
    return codes;
}

void TfrmKFind::Find(qint32 code) {
    if (TZBasis* b = Lookup(code); b && OnFind)
        OnFind(b);
}

void TfrmKFind::PickCover() {
    // An item can be current without being selected, for instance after Ctrl+click took the
    // selection away; such an item is not picked.
    if (const QListWidgetItem* item = lst->currentItem(); item && item->isSelected())
        Find(ItemCode(item));
}

void TfrmKFind::PickHistory(int index) {
    if (index >= 0 && index < cmbWeg->count())
        Find(cmbWeg->itemData(index).toInt());
}

// Keys handled here stop here, the rest go to QWidget. Escape hides the window, so its history and
// list stay for the next use.
void TfrmKFind::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: hide(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: TryShow([this] { PickCover(); }); return;
    case Qt::Key_F1: TryShow([] { ShowHelp(HelpContext); }); return;
    default: QWidget::keyPressEvent(event);
    }
}
