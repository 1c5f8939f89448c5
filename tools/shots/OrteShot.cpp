// tools/shots/OrteShot.cpp
// Draws the main window with the locations tab as a planner leaves it: three locations at large
// towns, each filled with the municipalities within 20 km of its core and shown with its outline,
// the first focused and open, the map fitted to its members.
// Not a test (run by hand, see the README):
//   OrteShot <data folder> <file.png> <width> <height>
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/orte/frOrte.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "widgets/unScreenMap.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: OrteShot <data folder> <file.png> <width> <height>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QString png = QString::fromLocal8Bit(argv[2]);
    TShotWorld world(data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
        main.SetActiveTab(tiOrte);
        QApplication::processEvents();

        auto* frame = static_cast<TfraOrte*>(main.Frame(tiOrte));
        // The three municipalities with the most inhabitants.
        std::vector<TGBasis*> towns;
        for (const auto& b : main.Plan()->GView().Basen)
            if (b->Art() == gaGem)
                towns.push_back(b.get());
        std::partial_sort(towns.begin(), towns.begin() + 3, towns.end(),
                          [](const TGBasis* a, const TGBasis* b) { return a->Gebiet.Einw() > b->Gebiet.Einw(); });
        std::vector<TOBasis*> locations;
        for (int i = 0; i < 3; ++i) {
            frame->Actions().Get(QStringLiteral("actInsert"))->trigger();
            frame->GFind(towns[std::size_t(i)], true, false);
            TOBasis* o = main.Plan()->OView().Basen.back().get();
            o->SetName(towns[std::size_t(i)]->Name());
            locations.push_back(o);
        }
        frame->SetOGebiete(true, true, false, false, 20);
        // The outlines as their dialog shows them.
        for (const TOBasis* o : locations) {
            TXGrenze* xg = main.Map().XGrenzen.Add(o->ID, xgStandort);
            xg->Visible = true;
            xg->Update();
        }
        for (TFieldRow* r : frame->TLS()->GetRows())
            if (auto* g = dynamic_cast<TOGRow*>(r); g && g->IsLocation() && g->OBasis() == locations[0]) {
                frame->TLS()->SetFocusedRow(r);
                frame->trl->expand(frame->TLS()->RowToNode(r));
            }
        frame->trl->setFocus();
        QApplication::processEvents();
        frame->ScreenMap->FitBelegung();
        QApplication::processEvents();
        if (!main.grab().save(png)) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            result = 1;
        }
    }
    return result;
}
