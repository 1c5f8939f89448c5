// tools/shots/TableReportsShot.cpp
// Draws the main window with a report of the reports tab as a planner leaves it: Bayern booked in
// the selection tab with its first four newspapers that have a price, then the report kind shown
// (7 "Verlagsadressen", 11 "MA-Kontaktklassen", ...). Not a test (run by hand, see the README):
//   TableReportsShot <data folder> <kind> <file.png> <width> <height>
#include "ShotState.h"
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/reports/frReports.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: TableReportsShot <data folder> <kind> <file.png> <width> <height>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const int kind = QString::fromLocal8Bit(argv[2]).toInt();
    const QString png = QString::fromLocal8Bit(argv[3]);
    TShotWorld world(data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]).toInt());
        QApplication::processEvents();

        auto* auswahl = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        main.SetActiveTab(tiAuswahl);
        const QString stateName = ShotState(main.Plan()->GView(), QStringLiteral("Bayern"));
        for (const auto& r : auswahl->GFace()->Rows())
            if (auto* row = static_cast<TGRow*>(r.get()); row->Basis->Name() == stateName)
                auswahl->GClick(row, main.Plan()->GView().Fields.GetField(gvBelegung));
        TZFace& z = *auswahl->ZFace();
        int booked = 0;
        for (std::size_t i = 0; i < z.Rows().size() && booked < 4; ++i) {
            auto* row = static_cast<TZRow*>(z.Rows()[i].get());
            if (row->Basis->Preis() <= 0 || row->Basis->GetBelegung() != zbNicht ||
                row->GetValue(zvGebietsAuflage, vfRaw).toDouble() <= 0)
                continue;
            auswahl->ZClick(row, z.Fields.GetField(zvBelegung));
            ++booked;
        }
        auto* reports = static_cast<TfraReports*>(main.Frame(tiReports));
        main.SetActiveTab(tiReports);
        reports->pgc->setCurrentIndex(reports->TabOfKind(kind));
        QApplication::processEvents();
        if (!main.grab().save(png)) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            result = 1;
        }
    }
    return result;
}
