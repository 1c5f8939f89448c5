// app/tabs/maplan/foMAKKlassen.cpp
#include "tabs/maplan/foMAKKlassen.h"

#include "base/unMainRequest.h"
#include "gui/unAppError.h"
#include "gui/unRegForms.h"
#include "maplan/unMAPlanFace.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Also the name handed to LoadForm and SaveForm, which is why they get this constant and not the
// window title: Fill appends the plan's name to the title.
const QString Caption = QStringLiteral("MA-Kontaktklassen");
// One above Qt::UserRole, under which Fill keeps the line's index in column 0, so that the share
// never shares a role with it.
constexpr int BarRole = Qt::UserRole + 1;

// The reach bar: a share of 0..100 of the largest class.
class TBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints first, so the bar lies over the cell's background and selection. In a
    // cell 100 pixels wide the margins leave 96, and a share of 50 fills 48 of them. A cell
    // without a value under BarRole reads as 0 and gets no bar.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        const double v = std::clamp(index.data(BarRole).toDouble(), 0.0, 100.0);
        const QRect r = option.rect.adjusted(2, 3, -2, -3);
        p->fillRect(QRect(r.left(), r.top(), int(std::lround(r.width() * v / 100)), r.height()),
                    option.palette.color(QPalette::Highlight));
    }
};

// Indexed by column number minus kkSep, so the order here must be that of TKKCol from kkSep on,
// and a column added there needs its text at the same place.
const char* const Choices[] = {"Separator",         "Reichweite (Grafik)",          "Reichweite [Tsd]",
                               "Reichweite [%]",    "kumulierte Reichweite [Tsd]",  "kumulierte Reichweite [%]",
                               "Kontaktanteil [%]", "kumulierter Kontaktanteil [%]"};

} // namespace

// Builds the controls and ties them to the face, which arrives only with SetValues. From then on
// Fill shows the face's state, while ticks go the other way: a handler writes to the face, calls
// OnChanged, and refills where the set of lines or columns may have changed.
TfrmMAKKlassen::TfrmMAKKlassen(TReg* reg, QWidget* parent) : QDialog(parent), Reg(reg) {
    setObjectName(QStringLiteral("frmMAKKlassen"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 420);
    trl = new QTreeWidget(this);
    trl->setObjectName(QStringLiteral("trl"));
    trl->setRootIsDecorated(false);
    trl->setColumnCount(KKColCount);
    QStringList captions;
    for (int c = 0; c < KKColCount; ++c) {
        // Two lines: the caption breaks at its first blank.
        QString caption = KKColCaption(TKKCol(c));
        // Only the first blank breaks: "A B C" becomes "A" over "B C". A caption without a blank
        // gives -1 and stays on one line.
        if (const qsizetype blank = caption.indexOf(u' '); blank > 0)
            caption[blank] = u'\n';
        captions << caption;
    }
    trl->setHeaderLabels(captions);
    trl->header()->setDefaultAlignment(Qt::AlignCenter);
    trl->header()->setSectionResizeMode(QHeaderView::Stretch);
    // A view does not own its delegate; the tree as parent is what deletes it.
    trl->setItemDelegateForColumn(kkBar, new TBarDelegate(trl));
    clb = new QListWidget(this);
    clb->setObjectName(QStringLiteral("clb"));
    // Columns before kkSep get no entry. Each entry carries its column number under Qt::UserRole,
    // from which the handler and Fill find the column again.
    for (int c = kkSep; c < KKColCount; ++c) {
        auto* item = new QListWidgetItem(QString::fromUtf8(Choices[c - kkSep]), clb);
        item->setData(Qt::UserRole, c);
        // An item shows a check box only once it has a check state. The real ticks come from the
        // face in Fill.
        item->setCheckState(Qt::Unchecked);
    }
    clb->setEnabled(false);
    chkCols = new QCheckBox(QStringLiteral("Spaltenauswahl"), this);
    butCopy = new QPushButton(QStringLiteral("Kopieren"), this);
    butCopy->setAutoDefault(false);
    sta = new QStatusBar(this);

    // The signal also comes when Fill sets the ticks itself; Filling tells those from the
    // planner's.
    connect(clb, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (Filling || !Face)
            return;
        TryShow([&] {
            const auto c = TKKCol(item->data(Qt::UserRole).toInt());
            if (item->checkState() == Qt::Checked)
                Face->KKCols.Include(c);
            else
                Face->KKCols.Exclude(c);
            if (OnChanged)
                OnChanged();
            // A full refill, not just hiding a column: ticking the separator column changes which
            // lines there are.
            Fill();
        });
    });
    connect(trl, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (Filling || !Face || column != kkSep)
            return;
        TryShow([&] {
            // Ticks are possible only while the separator column shows, so the stored index counts
            // the unmerged lines. These stay as they are, so no refill follows; the merged classes
            // appear when the column is switched off.
            Face->SetKKSep(item->data(0, Qt::UserRole).toInt(), item->checkState(kkSep) == Qt::Checked);
            if (OnChanged)
                OnChanged();
            sta->showMessage(QString());
        });
    });
    connect(chkCols, &QCheckBox::toggled, this, [this](bool on) {
        clb->setEnabled(on);
        PlaceParts();
    });
    connect(butCopy, &QPushButton::clicked, this, Guard([this] {
                if (Face)
                    Face->KKToClipBoard(FPID);
            }));
    if (Reg)
        LoadForm(*Reg, *this, Caption);
    PlaceParts();
}

// The tab hides this window with hide(), which does not pass through done(), so the form is saved
// here as well.
TfrmMAKKlassen::~TfrmMAKKlassen() {
    TryShow([this] {
        if (Reg)
            SaveForm(*Reg, *this, Caption);
    });
}

void TfrmMAKKlassen::done(int result) {
    TryShow([this] {
        if (Reg)
            SaveForm(*Reg, *this, Caption);
    });
    QDialog::done(result);
}

void TfrmMAKKlassen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceParts();
}

// Places the children by hand, since the dialog has no layout. It has to run after each change of
// size and of the column choice.
void TfrmMAKKlassen::PlaceParts() {
    const int m = 6;
    const int w = width() - 2 * m;
    chkCols->setGeometry(m, m, w / 2, chkCols->sizeHint().height());
    butCopy->setGeometry(width() - m - butCopy->sizeHint().width(), m, butCopy->sizeHint().width(),
                         butCopy->sizeHint().height());
    const int top = m + std::max(chkCols->sizeHint().height(), butCopy->sizeHint().height()) + m;
    // One row more than there are entries, so that the list needs no scrolling: eight entries of
    // 16 pixels give 144. An empty list has a row hint of -1, which the maximum lifts to 1.
    const int listHeight = (clb->count() + 1) * std::max(clb->sizeHintForRow(0), 1);
    clb->setGeometry(m, top, w, listHeight);
    clb->setVisible(chkCols->isChecked());
    const int staHeight = sta->sizeHint().height();
    sta->setGeometry(0, height() - staHeight, width(), staHeight);
    // Without the column choice the list covers it.
    const int trlTop = chkCols->isChecked() ? top + listHeight + 5 : top;
    trl->setGeometry(m, trlTop, w, std::max(height() - staHeight - trlTop, 0));
}

// Keeps a pointer to the face, which must outlive its use here. The tab passes -1 when no plan
// column has the focus, and that becomes plan 0.
void TfrmMAKKlassen::SetValues(TMAPlanFace& face, TMAPID pid) {
    Face = &face;
    FPID = ValidPID(pid) ? pid : 0;
    Fill();
}

void TfrmMAKKlassen::Fill() {
    TBusyAction busy(QStringLiteral("MA-Kontaktklassen berechnen"));
    // Setting check states below emits itemChanged for both lists. Without this flag the handlers
    // would write half-filled ticks back to the face and call Fill again from within itself.
    Filling = true;
    setWindowTitle(Caption + QStringLiteral(": ") + AskMAPlanName(FPID));
    trl->clear();
    // With the separators shown every contact number is a line of its own, so that the planner
    // can say where classes end.
    const bool sepAll = Face->KKCols.Contains(kkSep);
    const qint32 n = Face->GetKKCount(FPID, sepAll);
    for (qint32 k = 0; k < n; ++k) {
        auto* item = new QTreeWidgetItem(trl);
        item->setData(0, Qt::UserRole, k);
        for (int c = 0; c < KKColCount; ++c) {
            const auto col = TKKCol(c);
            if (col == kkSep) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(kkSep, Face->GetKKValue(FPID, sepAll, k, col, vfRaw).toBool() ? Qt::Checked
                                                                                                  : Qt::Unchecked);
            } else if (col == kkBar) {
                // The raw share goes under BarRole and no text is set, so the delegate draws the
                // bar alone.
                item->setData(kkBar, BarRole, Face->GetKKValue(FPID, sepAll, k, col, vfRaw));
            } else {
                item->setText(c, Face->GetKKValue(FPID, sepAll, k, col, vfCooked3).toString());
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    for (int i = 0; i < clb->count(); ++i) {
        QListWidgetItem* item = clb->item(i);
        const auto c = TKKCol(item->data(Qt::UserRole).toInt());
        item->setCheckState(Face->KKCols.Contains(c) ? Qt::Checked : Qt::Unchecked);
    }
    // The contact number column stays visible whatever is chosen, as it says which class a line
    // stands for.
    for (int c = 0; c < KKColCount; ++c)
        trl->setColumnHidden(c, c != kkKontakte && !Face->KKCols.Contains(TKKCol(c)));
    Filling = false;
}
