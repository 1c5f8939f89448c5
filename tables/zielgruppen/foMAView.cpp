// tables/zielgruppen/foMAView.cpp
#include "zielgruppen/foMAView.h"

#include "base/unError.h"
#include "base/unMainRequest.h"
#include "booking/unZSetup.h"
#include "zielgruppen/foMAGroup.h"
#include "gui/unAppError.h"
#include "gui/unRegForms.h"
#include "plan/unPlan.h"
#include "views/unZView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int HelpMAView = 1700;
// The trailing blank is the window's own: its placement is kept under this caption.
const QString Caption = QStringLiteral("MA-Zielgruppen ");

// A row stands at the same index as its value label in labValues. Too many rows do not compile;
// too few leave a null Label and a Kind of 0, so ResultCount has to change with the table.
struct TResultRow {
    const char* Label;
    int Kind; // a TMAPResult, or -1 for the cost basis and -2 for the source
};
const TResultRow ResultRows[TfrmMAView::ResultCount] = {
    {"Reichweite [%]", mpNRWPro},
    {"Nutzer [Tsd]", mpNRWTsd},
    {"€ pro 1000 Nutzer", mpPrNRW},
    {"GRP [%]", mpBRWPro},
    {"Kontakte [Tsd]", mpBRWTsd},
    {"€ pro 1000 Kontakte", mpPrBRW},
    {"Fälle", mpFal},
    {"Interviews", mpInt},
    {"Kontakte pro Nutzer", mpKonNut},
    {"Kosten [€]", mpPr},
    {"Kostenart", -1},
    {"Quelle", -2},
};

// A group the planner made; the built-in ones stay as they are.
bool Editable(qint32 gid) { return gid >= GIDUser; }

} // namespace

// The window keeps the editor as a reference, so the editor has to outlive it, and uses the same
// one in New and Change. Reg may be null: then no placement is loaded or saved.
TfrmMAView::TfrmMAView(TReg* reg, std::function<void(int)> showHelp, TfrmMAGroup& editor, QWidget* parent)
    : QDialog(parent), Reg(reg), Editor(editor) {
    setObjectName(QStringLiteral("frmMAView"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(720, 480);
    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    Mem = new QPlainTextEdit(this);
    Mem->setObjectName(QStringLiteral("Mem"));
    Mem->setReadOnly(true);
    QPalette info = Mem->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    Mem->setPalette(info);
    auto* results = new QGroupBox(this);
    auto* grid = new QGridLayout(results);
    for (int i = 0; i < ResultCount; ++i) {
        // Six rows in two blocks of a caption and a value column: i = 7 gives row 1 and col 2,
        // with its value in column 3.
        const int row = i % 6, col = (i / 6) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(ResultRows[i].Label), results), row, col);
        labValues[std::size_t(i)] = new QLabel(results);
        labValues[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labValues[std::size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        grid->addWidget(labValues[std::size_t(i)], row, col + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    butNew = new QPushButton(QStringLiteral("&Neu"), this);
    butDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    butChange = new QPushButton(QStringLiteral("Än&dern"), this);
    butDuplicate = new QPushButton(QStringLiteral("Du&plizieren"), this);
    butHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    // Buttons in a QDialog are autoDefault from the start, and Enter in the list would press one
    // of them.
    for (QPushButton* b : {butNew, butDelete, butChange, butDuplicate, butHelp})
        b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {butNew, butDelete, butChange, butDuplicate, butHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(lst, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(new QLabel(QStringLiteral("Beschreibung"), this));
    layout->addWidget(Mem, 1);
    layout->addWidget(results);

    // ShowValues refills the list, which changes the current row and comes back here; Showing
    // stops it from calling itself.
    connect(lst, &QListWidget::currentRowChanged, this, Guard([this] {
                if (!Showing)
                    ShowValues();
            }));
    connect(lst, &QListWidget::itemDoubleClicked, this, Guard([this] {
                if (butChange->isEnabled())
                    Change();
            }));
    connect(butNew, &QPushButton::clicked, this, Guard([this] { New(); }));
    connect(butDelete, &QPushButton::clicked, this, Guard([this] { Delete(); }));
    connect(butChange, &QPushButton::clicked, this, Guard([this] { Change(); }));
    connect(butDuplicate, &QPushButton::clicked, this, Guard([this] { Duplicate(); }));
    connect(butHelp, &QPushButton::clicked, this, Guard([showHelp = std::move(showHelp)] {
                if (showHelp)
                    showHelp(HelpMAView);
            }));
    if (Reg)
        LoadForm(*Reg, *this, Caption);
}

// An exception leaving a destructor would end the program, so the saving runs inside TryShow. It
// is repeated here for a window destroyed without done().
TfrmMAView::~TfrmMAView() {
    TryShow([this] {
        if (Reg)
            SaveForm(*Reg, *this, Caption);
    });
}

// accept, reject and closing a visible dialog end up here. The placement is saved before
// QDialog::done hides the window.
void TfrmMAView::done(int result) {
    TryShow([this] {
        if (Reg)
            SaveForm(*Reg, *this, Caption);
    });
    QDialog::done(result);
}

void TfrmMAView::changeEvent(QEvent* event) {
    // Changes made elsewhere (an undo, another plan) show when the planner comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Plan)
        TryShow([this] { ShowValues(); });
    QDialog::changeEvent(event);
}

void TfrmMAView::SetValues(TPlan& plan) {
    Plan = &plan;
    ShowValues();
}

// The list is filled in the order of Groups(), so a row is also an index there: row 2 is
// Groups()[2]. No selection gives -1, and the callers then test the group for null. Plan has to be
// set.
qint32 TfrmMAView::SelectedGID() const {
    const auto& groups = Plan->MAView().Groups();
    const int row = lst->currentRow();
    return row >= 0 && row < int(groups.size()) ? groups[std::size_t(row)]->ID : -1;
}

void TfrmMAView::SelectGroup(qint32 gid) {
    const qint32 i = Plan->MAView().GroupIndex(gid);
    if (i >= 0)
        lst->setCurrentRow(i);
}

void TfrmMAView::ShowValues() {
    if (!Plan)
        return;
    Showing = true;
    const TMAView& ma = Plan->MAView();
    // Read before clear(), which drops the current row.
    const int row = lst->currentRow();
    lst->clear();
    for (const auto& g : ma.Groups())
        lst->addItem(g->Name);
    // Keeps the row number, not the group. When the last of five groups was deleted, old row 4 is
    // out of range and row 3 is taken; an empty list gives -1, no selection. The first filling has
    // no old row and selects the last group.
    lst->setCurrentRow(row >= 0 && row < lst->count() ? row : lst->count() - 1);
    Showing = false;

    const qint32 gid = SelectedGID();
    const TMAGroup* g = ma.GetGroup(gid);
    Mem->setPlainText(g ? g->GetGrpStr() : QString());
    for (int i = 0; i < ResultCount; ++i) {
        QString text;
        if (g) {
            if (ResultRows[i].Kind == -1)
                text = KostenartName(Plan->ZView().Setup->GesBasis);
            else if (ResultRows[i].Kind == -2)
                text = QStringLiteral("Quelle: ") + ma.Data().GetID();
            else
                text = Plan->GetMAResult(gid, TMAPResult(ResultRows[i].Kind));
        }
        labValues[std::size_t(i)]->setText(text);
    }
    butDelete->setEnabled(g && Editable(gid));
    butChange->setEnabled(g && Editable(gid));
    butDuplicate->setEnabled(g != nullptr);
}

// The new group stays outside the plan while the editor is open. A cancel returns before the step
// is made, so it leaves no undo step; ownership passes on in AddGroup.
void TfrmMAView::New() {
    TMAView& ma = Plan->MAView();
    std::unique_ptr<TMAGroup> g = ma.NewGroup();
    g->ID = ma.GetNewGID(); // used up, also when the planner cancels
    Editor.SetValues(ma, *g);
    if (!Editor.Execute())
        return;
    g->Assign(Editor.Group());
    THostStep step(Steps, QStringLiteral("Neue MA-Gruppe"));
    ma.AddGroup(std::move(g));
    SendMAGroupsChanged();
    ShowValues();
}

void TfrmMAView::Duplicate() {
    TMAView& ma = Plan->MAView();
    const TMAGroup* source = ma.GetGroup(SelectedGID());
    if (!source)
        return;
    THostStep step(Steps, QStringLiteral("MA-Gruppe duplizieren"));
    std::unique_ptr<TMAGroup> g = ma.NewGroup();
    g->Assign(*source);
    // Set after Assign, so that the copy has its own ID whatever Assign brings along from the
    // source.
    g->ID = ma.GetNewGID();
    // Read now: g is empty after the move into InsertGroup.
    const qint32 gid = g->ID;
    ma.InsertGroup(ma.GroupIndex(source->ID) + 1, std::move(g));
    SendMAGroupsChanged();
    ShowValues();
    // ShowValues kept the row number, which is the source's. Selecting the copy right below it
    // fires currentRowChanged, which fills the results again for the copy.
    SelectGroup(gid);
}

void TfrmMAView::Change() {
    TMAView& ma = Plan->MAView();
    TMAGroup* g = ma.GetGroup(SelectedGID());
    if (!g || !Editable(g->ID))
        return;
    Editor.SetValues(ma, *g);
    if (!Editor.Execute())
        return;
    THostStep step(Steps, QStringLiteral("MA-Gruppe ändern"));
    // The group keeps its ID through the Assign, so whatever refers to it by ID still finds it.
    const qint32 gid = g->ID;
    g->Assign(Editor.Group());
    g->ID = gid;
    SendMAGroupsChanged();
    ShowValues();
}

void TfrmMAView::Delete() {
    TMAView& ma = Plan->MAView();
    const qint32 gid = SelectedGID();
    if (!ma.GetGroup(gid) || !Editable(gid))
        return;
    // Asked before the step is made: a refusal throws with the plan untouched and no undo step
    // begun.
    if (AskMAGroupUsed(gid))
        throw EError(QStringLiteral("Die Gruppe wird verwendet und kann deshalb nicht gelöscht werden."));
    THostStep step(Steps, QStringLiteral("MA-Gruppe löschen"));
    ma.DeleteGroup(gid);
    SendMAGroupsChanged();
    ShowValues();
}
