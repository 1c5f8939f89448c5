// tools/shots/MapTabShot.cpp
// Draws the map tab as a planner leaves it: the districts of one state booked, a pie chart of the
// newspapers' circulation beside a few of them, framed names of the others, a title; and the
// printed page. Not a test (run by hand, see the README):
//   MapTabShot <data folder> <window.png> <width> <height> [<page.png>]
#include "ShotWorld.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "elements/unMElements.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/map/frMap.h"
#include "views/unGView.h"
#include "widgets/unPrintMap.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: MapTabShot <data folder> <window.png> <width> <height> [<page.png>]\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    TShotWorld world(data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());

        // The districts of the first state that has more than three.
        TGView& view = main.Plan()->GView();
        std::vector<TGBasis*> kreise;
        for (const auto& land : view.Basen) {
            if (land->Art() != gaLand)
                continue;
            kreise.clear();
            for (const auto& b : view.Basen)
                if (b->Art() == gaKreis && b->GetParentByArt(gaLand) == land.get())
                    kreise.push_back(b.get());
            if (kreise.size() > 3)
                break;
        }
        view.MakeBelegung(kreise, true);

        TMElements& e = main.Map().MElements();
        e.PieDefaults.Options.Radius = 12;
        e.PieDefaults.Options.RadSum = 200000;
        std::vector<std::unique_ptr<TGRow>> rows;
        for (std::size_t i = 0; i < kreise.size(); ++i) {
            rows.push_back(std::make_unique<TGRow>(kreise[i]));
            const TPoint c = kreise[i]->Gebiet.GrenzenCenter();
            if (i % 3 == 0) {
                e.NewPie(rows.back().get(), c);
            } else {
                e.TextFrame = true;
                e.TextScaled = true;
                e.TextColor = RGBColor(255, 255, 200);
                if (TMText* t = e.NewText(rows.back().get(), c))
                    e.SetText(t, kreise[i]->Name());
            }
        }
        e.SetSelected(nullptr);

        main.SetActiveTab(tiMap);
        auto* frame = static_cast<TfraMap*>(main.Frame(tiMap));
        frame->SetGebietsArt(gaKreis);
        frame->ediTitle->setText(QStringLiteral("Kampagne Frühjahr 2026 – Verbreitung"));
        frame->PrintMap->Title = frame->ediTitle->text();
        frame->chkFileName->setChecked(true);
        frame->ediTitle->setCursorPosition(0);
        frame->PrintMap->FitBelegung();
        QApplication::processEvents();
        frame->PrintMap->setFocus();
        QApplication::processEvents();
        if (!main.grab().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            result = 1;
        }
        if (argc > 5 && !frame->PrintMap->PageImage(100).save(QString::fromLocal8Bit(argv[5]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[5]);
            result = 1;
        }
    }
    return result;
}
