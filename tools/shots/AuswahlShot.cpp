// tools/shots/AuswahlShot.cpp
// Draws the main window with the selection tab as a planner leaves it: a state booked, newspapers
// booked for it by "Optimieren für Zielgebiet", the newspapers sorted by their circulation within
// the booked area, the map fitted to the state with the mouse over it. Not a test (run by hand, see the README):
//   AuswahlShot <data folder> <file.png> <width> <height> [vertical] [plan file to write]
#include "ShotState.h"
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "main/foMain.h"
#include "gebiete/unGFace.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "gui/unGuiUtils.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "widgets/unScreenMap.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 0, "AuswahlShot", "[vertical] [plan]");
    if (!args.Ok)
        return 2;
    const bool vertical = args.Own(0) == QStringLiteral("vertical");
    const QString planFile = args.Own(1);

    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        QApplication::processEvents();

        auto* frame = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        TPlan& plan = *main.Plan();
        if (vertical)
            frame->Actions().Get(QStringLiteral("actVert"))->trigger();
        // A state and the newspapers that cover it best.
        const QString stateName = ShotState(main.Plan()->GView(), QStringLiteral("Niedersachsen"));
        TGRow* state = static_cast<TGRow*>(frame->GFace()->Rows().front().get());
        for (const auto& r : frame->GFace()->Rows())
            if (static_cast<TGRow*>(r.get())->Basis->Name() == stateName)
                state = static_cast<TGRow*>(r.get());
        frame->GClick(state, frame->GFace()->Fields.GetField(gvBelegung));
        plan.Optimize();
        ::Idle();

        // The newspapers by their circulation in the booked area, largest first, as a click on the
        // column's header sorts them; the state open.
        TTLSource& z = *frame->ZTLS();
        QHeaderView* header = frame->trlZ->header();
        const int column = z.GetColumnByID(zvGebietsAuflage);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
        QApplication::processEvents();
        z.SetFocusedRow(z.NodeToRow(z.Model().index(0, 0)));
        frame->GTLS()->SetFocusedRow(state);
        frame->trlG->expand(frame->GTLS()->RowToNode(state));
        frame->trlG->setFocus();
        main.SetActiveTab(tiAuswahl);
        QApplication::processEvents();
        // The map fitted to the booked state, the mouse resting on its middle: the head names
        // the area under it.
        TScreenMap& map = *frame->ScreenMap;
        map.FitBelegung();
        const TPoint at = map.CellToPixel(state->Basis->Gebiet.GrenzenCenter());
        const TPoint scroll = map.ScrollPos();
        const QPointF pos(at.X - scroll.X, at.Y - scroll.Y);
        QMouseEvent move(QEvent::MouseMove, pos, map.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(map.viewport(), &move);
        QApplication::processEvents();
        if (!args.Save(main.grab()))
            result = 1;
        if (!planFile.isEmpty() && !main.SavePlan(planFile))
            result = 1;
    }
    return result;
}
