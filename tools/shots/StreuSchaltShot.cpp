// tools/shots/StreuSchaltShot.cpp
// Draws the main window with the distribution or the insertion plan of a year's plan: a state
// booked, newspapers booked for it by "Optimieren für Zielgebiet", each with an insertion every
// four weeks of a planning period of 52 weeks. Not a test (run by hand, see the README):
//   StreuSchaltShot <data folder> <file.png> <width> <height> streu|schalt
#include "ShotState.h"
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "booking/unBuchung.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/schalt/frSchalt.h"
#include "tabs/streu/frStreu.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>

#include <cmath>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 1, "StreuSchaltShot", "streu|schalt");
    if (!args.Ok)
        return 2;
    const bool streu = args.Own(0) == QStringLiteral("streu");

    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        QApplication::processEvents();

        TPlan& plan = *main.Plan();
        const QString stateName = ShotState(plan.GView(), QStringLiteral("Niedersachsen"));
        for (const auto& g : plan.GView().Basen)
            if (g->Art() == gaLand && g->Name() == stateName)
                plan.GView().SetBelegung(*g, true);
        plan.Optimize();
        TZView& z = plan.ZView();
        TZSetup& setup = *z.Setup;
        setup.SetTime(setup.Von, setup.Von + 7 * 52 - 1);
        {
            TZUpdateScope update(z);
            const qint32 von = qint32(std::floor(setup.Von));
            for (int i = 0; i < z.BuchungenCount(); ++i) {
                TBuchung& b = *z.GetBuchung(i);
                for (int week = i % 4; week < 52; week += 4) {
                    qint32 d = von + 7 * week;
                    for (int n = 0; n < 7 && !b.Tage.Contains(TTag(WeekdayOf(d))); ++n)
                        ++d;
                    z.SetTermin(b, d, true);
                }
            }
        }
        ::Idle();
        main.SetActiveTab(streu ? tiStreu : tiSchalt);
        QApplication::processEvents();
        TTLSource& tls = streu ? *static_cast<TfraStreu*>(main.Frame(tiStreu))->TLS()
                               : *static_cast<TfraSchalt*>(main.Frame(tiSchalt))->TLS();
        tls.SetFocusedRow(tls.NodeToRow(tls.Model().index(1, 0)));
        tls.Trl().setFocus();
        QApplication::processEvents();
        if (!args.Save(main.grab()))
            result = 1;
    }
    return result;
}
