// app/main/foMainRequests.cpp
// The main window's side of MainRequest: what the window itself answers. Requests aimed at a
// tab reach it here once the tab is built; until then they do nothing.
#include "main/foMain.h"

#include "base/unBusy.h"
#include "base/unMainRequest.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"

#include <QLabel>
#include <QStatusBar>

namespace {

// The frames whose data rqUpdateData asks to bring up to date, by kind (its low seven bits).
std::vector<TTabIndex> UpdateDataFrames(int kind) {
    switch (kind & 127) {
    case 0:
    case 1:
    case 7: return {tiAuswahl};
    case 2: return {tiKosten};
    case 3: return {tiStreu};
    case 4: return {tiSchalt};
    case 5: return {tiMAPlan};
    case 6: return {tiAuswahl, tiKosten, tiMAPlan};
    case 9: return {tiMACross};
    case 10: return {tiAuswahl, tiKosten, tiOrte};
    case 12: return {tiOrte};
    default: return {};
    }
}

} // namespace

void TfrmMain::HandleRequest(quint8 code, const QVariant& arg, QVariant& result) {
    switch (code) {
    case rqPanelPos: Panels[paPos]->setText(arg.toString() + QLatin1Char(' ')); break;
    case rqPanelState: Panels[paState]->setText(QLatin1Char(' ') + arg.toString()); break;
    case rqPanelMode: Panels[paMode]->setText(QLatin1Char(' ') + arg.toString()); break;
    case rqBusy:
        SetBusy(arg.toString());
        repaint();
        break;
    case rqIdle: SetIdle(); break;
    case rqHint:
        SetMessage(QLatin1Char(' ') + arg.toString());
        repaint();
        break;
    case rqUndoStep:
        SaveUndoState(arg.toString());
        SetBusy(arg.toString());
        repaint();
        break;
    case rqUndoStepQuiet: SaveUndoState(arg.toString()); break;
    case rqUndoDrop:
        FStates.DeleteLast();
        UpdateActions();
        break;
    case rqUpdateData:
        for (TTabIndex t : UpdateDataFrames(arg.toInt()))
            Frames[t]->UpdateData();
        break;
    case rqProgress:
        SetMessage(QLatin1Char(' ') + arg.toString());
        statusBar()->repaint();
        break;
    case rqNewspaperSetup:
    case rqMAView:
    case rqContractDiscount:
    case rqContractCashDiscount:
        // The plan's own objects: the plan answers them, with or without a window.
        if (FPlan)
            FPlan->PlanRequest(code, arg, result);
        break;
    default: break;
    }
}
