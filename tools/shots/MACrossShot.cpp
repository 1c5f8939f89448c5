// tools/shots/MACrossShot.cpp
// Draws the MA cross table tab as a planner leaves it: a state booked with the newspapers that
// cover it, three characteristics as rows, the booked newspapers as columns; or the editor
// "MA-Kreuztabelle ändern" over that table. Not a test (run by hand, see the README):
//   MACrossShot <data folder> <file.png> <width> <height> [tab|editor]
#include "ShotWorld.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "macross/unMACrossFace.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/macross/foMACross.h"
#include "tabs/macross/frMACross.h"
#include "tree/unTreeList.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 0, "MACrossShot", "[tab|editor]");
    if (!args.Ok)
        return 2;
    const QString mode = args.Own(0, QStringLiteral("tab"));

    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        QApplication::processEvents();

        auto* auswahl = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        TPlan& plan = *main.Plan();
        for (const auto& r : auswahl->GFace()->Rows())
            if (static_cast<TGRow*>(r.get())->Basis->Name() == QStringLiteral("Schleswig-Holstein"))
                auswahl->GClick(static_cast<TGRow*>(r.get()), auswahl->GFace()->Fields.GetField(gvBelegung));
        plan.Optimize();
        ::Idle();

        main.SetActiveTab(tiMACross);
        QApplication::processEvents();
        auto* frame = static_cast<TfraMACross*>(main.Frame(tiMACross));
        auto* editor = main.findChild<TfrmMACross*>();
        editor->SetValues(*frame->Face());
        editor->setGeometry(0, 0, std::min(args.Width, 1100), std::min(args.Height, 680));
        editor->show();
        // Three characteristics as rows: every answer of the first three questions.
        editor->pgcDst->setCurrentIndex(TfrmMACross::dsZeilen);
        QTreeWidgetItem* topic = editor->trvM->topLevelItem(1);
        editor->trvM->expandItem(topic);
        for (int i = 0; i < 3 && i < topic->childCount(); ++i)
            topic->child(i)->setSelected(true);
        editor->AddFromSource(TfrmMACross::srMerkmale);
        editor->pgcDst->setCurrentIndex(TfrmMACross::dsSpalten);
        editor->pgcSrc->setCurrentIndex(TfrmMACross::srZeitungen);
        editor->AddBooked();
        editor->pgcDst->setCurrentIndex(TfrmMACross::dsZeilen);
        editor->pgcSrc->setCurrentIndex(TfrmMACross::srMerkmale);
        QApplication::processEvents();
        QWidget* shot = editor;
        if (mode != QStringLiteral("editor")) {
            editor->ClickOK();
            frame->Face()->Cross.Assign(editor->Cross());
            frame->Rebuild();
            shot = &main;
        }
        QApplication::processEvents();
        if (!args.Save(shot->grab()))
            result = 1;
    }
    return result;
}
