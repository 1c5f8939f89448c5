// app/dialogs/gebiete/foGInfo.h
#pragma once
#include "base/unEvent.h"
#include "dialogs/program/foToolWindow.h"
#include "dialogs/gebiete/unGInfo.h"
#include "views/unOView.h"

#include <QTimer>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabBar;
class TGBasis;
class TPlan;

// "Gebiets-Information": what the program knows of one area, on five pages (general, postcodes
// with their places, the titles of both levels and the editions with their share of the
// circulation). It keeps the area by its identity and looks it up again for every refill, so a
// new plan, a load or an undo never leaves it reading a freed area. While it is shown it follows
// the plan's settings and locations; hidden, it fills itself when it is shown again.
class TfrmGInfo : public TToolWindow {
    Q_OBJECT
public:
    explicit TfrmGInfo(TReg* reg, QWidget* parent = nullptr);

    // The plan whose areas it shows, and follows; before, it shows none.
    void Init(TPlan& plan);
    // Shows an area (null: none, "Unbekannt"): the name line, then the page in front. The tabs
    // call it when the planner asks for information and, while the window is shown, when their
    // focused row changes.
    void SetValues(const TGBasis* area);
    // Fills the window anew for the area it holds, as the plan has it now; "Unbekannt" when the
    // plan has it no more (a location gone with a new plan, a load or an undo). Nothing while
    // hidden.
    void Refill();
    const TGBasisRef& Area() const { return FArea; }

    QLineEdit* ediName;
    QTabBar* tbc;
    QPlainTextEdit* mem;
    QStatusBar* sta;
    QAction* actSelectAll;
    QAction* actCopy;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The page in front for the area it holds.
    void FillPage();

    TPlan* Plan = nullptr;
    TGBasisRef FArea;
    // The plan's events come also while a plan is read: the refill waits until that is through.
    QTimer FRefill;
    std::vector<TSubscription> Following; // of the plan's events
};
