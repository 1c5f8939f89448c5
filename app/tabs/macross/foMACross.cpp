// app/tabs/macross/foMACross.cpp
#include "tabs/macross/foMACross.h"

#include "base/unError.h"
#include "base/unMainRequest.h"
#include "zielgruppen/foMAFind.h"
#include "zielgruppen/foMAGroup.h"
#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace {

// Edits a working copy of a cross table: SetValues loads it into FCross, the source pages build
// items for its rows or columns, and Confirm checks the size and stores the chosen results. The
// item vectors in FCross own the items, while list lines carry only raw pointers or ids under
// DataRole. A change to a vector is therefore followed by LoadList, and a drag inside a list by
// TakeListOrder. The adding methods do nothing until SetValues has set Plan. A new group is the
// exception to the working copy, as it goes into the plan at once.
constexpr int DataRole = Qt::UserRole;

// A void pointer keeps no type, so the result is valid only if the line was filled with a pointer
// of exactly this T. Lists that store ids, such as lstGrp and lstP, are read with toInt instead. A
// null item gives null, which callers rely on when a list has no current line.
template <class T> T* Data(const QListWidgetItem* i) {
    return i ? static_cast<T*>(i->data(DataRole).value<void*>()) : nullptr;
}

QListWidget* NewList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The four reader choices in a box; the first checked.
QButtonGroup* ReaderBox(QWidget* page, QBoxLayout* into) {
    auto* box = new QGroupBox(page);
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(page);
    for (const TMACrossReader r : {rdNutzer, rdKontakte, rdKernleser, rdWLK}) {
        auto* radio = new QRadioButton(MACrossReaderTitle(r), box);
        // The enum value is the button id, so checkedId can be cast straight back to
        // TMACrossReader when items are made.
        group->addButton(radio, r);
        layout->addWidget(radio);
    }
    group->button(rdNutzer)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

// The group editor and the find window are kept by reference and must outlive this dialog. FCross
// starts as an empty table, so the lists and the status line have something to read before
// SetValues.
TfrmMACross::TfrmMACross(const TDialogEnv& env, TfrmMAGroup& groupEditor, TfrmMAFind& find, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmMACross"), QStringLiteral("MA-Kreuztabelle ändern"), 1640, QSize(900, 600),
                 parent),
      GroupEditor(groupEditor), Find(find), FCross(std::make_unique<TMACross>(nullptr)) {
    setMinimumSize(530, 352);
    auto* main = new QVBoxLayout(this);
    auto* pages = new QHBoxLayout;
    main->addLayout(pages, 1);

    // ---- destinations
    pgcDst = new QTabWidget(this);
    // The tab index is compared with dsAllgemein, dsZeilen and dsSpalten, so the pages must be
    // added in the order of those values.
    pgcDst->setObjectName(QStringLiteral("pgcDst"));
    {
        auto* page = new QWidget(pgcDst);
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(QStringLiteral("Spaltenwerte"), page));
        auto* row = new QHBoxLayout;
        clb = new QListWidget(page);
        clb->setObjectName(QStringLiteral("clb"));
        row->addWidget(clb, 1);
        auto* arrows = new QVBoxLayout;
        butUp = NewButton(page, QStringLiteral("▲"), "butUp");
        butDown = NewButton(page, QStringLiteral("▼"), "butDown");
        arrows->addWidget(butUp);
        arrows->addWidget(butDown);
        arrows->addStretch();
        row->addLayout(arrows);
        l->addLayout(row);
        pgcDst->addTab(page, QStringLiteral("Allgemein"));
    }
    // Builds one destination page and hands its widgets back through references to the member
    // pointers, so rows and columns get the same layout and differ only in the members they fill.
    const auto destination = [this](const QString& caption, const char* list, QListWidget*& lst, QLineEdit*& titel,
                                    QLineEdit*& name, QPushButton*& del) {
        auto* page = new QWidget(pgcDst);
        auto* l = new QVBoxLayout(page);
        lst = NewList(page, list);
        // A drag moves just the lines of the widget. The items in FCross follow later, through the
        // rowsMoved connection and TakeListOrder.
        lst->setDragDropMode(QAbstractItemView::InternalMove);
        // Routes the Delete key of this list to eventFilter.
        lst->installEventFilter(this);
        l->addWidget(lst, 1);
        auto* form = new QGridLayout;
        form->addWidget(new QLabel(QStringLiteral("Titel"), page), 0, 0);
        titel = new QLineEdit(page);
        form->addWidget(titel, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("Name"), page), 1, 0);
        name = new QLineEdit(page);
        form->addWidget(name, 1, 1);
        del = NewButton(page, QStringLiteral("Entfernen"), "butDel");
        form->addWidget(del, 0, 2, 2, 1);
        l->addLayout(form);
        pgcDst->addTab(page, caption);
    };
    destination(QStringLiteral("Zeilen"), "lstR", lstR, ediRTitel, ediRName, butRDel);
    destination(QStringLiteral("Spalten"), "lstC", lstC, ediCTitel, ediCName, butCDel);
    ediRTitel->setObjectName(QStringLiteral("ediRTitel"));
    ediRName->setObjectName(QStringLiteral("ediRName"));
    ediCTitel->setObjectName(QStringLiteral("ediCTitel"));
    ediCName->setObjectName(QStringLiteral("ediCName"));
    pages->addWidget(pgcDst, 1);

    // ---- sources
    pgcSrc = new QTabWidget(this);
    // SetValues selects a page by its srMerkmale value, so the order in which the source pages are
    // added has to match TSrc.
    pgcSrc->setObjectName(QStringLiteral("pgcSrc"));
    {
        auto* page = new QWidget(pgcSrc);
        auto* l = new QVBoxLayout(page);
        trvM = new QTreeWidget(page);
        trvM->setObjectName(QStringLiteral("trvM"));
        trvM->setHeaderHidden(true);
        trvM->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->addWidget(trvM, 1);
        auto* row = new QHBoxLayout;
        butMAdd = NewButton(page, QStringLiteral("Hinzufügen"), "butMAdd");
        butFind = NewButton(page, QStringLiteral("Suchen"), "butFind");
        row->addWidget(butMAdd);
        row->addWidget(butFind);
        row->addStretch();
        l->addLayout(row);
        pgcSrc->addTab(page, QStringLiteral("Merkmale"));
    }
    {
        auto* page = new QWidget(pgcSrc);
        auto* l = new QVBoxLayout(page);
        lstGrp = NewList(page, "lstGrp");
        l->addWidget(lstGrp, 1);
        auto* row = new QHBoxLayout;
        butGAdd = NewButton(page, QStringLiteral("Hinzufügen"), "butGAdd");
        butNewGroup = NewButton(page, QStringLiteral("Neue Gruppe"), "butNewGroup");
        row->addWidget(butGAdd);
        row->addWidget(butNewGroup);
        row->addStretch();
        l->addLayout(row);
        pgcSrc->addTab(page, QStringLiteral("Gruppen"));
    }
    {
        auto* page = new QWidget(pgcSrc);
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(QStringLiteral("Name(* erlaubt)/Orv-Code/ZIS-Schlüssel"), page));
        ediZ = new QLineEdit(page);
        ediZ->setObjectName(QStringLiteral("ediZ"));
        l->addWidget(ediZ);
        lstZ = NewList(page, "lstZ");
        l->addWidget(lstZ, 1);
        rgZ = ReaderBox(page, l);
        auto* row = new QHBoxLayout;
        butZAdd = NewButton(page, QStringLiteral("Hinzufügen"), "butZAdd");
        butBooked = NewButton(page, QStringLiteral("Gebuchte hinzufügen"), "butBooked");
        row->addWidget(butZAdd);
        row->addWidget(butBooked);
        row->addStretch();
        l->addLayout(row);
        pgcSrc->addTab(page, QStringLiteral("Zeitungen"));
    }
    {
        auto* page = new QWidget(pgcSrc);
        auto* l = new QVBoxLayout(page);
        lstP = NewList(page, "lstP");
        l->addWidget(lstP, 1);
        rgP = ReaderBox(page, l);
        auto* row = new QHBoxLayout;
        butPAdd = NewButton(page, QStringLiteral("Hinzufügen"), "butPAdd");
        row->addWidget(butPAdd);
        row->addStretch();
        l->addLayout(row);
        pgcSrc->addTab(page, QStringLiteral("Pläne"));
    }
    {
        auto* page = new QWidget(pgcSrc);
        auto* l = new QVBoxLayout(page);
        ediGeb = new QLineEdit(page);
        ediGeb->setObjectName(QStringLiteral("ediGeb"));
        l->addWidget(ediGeb);
        auto* modes = new QHBoxLayout;
        rgGeb = new QButtonGroup(page);
        for (const auto& [mode, caption] :
             {std::pair{gsName, "Name (* erlaubt)"}, {gsPLZ, "Postleitzahl"}, {gsGKZ, "Kennziffer"}}) {
            auto* radio = new QRadioButton(QString::fromUtf8(caption), page);
            // As with the reader choice, the button id is the mode itself, and SearchAreas casts
            // checkedId back to it.
            rgGeb->addButton(radio, mode);
            modes->addWidget(radio);
        }
        // One button has to be checked from the start, as checkedId would otherwise return -1,
        // which is no search mode.
        rgGeb->button(gsName)->setChecked(true);
        modes->addStretch();
        l->addLayout(modes);
        lstGeb = NewList(page, "lstGeb");
        l->addWidget(lstGeb, 1);
        auto* row = new QHBoxLayout;
        butGebAdd = NewButton(page, QStringLiteral("Hinzufügen"), "butGebAdd");
        butBelegte = NewButton(page, QStringLiteral("Belegte hinzufügen"), "butBelegte");
        butStandorte = NewButton(page, QStringLiteral("Standorte hinzufügen"), "butStandorte");
        row->addWidget(butGebAdd);
        row->addWidget(butBelegte);
        row->addWidget(butStandorte);
        row->addStretch();
        l->addLayout(row);
        pgcSrc->addTab(page, QStringLiteral("Gebiete"));
    }
    pages->addWidget(pgcSrc, 1);
    main->addLayout(ButtonRow());
    sta = new QStatusBar(this);
    sta->setSizeGripEnabled(false);
    main->addWidget(sta);

    // ---- wiring
    const auto guarded = [](auto f) { return Guard(std::function<void()>(std::move(f))); };
    // The general page has no list to add to, so the sources are hidden there. AddTarget would
    // otherwise send additions to the columns, because it treats every page but the rows page that
    // way.
    connect(pgcDst, &QTabWidget::currentChanged, this, [this](int page) { pgcSrc->setVisible(page != dsAllgemein); });
    connect(butUp, &QPushButton::clicked, this, guarded([this] { MoveResult(-1); }));
    connect(butDown, &QPushButton::clicked, this, guarded([this] { MoveResult(1); }));
    for (const TDst dst : {dsZeilen, dsSpalten}) {
        QListWidget* lst = List(dst);
        // LoadList blocks this signal while it rebuilds the list and calls ShowEdits itself at the
        // end.
        connect(lst, &QListWidget::currentItemChanged, this, [this, dst] { ShowEdits(dst); });
        // A double click removes the whole selection, not just the line under the mouse.
        connect(lst, &QListWidget::itemDoubleClicked, this, guarded([this, dst] { RemoveSelected(dst); }));
        connect(lst->model(), &QAbstractItemModel::rowsMoved, this, [this, dst] {
            // After the drop has settled.
            QMetaObject::invokeMethod(
                this, [this, dst] { TryShow([this, dst] { TakeListOrder(dst); }); }, Qt::QueuedConnection);
        });
        connect(dst == dsZeilen ? butRDel : butCDel, &QPushButton::clicked, this,
                guarded([this, dst] { RemoveSelected(dst); }));
        // textEdited fires for typing only. With textChanged, the setText calls in ShowEdits would
        // write back into the items while the focus moves from line to line.
        connect(dst == dsZeilen ? ediRTitel : ediCTitel, &QLineEdit::textEdited, this,
                [this, dst](const QString& t) { SetTitle(dst, t); });
        connect(dst == dsZeilen ? ediRName : ediCName, &QLineEdit::textEdited, this,
                [this, dst](const QString& t) { SetName(dst, t); });
    }
    connect(butMAdd, &QPushButton::clicked, this, guarded([this] { AddFromSource(srMerkmale); }));
    connect(trvM, &QTreeWidget::itemDoubleClicked, this, guarded([this] { AddFromSource(srMerkmale); }));
    // The find window is shown without waiting for it to close, so the tree it works on has to be
    // set before it appears.
    connect(butFind, &QPushButton::clicked, this, guarded([this] {
                Find.SetTree(trvM);
                Find.show();
                Find.raise();
            }));
    connect(butGAdd, &QPushButton::clicked, this, guarded([this] { AddFromSource(srGruppen); }));
    connect(lstGrp, &QListWidget::itemDoubleClicked, this, guarded([this] { AddFromSource(srGruppen); }));
    connect(butNewGroup, &QPushButton::clicked, this, guarded([this] { NewGroup(); }));
    connect(ediZ, &QLineEdit::textChanged, this, [this](const QString& t) { TryShow([&] { SearchNewspapers(t); }); });
    connect(butZAdd, &QPushButton::clicked, this, guarded([this] { AddFromSource(srZeitungen); }));
    connect(lstZ, &QListWidget::itemDoubleClicked, this, guarded([this] { AddFromSource(srZeitungen); }));
    connect(butBooked, &QPushButton::clicked, this, guarded([this] { AddBooked(); }));
    connect(butPAdd, &QPushButton::clicked, this, guarded([this] { AddFromSource(srPlaene); }));
    connect(lstP, &QListWidget::itemDoubleClicked, this, guarded([this] { AddFromSource(srPlaene); }));
    connect(ediGeb, &QLineEdit::textChanged, this, [this](const QString& t) { TryShow([&] { SearchAreas(t); }); });
    // idClicked reports clicks only, so SearchAreas can check a button itself without starting
    // another search.
    connect(rgGeb, &QButtonGroup::idClicked, this, [this] { TryShow([this] { SearchAreas(ediGeb->text()); }); });
    connect(butGebAdd, &QPushButton::clicked, this, guarded([this] { AddFromSource(srGebiete); }));
    connect(lstGeb, &QListWidget::itemDoubleClicked, this, guarded([this] { AddFromSource(srGebiete); }));
    connect(butBelegte, &QPushButton::clicked, this, guarded([this] { AddBelegte(); }));
    connect(butStandorte, &QPushButton::clicked, this, guarded([this] { AddStandorte(); }));
}

TfrmMACross::~TfrmMACross() = default;

// ---- filling -----------------------------------------------------------------------------------

void TfrmMACross::SetValues(TMACrossFace& face) {
    // Kept as a bare pointer: the plan must live as long as the dialog is used with it.
    Plan = &face.Plan;
    FCross->Assign(face.Cross);
    const TMAData& data = Plan->MAView().Data();
    // The tree is rebuilt only for a different data object, judged by address. Reopening on the
    // same data keeps the tree's selection and expanded branches.
    if (TreeData != &data)
        FillTree(data);
    FillGroups();
    FillResults();
    lstP->clear();
    // The upper bound is included. A plan without a name gets a substitute, so pid 3 reads "Plan
    // 3", while pid 0 stands for the current plan.
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid) {
        QString name = AskMAPlanName(pid);
        if (name.isEmpty())
            name = pid == 0 ? QStringLiteral("Aktueller Plan") : QStringLiteral("Plan %1").arg(pid);
        auto* line = new QListWidgetItem(name, lstP);
        line->setData(DataRole, pid);
    }
    lstP->setCurrentRow(0);
    // Both searches run again even though their texts are unchanged: the old lines hold raw
    // pointers into the plan used before.
    SearchNewspapers(ediZ->text());
    SearchAreas(ediGeb->text());
    LoadList(dsZeilen);
    LoadList(dsSpalten);
    pgcDst->setCurrentIndex(dsAllgemein);
    pgcSrc->setCurrentIndex(srMerkmale);
    // Set by hand because currentChanged is not emitted when the general page was already the
    // current one.
    pgcSrc->setVisible(false);
    ShowStatus();
}

// TreeData also serves as the source of names when answers are added, so it has to match what the
// tree shows.
void TfrmMACross::FillTree(const TMAData& data) {
    TreeData = &data;
    FillMerkmalTree(*trvM, data);
}

void TfrmMACross::FillGroups() {
    lstGrp->clear();
    for (const auto& g : Plan->MAView().Groups()) {
        auto* line = new QListWidgetItem(g->Name, lstGrp);
        line->setData(DataRole, g->ID);
    }
    lstGrp->setCurrentRow(0);
}

void TfrmMACross::FillResults() {
    clb->clear();
    for (int i = 0; i < MACrossResultCount; ++i) {
        // Slots with crNone are unused and get no line, so the list can be shorter than the array
        // and a line number need not equal a slot number.
        const TCResult& r = FCross->CResults[std::size_t(i)];
        if (r.Value == crNone)
            continue;
        auto* line = new QListWidgetItem(MACrossResultListCaption(r.Value) + QStringLiteral(" (\"") +
                                             MACrossResultCaption(r.Value) + QStringLiteral("\")"),
                                         clb);
        // The line carries the result's value along with its tick, which lets Confirm read order
        // and visibility back from the list alone.
        line->setData(DataRole, int(r.Value));
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(r.Visible ? Qt::Checked : Qt::Unchecked);
    }
    clb->setCurrentRow(0);
}

// Whatever is not dsZeilen means the columns, here as in Items; the two must agree, since line
// numbers are used as indexes into the items.
QListWidget* TfrmMACross::List(TDst dst) const { return dst == dsZeilen ? lstR : lstC; }

TMACrossItems& TfrmMACross::Items(TDst dst) const { return dst == dsZeilen ? FCross->Rows : FCross->Cols; }

void TfrmMACross::LoadList(TDst dst) {
    QListWidget* lst = List(dst);
    const int row = lst->currentRow();
    // After a removal the old lines still point to destroyed items. Without the block, clearing
    // could call ShowEdits on one of them.
    const QSignalBlocker block(lst);
    lst->clear();
    for (const auto& i : Items(dst)) {
        auto* line = new QListWidgetItem(i->Inhalt, lst);
        line->setData(DataRole, QVariant::fromValue<void*>(i.get()));
    }
    if (lst->count() > 0)
        lst->setCurrentRow(row >= 0 && row < lst->count() ? row : 0);
    ShowEdits(dst);
    ShowStatus();
}

// Without a current line both fields are emptied, so they do not show the texts of a removed item.
void TfrmMACross::ShowEdits(TDst dst) {
    const TMACrossItem* i = Data<TMACrossItem>(List(dst)->currentItem());
    (dst == dsZeilen ? ediRTitel : ediCTitel)->setText(i ? i->MName : QString());
    (dst == dsZeilen ? ediRName : ediCName)->setText(i ? i->WName : QString());
}

void TfrmMACross::ShowStatus() {
    sta->showMessage(QStringLiteral("%1 Zeilen × %2 Spalten").arg(FCross->Rows.size()).arg(FCross->Cols.size()));
}

// ---- adding ------------------------------------------------------------------------------------

TfrmMACross::TDst TfrmMACross::AddTarget() const { return pgcDst->currentIndex() == dsZeilen ? dsZeilen : dsSpalten; }

// Takes over the new items, gives each an ID from the table and appends them to the destination on
// display. An empty list changes nothing, so callers need not check whether anything was selected.
void TfrmMACross::Add(std::vector<std::unique_ptr<TMACrossItem>> items) {
    if (items.empty())
        return;
    const TDst dst = AddTarget();
    TMACrossItems& to = Items(dst);
    const std::size_t first = to.size();
    for (auto& i : items) {
        i->ID = FCross->GetNewCID();
        to.push_back(std::move(i));
    }
    LoadList(dst);
    QListWidget* lst = List(dst);
    // LoadList has just set a current line from before the addition; clearing leaves only the new
    // lines selected.
    lst->clearSelection();
    for (std::size_t r = first; r < to.size(); ++r)
        lst->item(int(r))->setSelected(true);
    // The Current flag moves the focus alone and leaves the selection made above as it is.
    lst->setCurrentRow(int(to.size()) - 1, QItemSelectionModel::Current);
    lst->scrollToItem(lst->currentItem());
    ShowEdits(dst);
}

// An answer takes over the title its question already has in the destination list, including one
// the planner typed. Only a question not yet present there gets the name from the survey data, or
// an empty title without a tree.
QString TfrmMACross::DefaultTitel(const TMAItem& item) const {
    for (const auto& i : Items(AddTarget()))
        if (i->Typ == ciItem && i->ItemKonst == item.Rec.Konst)
            return i->MName;
    return TreeData ? TreeData->GetName(item.Rec.MName) : QString();
}

// Turns the selection of one source page into new items and passes them to Add, which picks the
// destination. The busy cursor ends with the scope, also when an exception leaves it.
void TfrmMACross::AddFromSource(TSrc src) {
    if (!Plan)
        return;
    TBusyCursor busy;
    std::vector<std::unique_ptr<TMACrossItem>> items;
    const auto selected = [](QListWidget* l) {
        const QList<QListWidgetItem*> chosen = l->selectedItems();
        std::vector<QListWidgetItem*> rows(chosen.begin(), chosen.end());
        // selectedItems promises no order, so the lines are sorted by position to add them as they
        // are displayed.
        std::sort(rows.begin(), rows.end(), [l](auto* a, auto* b) { return l->row(a) < l->row(b); });
        return rows;
    };
    switch (src) {
    case srMerkmale: {
        // Topics and characteristics add every answer below them, in tree order, each once.
        std::set<const TMAItem*> seen;
        std::vector<const TMAItem*> answers;
        for (QTreeWidgetItemIterator it(trvM); *it; ++it) {
            // Climbs from the node to the root and stops at the first selected one. An answer is
            // thus taken whether it, its question or a topic above is selected.
            bool chosen = false;
            for (const QTreeWidgetItem* p = *it; p && !chosen; p = p->parent())
                chosen = p->isSelected();
            // Nodes that carry no answer give null and are skipped. The set catches an answer that
            // occurs at several places in the tree, and the vector keeps the order of the first
            // finds.
            if (const TMAItem* a = MerkmalItem(*it); chosen && a && seen.insert(a).second)
                answers.push_back(a);
        }
        // DefaultTitel sees only items already in the destination, not those gathered here, which
        // is why a second pass aligns the titles.
        for (const TMAItem* a : answers) {
            items.push_back(NewMerkmalItem(*TreeData, *a, DefaultTitel(*a)));
        }
        // The titles of answers added together follow the first of their question.
        for (std::size_t k = 0; k < items.size(); ++k)
            for (std::size_t j = 0; j < k; ++j)
                if (items[j]->ItemKonst == items[k]->ItemKonst) {
                    // With ItemKonst values 7, 9 and 7, the third item finds the first at j = 0
                    // and takes its title; the second finds no match and keeps its own.
                    items[k]->MName = items[j]->MName;
                    break;
                }
        trvM->setFocus();
        break;
    }
    case srGruppen:
        for (QListWidgetItem* l : selected(lstGrp))
            items.push_back(NewGroupItem(l->data(DataRole).toInt(), l->text()));
        break;
    case srZeitungen:
        for (QListWidgetItem* l : selected(lstZ))
            if (const TZBasis* b = Data<TZBasis>(l))
                items.push_back(NewTraegerItem(b->Code(), b->Name(), TMACrossReader(rgZ->checkedId())));
        break;
    case srPlaene:
        for (QListWidgetItem* l : selected(lstP))
            items.push_back(NewPlanItem(l->data(DataRole).toInt(), l->text(), TMACrossReader(rgP->checkedId())));
        break;
    case srGebiete:
        for (QListWidgetItem* l : selected(lstGeb))
            if (const TGBasis* b = Data<TGBasis>(l))
                items.push_back(NewAreaItem(b->Code(), AreaText(*b)));
        break;
    }
    Add(std::move(items));
}

void TfrmMACross::AddBooked() {
    if (!Plan)
        return;
    TBusyCursor busy;
    std::vector<std::unique_ptr<TMACrossItem>> items;
    // Plan 0 is the current plan, and its entries are indexed by newspaper code. Index 0 is passed
    // over: the values 0, 0, 3, 0, 1 give the codes 2 and 4.
    const TMAPlan booked = Plan->MAView().Plaene->GetPlan(0);
    for (std::size_t code = 1; code < booked.size(); ++code)
        if (booked[code] != 0)
            if (const TZBasis* b = Plan->ZView().GetBasis(qint32(code)))
                items.push_back(NewTraegerItem(b->Code(), b->Name(), TMACrossReader(rgZ->checkedId())));
    Add(std::move(items));
}

// Takes areas of the kind the view is set to, and only those with gbVoll; other states of Belegung
// are left out.
void TfrmMACross::AddBelegte() {
    if (!Plan)
        return;
    TBusyCursor busy;
    std::vector<std::unique_ptr<TMACrossItem>> items;
    const TGView& g = Plan->GView();
    for (const auto& b : g.Basen)
        if (b->Art() == g.Art && b->Belegung() == gbVoll)
            items.push_back(NewAreaItem(b->Code(), AreaText(*b)));
    Add(std::move(items));
}

// Unlike the areas above, these are added without a filter and identified by ID instead of Code().
void TfrmMACross::AddStandorte() {
    if (!Plan)
        return;
    std::vector<std::unique_ptr<TMACrossItem>> items;
    for (const auto& o : Plan->OView().Basen)
        items.push_back(NewAreaItem(o->ID, AreaText(*o)));
    Add(std::move(items));
}

// The editor gets the group's values and the result is copied back only after OK, so a cancelled
// group is destroyed here without having reached the plan.
void TfrmMACross::NewGroup() {
    if (!Plan)
        return;
    TMAView& ma = Plan->MAView();
    std::unique_ptr<TMAGroup> g = ma.NewGroup();
    g->ID = ma.GetNewGID(); // used up, also when the planner cancels
    GroupEditor.SetValues(ma, *g);
    if (!GroupEditor.Execute())
        return;
    g->Assign(GroupEditor.Group());
    // Its own undo step: the group stays in the plan even when this editor is cancelled.
    const THostStep step(Steps, QStringLiteral("Neue MA-Gruppe"));
    // The step object above must exist before this call so that the change falls inside it.
    // Ownership moves to the plan, and g must not be used afterwards.
    ma.AddGroup(std::move(g));
    // Sent once the group is in the plan, so that receivers who read the groups find it.
    SendMAGroupsChanged();
    FillGroups();
    // FillGroups puts the focus on the first line, so it is moved to the last one, where the new
    // group is listed.
    lstGrp->setCurrentRow(lstGrp->count() - 1);
}

// ---- the lists ---------------------------------------------------------------------------------

void TfrmMACross::RemoveSelected(TDst dst) {
    QListWidget* lst = List(dst);
    // Collects the addresses before anything is erased, because the lines are the only link from
    // the selection to the items.
    std::set<const TMACrossItem*> gone;
    for (const QListWidgetItem* l : lst->selectedItems())
        gone.insert(Data<TMACrossItem>(l));
    if (gone.empty())
        return;
    // This destroys the items while their lines still hold the pointers. LoadList has to follow at
    // once, with no read of the list in between.
    std::erase_if(Items(dst), [&gone](const auto& i) { return gone.count(i.get()) > 0; });
    LoadList(dst);
}

// Brings the items into the order the list shows after a drag. Items A, B, C with the lines C, A,
// B get the positions 1, 2, 0 and end up as C, A, B. An item without a line would go to the end,
// since find returns end for it. The list needs no reload, as it already has the new order.
void TfrmMACross::TakeListOrder(TDst dst) {
    QListWidget* lst = List(dst);
    TMACrossItems& items = Items(dst);
    std::vector<const TMACrossItem*> order;
    for (int r = 0; r < lst->count(); ++r)
        order.push_back(Data<TMACrossItem>(lst->item(r)));
    std::stable_sort(items.begin(), items.end(), [&order](const auto& a, const auto& b) {
        return std::find(order.begin(), order.end(), a.get()) < std::find(order.begin(), order.end(), b.get());
    });
}

// Item lines show Inhalt and not the title, so the list need not be rebuilt while the planner
// types. Items of a type other than ciItem are renamed alone, even if another has the same title.
void TfrmMACross::SetTitle(TDst dst, const QString& title) {
    TMACrossItem* focused = Data<TMACrossItem>(List(dst)->currentItem());
    if (!focused)
        return;
    // The answers of one question stay under one header.
    for (const auto& i : Items(dst))
        if (i.get() == focused || (focused->Typ == ciItem && i->Typ == ciItem && i->ItemKonst == focused->ItemKonst))
            i->MName = title;
}

// Unlike the title, the name belongs to a single item, so other answers of the question keep
// theirs.
void TfrmMACross::SetName(TDst dst, const QString& name) {
    if (TMACrossItem* focused = Data<TMACrossItem>(List(dst)->currentItem()))
        focused->WName = name;
}

void TfrmMACross::MoveResult(int delta) {
    const int row = clb->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= clb->count())
        return;
    // takeItem hands the line over without deleting it, so its value and tick survive the move,
    // and insertItem gives it back to the list.
    QListWidgetItem* line = clb->takeItem(row);
    clb->insertItem(to, line);
    clb->setCurrentRow(to);
}

// ---- searching ---------------------------------------------------------------------------------

void TfrmMACross::SearchNewspapers(const QString& text) {
    // Cleared before the checks, so that an emptied search field also empties the list.
    lstZ->clear();
    if (!Plan || text.isEmpty())
        return;
    for (const auto& [name, b] : Plan->ZView().PatternSearch(text)) {
        auto* line = new QListWidgetItem(name, lstZ);
        // Stored without its type; AddFromSource reads it back as a TZBasis, so the two places
        // must change together.
        line->setData(DataRole, QVariant::fromValue<void*>(b));
    }
    lstZ->setCurrentRow(0);
}

void TfrmMACross::SearchAreas(const QString& text) {
    // The text can override the chosen mode. The button is then set to the mode really used, which
    // must be one of the three offered.
    const TGSearchMode mode = GSearchModeFor(text, TGSearchMode(rgGeb->checkedId()));
    rgGeb->button(mode)->setChecked(true);
    lstGeb->clear();
    if (!Plan)
        return;
    // The leading colons are needed because the member function of the same name hides the free
    // one.
    for (const auto& [t, b] : ::SearchAreas(Plan->GView(), text, mode)) {
        auto* line = new QListWidgetItem(t, lstGeb);
        line->setData(DataRole, QVariant::fromValue<void*>(b));
    }
    lstGeb->setCurrentRow(0);
}

// ---- OK ----------------------------------------------------------------------------------------

void TfrmMACross::Confirm() {
    // Checked before the window closes, so that the planner keeps what he changed.
    if (qint64(FCross->Rows.size()) * qint64(FCross->Cols.size()) > MACrossMaxCells)
        throw EError(QStringLiteral("Zuviele Einträge in der Kreuztabelle"));
    // The slots are reset first because the list can have fewer lines than the array. With three
    // lines, slots 0 to 2 are filled below and the rest keep the default value instead of old
    // results.
    for (int i = 0; i < MACrossResultCount; ++i)
        FCross->CResults[std::size_t(i)] = {};
    for (int i = 0; i < clb->count() && i < MACrossResultCount; ++i) {
        const QListWidgetItem* line = clb->item(i);
        // The position in the list becomes the slot, which is how the order set with the arrow
        // buttons reaches the table.
        FCross->CResults[std::size_t(i)] = {TMACrossResult(line->data(DataRole).toInt()),
                                            line->checkState() == Qt::Checked};
    }
}

// The key event cast is reached only after the type check. Delete is taken from the two
// destination lists alone, so it still edits text in the input fields.
bool TfrmMACross::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        (watched == lstR || watched == lstC)) {
        // TryShow reports errors at this point, since exceptions must not pass through Qt's event
        // handling. Returning true keeps the list from handling the key as well.
        TryShow([&] { RemoveSelected(watched == lstR ? dsZeilen : dsSpalten); });
        return true;
    }
    return TColDialog::eventFilter(watched, event);
}
