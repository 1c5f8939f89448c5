// app/dialogs/map/foXGrenze.cpp
#include "dialogs/map/foXGrenze.h"

#include "base/unFormat.h"
#include "dialogs/map/unColorDialog.h"
#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "gui/unGuiUtils.h"
#include "map/unMap.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int HelpXGrenze = 1760;
// Each list entry carries its outline's ID under this role instead of a pointer; Outline looks the
// outline up again on each use.
constexpr int IDRole = Qt::UserRole;

// A click on the grey box checks it; otherwise a click toggles between checked and unchecked. The
// grey state only shows selected outlines of both sorts.
class TVisibleBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt's own tristate box would step through the grey state on clicks as well. Here a click
    // leaves the box either checked or unchecked, which VisibleClicked relies on.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// An entry: the outline's name, after a box in its colour while it is shown on the maps.
class TXGrenzeDelegate : public QStyledItemDelegate {
public:
    // The delegate asks the window for the outline while painting, so colour and visibility are
    // not stored in the list items. After a change of either, a repaint of the list is enough.
    TXGrenzeDelegate(const TfrmXGrenze& window, QObject* parent) : QStyledItemDelegate(parent), Window(window) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::ToolTipBase));
        // Half the row height is the unit of the layout. In a row 20 pixels high the box ends at
        // 20 and the text starts at 30. Entries without a box keep the same indent, so the names
        // line up.
        const int half = r.height() / 2;
        p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ToolTipText));
        const QRect text(r.left() + 3 * half, r.top(), r.width() - 3 * half, r.height());
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        // The outline can be null when the map no longer finds the ID; the entry then shows its
        // name without a box.
        if (const TXGrenze* xg = Window.Outline(index.row()); xg && xg->Visible) {
            p->setBrush(ColorFromRef(xg->Color));
            p->drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.left() + 2 * half, r.bottom() - 1)));
        }
        if (option.state & QStyle::State_HasFocus) {
            // The brush may still hold the outline's colour from the box, and drawRect would fill
            // the whole row with it.
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(pal.color(selected ? QPalette::HighlightedText : QPalette::ToolTipText), 1, Qt::DotLine));
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The height depends on the font alone, so all rows are equally high, as the list's
        // uniform item sizes require.
        s.setHeight(option.fontMetrics.height() + 2);
        return s;
    }

private:
    const TfrmXGrenze& Window;
};

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // The buddy makes the letter after the & in the caption a shortcut that moves the focus to
    // that control.
    l->setBuddy(buddy);
    return l;
}

} // namespace

// ---- the areas and their sums ----------------------------------------------------------------

std::vector<TGBasis*> XGrenzenGebiete(const std::vector<const TXGrenze*>& list) {
    std::vector<TGBasis*> areas;
    // Outlines may share areas. An area counts once, at its first appearance, or the sums built
    // from the result would include its inhabitants twice. The vector keeps the order of
    // discovery, which the set alone would lose.
    std::unordered_set<const TGBasis*> seen;
    const auto take = [&](TGBasis* b) {
        if (seen.insert(b).second)
            areas.push_back(b);
    };
    for (const TXGrenze* xg : list)
        for (TGBasis* g : xg->GetGebiete()) {
            // An area of the kind gaGem is taken itself; any other is replaced by its direct
            // children, one level down and no further.
            if (g->Art() == gaGem)
                take(g);
            else
                for (TGBasis* c : g->Children)
                    take(c);
        }
    return areas;
}

QStringList XGrenzenSumLines(const std::vector<TGBasis*>& areas) {
    // Also the text for an empty selection, since ShowValues passes on whatever the selected
    // outlines yield.
    if (areas.empty())
        return {QStringLiteral("Undefiniertes Gebiet")};
    // Summed in 64 bits, so that adding up many areas does not overflow a 32 bit integer.
    qint64 einw = 0;
    qint64 einw14 = 0;
    qint64 haushalte = 0;
    for (const TGBasis* b : areas) {
        einw += b->Gebiet.DtEinw();
        einw14 += b->Gebiet.DtEinwAb14();
        haushalte += b->Gebiet.DtHaushalte();
    }
    // Groups the thousands and shows no decimals; the final 0 in the pattern makes a sum of zero
    // appear as 0 and not as an empty text.
    const QString format = QStringLiteral("#,##0");
    return {QStringLiteral("Dt. Einwohner: ") + FormatFloat(format, double(einw)),
            QStringLiteral("Dt. Einwohner 14+: ") + FormatFloat(format, double(einw14)),
            QStringLiteral("Dt. Haushalte: ") + FormatFloat(format, double(haushalte))};
}

// ---- the window ------------------------------------------------------------------------------

TfrmXGrenze::TfrmXGrenze(TReg* reg, QWidget* parent)
    : TToolWindow(reg, QStringLiteral("frmXGrenze"), XGrenzeKindPlural(xgTraeger), HelpXGrenze, parent) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(343, 400);
    resize(343, 460);

    // The list and the sum field share the tooltip colours. The list's delegate paints its rows
    // with the same two palette roles, so rows and empty space match.
    QPalette paper = palette();
    paper.setColor(QPalette::Base, paper.color(QPalette::ToolTipBase));
    paper.setColor(QPalette::Text, paper.color(QPalette::ToolTipText));

    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lst->setPalette(paper);
    lst->setUniformItemSizes(true);
    lst->setItemDelegate(new TXGrenzeDelegate(*this, lst));

    mem = new QPlainTextEdit(this);
    mem->setObjectName(QStringLiteral("mem"));
    mem->setReadOnly(true);
    mem->setPalette(paper);
    mem->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for the three lines of XGrenzenSumLines. With a line spacing of 15 and a frame of 1
    // this gives 45 + 2 + 10 = 57 pixels.
    mem->setFixedHeight(mem->fontMetrics().lineSpacing() * 3 + 2 * mem->frameWidth() + 10);

    cmbHatch = new QComboBox(this);
    cmbHatch->setObjectName(QStringLiteral("cmbHatch"));
    // Entries are added in the order of the enum, so that index and value agree: ShowValues
    // selects by index, while "Setzen" reads the value from the item data. The density box below
    // works the same way.
    for (int h = 0; h < HatchTypeCount; ++h)
        cmbHatch->addItem(HatchTypeName(THatchType(h)), h);
    cmbDensity = new QComboBox(this);
    cmbDensity->setObjectName(QStringLiteral("cmbDensity"));
    for (int d = 0; d < HatchDensityCount; ++d)
        cmbDensity->addItem(HatchDensityName(THatchDensity(d)), d);
    cmbDensity->setCurrentIndex(hd2);

    panColor = new QFrame(this);
    panColor->setObjectName(QStringLiteral("panColor"));
    panColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The colour is set as the palette's window colour, which shows because the panel fills its
    // own background.
    panColor->setAutoFillBackground(true);
    panColor->setMinimumSize(48, cmbHatch->sizeHint().height());
    butColor = new QPushButton(QStringLiteral("..."), this);
    butColor->setObjectName(QStringLiteral("butColor"));
    butColor->setFixedWidth(butColor->fontMetrics().horizontalAdvance(QStringLiteral("......")) + 12);
    butSet = new QPushButton(QStringLiteral("Setzen"), this);
    butSet->setObjectName(QStringLiteral("butSet"));
    butInit = new QPushButton(QStringLiteral("Initialisieren"), this);
    butInit->setObjectName(QStringLiteral("butInit"));
    chkVisible = new TVisibleBox(QStringLiteral("Auf der Karte zeigen"), this);
    chkVisible->setObjectName(QStringLiteral("chkVisible"));
    chkVisible->setTristate(true);
    QFont bold = chkVisible->font();
    bold.setBold(true);
    chkVisible->setFont(bold);
    butBelegen = new QPushButton(QStringLiteral("Gebiet belegen"), this);
    butBelegen->setObjectName(QStringLiteral("butBelegen"));
    butCopy = new QPushButton(QStringLiteral("Liste kopieren"), this);
    butCopy->setObjectName(QStringLiteral("butCopy"));
    SetPanelColor(clYellow);

    auto* look = new QGridLayout;
    look->setContentsMargins(0, 0, 0, 0);
    look->addWidget(Caption(QStringLiteral("&Schraffur"), cmbHatch, this), 0, 0);
    look->addWidget(cmbHatch, 0, 1, 1, 2);
    look->addWidget(butSet, 0, 3);
    look->addWidget(Caption(QStringLiteral("&Dichte"), cmbDensity, this), 1, 0);
    look->addWidget(cmbDensity, 1, 1, 1, 2);
    look->addWidget(butInit, 1, 3);
    look->addWidget(Caption(QStringLiteral("&Farbe"), butColor, this), 2, 0);
    look->addWidget(panColor, 2, 1);
    look->addWidget(butColor, 2, 2);
    look->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(butBelegen);
    bottom->addStretch(1);
    bottom->addWidget(butCopy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(lst, 1);
    layout->addWidget(mem);
    layout->addLayout(look);
    layout->addWidget(chkVisible);
    layout->addLayout(bottom);

    QAction* actCopy = nullptr;
    AddEditActions(actSelectAll, actCopy);
    connect(actSelectAll, &QAction::triggered, this, Guard([this] {
                lst->selectAll();
                ShowValues();
            }));
    // The copy action goes through the button, so both copy the text of the map's outlines,
    // whatever is selected in the list.
    connect(actCopy, &QAction::triggered, butCopy, &QPushButton::click);
    // Both signals are needed. The selection decides the check box and the sums, the current row
    // decides colour, hatch and density, and the keyboard can move the current row without
    // changing the selection.
    connect(lst, &QListWidget::itemSelectionChanged, this, Guard([this] { ShowValues(); }));
    connect(lst, &QListWidget::currentRowChanged, this, Guard([this] { ShowValues(); }));
    connect(butColor, &QPushButton::clicked, this, Guard([this] {
                // Choosing a colour changes the panel alone; the selected outlines get it with
                // "Setzen".
                TColor c = FPanelColor;
                if (ExecColorDialog(this, c))
                    SetPanelColor(c);
            }));
    connect(butSet, &QPushButton::clicked, this, Guard([this] {
                // The control values are read once, up front, and captured by value, so all
                // selected outlines get the same look.
                const TColor color = FPanelColor;
                const auto hatch = THatchType(cmbHatch->currentData().toInt());
                const auto density = THatchDensity(cmbDensity->currentData().toInt());
                ChangeSelected([=](const std::vector<TXGrenze*>& selected) {
                    for (TXGrenze* xg : selected) {
                        xg->Color = color;
                        xg->Hatch = hatch;
                        xg->Density = density;
                    }
                });
            }));
    connect(butInit, &QPushButton::clicked, this, Guard([this] {
                ChangeSelected([](const std::vector<TXGrenze*>& selected) {
                    for (TXGrenze* xg : selected)
                        xg->InitColor();
                });
            }));
    // Connected to clicked, which Qt emits for user clicks and not for setCheckState, so
    // ShowValues can set the box without changing any outline.
    connect(chkVisible, &QCheckBox::clicked, this, Guard([this] { VisibleClicked(); }));
    connect(butBelegen, &QPushButton::clicked, this, Guard([this] { Belegen(); }));
    connect(butCopy, &QPushButton::clicked, this, Guard([this] {
                if (!Map)
                    return;
                TBusyCursor busy;
                QGuiApplication::clipboard()->setText(Map->XGrenzen.ListText());
            }));
    // Works before Init as well: without a map no outline is found, which gives the grey box and
    // the text for an undefined area.
    ShowValues();
}

void TfrmXGrenze::SetPanelColor(TColor c) {
    // This field is the colour that "Setzen" applies; the panel merely displays it.
    FPanelColor = c;
    QPalette p = panColor->palette();
    p.setColor(QPalette::Window, ColorFromRef(c));
    panColor->setPalette(p);
}

void TfrmXGrenze::Init(TMap& map) {
    // The window keeps a pointer and does not own the map. The list is then refilled with the
    // map's visible outlines of the current kind, none of them selected.
    Map = &map;
    SetValues({}, FKind);
}

TXGrenze* TfrmXGrenze::Outline(int row) const {
    // A row of -1, as for a list without a current row, yields no item and so a null outline;
    // callers have to test for it.
    const QListWidgetItem* item = lst->item(row);
    return item && Map ? Map->XGrenzen.GetXGrenze(item->data(IDRole).toInt(), FKind) : nullptr;
}

std::vector<TXGrenze*> TfrmXGrenze::Selected() const {
    std::vector<TXGrenze*> l;
    // Goes through the rows from top to bottom, so the result is in list order whatever order the
    // entries were selected in; VisibleClicked depends on that. Entries whose outline is not found
    // are left out.
    for (int i = 0; i < lst->count(); ++i)
        if (lst->item(i)->isSelected())
            if (TXGrenze* xg = Outline(i))
                l.push_back(xg);
    return l;
}

void TfrmXGrenze::SetValues(const std::vector<TXGrenze*>& list, TXGrenzeKind kind) {
    FKind = kind;
    setWindowTitle(XGrenzeKindPlural(kind));
    // Matches the check in Belegen, which does nothing for other kinds.
    butBelegen->setEnabled(kind == xgTraeger);

    struct TEntry {
        QString Name;
        qint32 ID;
        bool Selected;
    };
    std::vector<TEntry> entries;
    // Filters repeated outlines in the input and keeps the visible ones from being listed a second
    // time. Given the IDs 4, 4 and 7 while the map shows 7 and 9, the list gets 4 and 7 selected
    // and 9 unselected.
    std::unordered_set<qint32> given;
    for (const TXGrenze* xg : list)
        if (xg && xg->Kind == kind && given.insert(xg->ID).second)
            entries.push_back({xg->GetName(false), xg->ID, true});
    if (Map)
        for (const auto& xg : Map->XGrenzen.List)
            if (xg->Kind == kind && xg->Visible && !given.contains(xg->ID))
                entries.push_back({xg->GetName(false), xg->ID, false});
    // A stable sort keeps entries with equal names in the order of collection, the given ones
    // before the merely visible ones.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        return LocaleCompare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });

    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    // Clearing and selecting would otherwise call ShowValues for a half filled list. As the
    // signals are lost, ShowValues is called explicitly at the end.
    const QSignalBlocker block(lst);
    lst->clear();
    int first = -1;
    for (const TEntry& e : entries) {
        // Created with the list as parent, which appends it at once. That must come before
        // setSelected, because the selection belongs to the list and not to the item.
        auto* item = new QListWidgetItem(e.Name, lst);
        item->setData(IDRole, e.ID);
        item->setSelected(e.Selected);
        if (e.Selected && first < 0)
            first = lst->count() - 1;
    }
    if (first >= 0)
        lst->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    ShowValues();
}

void TfrmXGrenze::ShowValues() {
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    // Colour, hatch and density come from the current row, even if several are selected. Without a
    // current outline the controls keep their last values.
    if (const TXGrenze* xg = Outline(lst->currentRow())) {
        SetPanelColor(xg->Color);
        cmbHatch->setCurrentIndex(xg->Hatch);
        cmbDensity->setCurrentIndex(xg->Density);
    }
    const std::vector<TXGrenze*> selected = Selected();
    const auto visible =
        std::count_if(selected.begin(), selected.end(), [](const TXGrenze* xg) { return xg->Visible; });
    // Checked if all selected outlines are visible, unchecked if none is. Two visible out of three
    // gives grey, and so does an empty selection, which is why emptiness is tested in both
    // branches.
    if (!selected.empty() && visible == qsizetype(selected.size()))
        chkVisible->setCheckState(Qt::Checked);
    else if (!selected.empty() && visible == 0)
        chkVisible->setCheckState(Qt::Unchecked);
    else
        chkVisible->setCheckState(Qt::PartiallyChecked);
    mem->setPlainText(
        XGrenzenSumLines(XGrenzenGebiete(std::vector<const TXGrenze*>(selected.begin(), selected.end()))).join(u'\n'));
}

void TfrmXGrenze::ChangeSelected(const std::function<void(const std::vector<TXGrenze*>&)>& change) {
    const std::vector<TXGrenze*> selected = Selected();
    // Opened before the change and alive until the method returns, so the change and the event
    // after it fall within one step. Its text takes the kind from the window title.
    const THostStep step(Steps, windowTitle() + QStringLiteral(" ändern"));
    change(selected);
    Map->Changed.Raise();
    // The list items themselves have not changed, so the view would not know that the colour boxes
    // drawn by the delegate need repainting.
    lst->viewport()->update();
}

void TfrmXGrenze::VisibleClicked() {
    if (Showing || !Map)
        return;
    // Qt has already switched the box when the click arrives, so this is the new state, and it
    // applies to all selected outlines even if they differed before.
    const bool visible = chkVisible->checkState() == Qt::Checked;
    ChangeSelected([this, visible](const std::vector<TXGrenze*>& selected) {
        // From the last entry to the first, so that the first selected outline ends on top.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            (*it)->Visible = visible;
            // With A, B and C selected in list order, C goes to the front first, then B, then A,
            // which leaves A above the others.
            Map->XGrenzen.ToFront(*it);
        }
    });
    // Brings the box back in line with the selection: a click with nothing selected has checked
    // the box, and this turns it grey again.
    ShowValues();
}

void TfrmXGrenze::Belegen() {
    if (!Map || FKind != xgTraeger)
        return;
    const THostStep step(Steps, QStringLiteral("Gebiet belegen"));
    const std::vector<TXGrenze*> selected = Selected();
    // The tabs and their maps follow the plan's event of the completion.
    for (TGBasis* b : XGrenzenGebiete(std::vector<const TXGrenze*>(selected.begin(), selected.end())))
        b->SetBelegung(true);
    // Called once after the loop, so the plan completes the assignment for all areas together and
    // not after each one.
    Map->GView.CompleteBelegung();
}
