// app/dialogs/gebiete/foGInfo.cpp
#include "dialogs/gebiete/foGInfo.h"

#include "gui/unAppError.h"
#include "gui/unBusy.h"
#include "plan/unPlan.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>

namespace {
// Shows the facts of one area as plain text, one page per tab. The area is held as a reference in
// FArea and resolved against the plan for every fill. Refill writes the name line and then calls
// FillPage, while a change of tab calls FillPage alone. Init must come before SetValues, which
// without a plan stores an empty reference.
constexpr int HelpGInfo = 1520;
}

TfrmGInfo::TfrmGInfo(TReg* reg, QWidget* parent)
    : TToolWindow(reg, QStringLiteral("frmGInfo"), QStringLiteral("Gebiets-Information"), HelpGInfo, parent) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(460, 420);
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    ediName->setReadOnly(true);
    tbc = new QTabBar(this);
    tbc->setObjectName(QStringLiteral("tbc"));
    tbc->setExpanding(false);
    for (int p = 0; p < GInfoPageCount; ++p)
        tbc->addTab(GInfoPageCaption(TGInfoPage(p)));
    mem = new QPlainTextEdit(this);
    mem->setObjectName(QStringLiteral("mem"));
    mem->setReadOnly(true);
    mem->setLineWrapMode(QPlainTextEdit::NoWrap);
    mem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Share and name of a title apart in columns.
    mem->setTabStopDistance(mem->fontMetrics().horizontalAdvance(QStringLiteral("000,0 %  ")));
    sta = new QStatusBar(this);
    sta->setObjectName(QStringLiteral("sta"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(ediName);
    layout->addWidget(tbc);
    layout->addWidget(mem, 1);
    layout->addWidget(sta);

    AddEditActions(actSelectAll, actCopy);
    connect(actSelectAll, &QAction::triggered, mem, &QPlainTextEdit::selectAll);
    connect(actCopy, &QAction::triggered, mem, &QPlainTextEdit::copy);
    // Connected after the tabs are added: the first addTab already emits currentChanged, when mem
    // does not exist yet.
    connect(tbc, &QTabBar::currentChanged, this, Guard([this] { FillPage(); }));
    ediName->setText(GInfoNone());
    FRefill.setSingleShot(true);
    // With an interval of 0 the timer fires when control is back in the event loop, so several
    // plan events in a row lead to one refill.
    FRefill.setInterval(0);
    connect(&FRefill, &QTimer::timeout, this, Guard([this] { Refill(); }));
}

void TfrmGInfo::Init(TPlan& plan) {
    Plan = &plan;
    // The titles count the newspaper kinds of the settings; a location shown may be gone.
    const auto refill = [this] { FRefill.start(); };
    Following.push_back(plan.Events().MarketChanged.Subscribe(refill));
    Following.push_back(plan.Events().LocationsChanged.Subscribe(refill));
}

void TfrmGInfo::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Makes up for the refills skipped while the window was hidden.
    TryShow([this] { Refill(); });
}

void TfrmGInfo::SetValues(const TGBasis* area) {
    // Stored while hidden as well; Refill returns early then and showEvent fills the page later.
    FArea = Plan ? TGBasisRef::Of(area) : TGBasisRef{};
    Refill();
}

void TfrmGInfo::Refill() {
    // This run does the work of a refill still waiting.
    FRefill.stop();
    if (!isVisible())
        return;
    const TGBasis* area = Plan ? FArea.Resolve(Plan->OView()) : nullptr;
    ediName->setText(area ? GInfoName(*Plan, *area) : GInfoNone());
    FillPage();
}

void TfrmGInfo::FillPage() {
    const TGBasis* area = Plan ? FArea.Resolve(Plan->OView()) : nullptr;
    if (!area) {
        mem->clear();
        return;
    }
    TBusyCursor busy;
    mem->setUpdatesEnabled(false);
    // Turns drawing on again on every way out, also when building the lines throws.
    const auto restore = qScopeGuard([this] { mem->setUpdatesEnabled(true); });
    mem->clear();
    // The tabs were added in page order from 0, so the tab index is the page.
    mem->setPlainText(GInfoLines(*Plan, *area, TGInfoPage(tbc->currentIndex())).join(u'\n'));
}
