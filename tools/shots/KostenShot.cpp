// tools/shots/KostenShot.cpp
// Draws the main window with the cost plan tab of the large plan (a state booked at district
// level, every edition with a price booked by hand, four dates each): a combination opened with its
// parts, a rebate typed in (red), the list sorted by "Gesamt [€]". Not a test (run by hand, see the
// README):
//   KostenShot <data folder> <file.png> <width> <height> [plan file to write]
#include "ShotWorld.h"
#include "BenchPlan.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "kosten/unKFace.h"
#include "fields/unBuchungFIDs.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/kosten/frKosten.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 0, "KostenShot", "[plan]");
    if (!args.Ok)
        return 2;
    const QString planFile = args.Own(0);

    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        MakeLargePlan(*main.Plan());
        // And the largest combination: a booking with its parts.
        TZView& view = main.Plan()->ZView();
        TZBasis* kombi = nullptr;
        for (const auto& b : view.Basen)
            if (b->Traeger.Kombi() && (!kombi || b->Preis() > kombi->Preis()))
                kombi = b.get();
        if (kombi)
            view.SetBelegung(*kombi, true, true);
        main.SetActiveTab(tiKosten);
        QApplication::processEvents();

        auto* frame = static_cast<TfraKosten*>(main.Frame(tiKosten));
        TKFace& face = *frame->Face();
        TTLSource& tls = *frame->TLS();
        // The largest total first, as a click on the column's header sorts them.
        QHeaderView* header = frame->trl->header();
        const int column = tls.GetColumnByID(fbGesamt);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
        QApplication::processEvents();
        // A rebate agreed with the first publisher, and a combination with its parts open. The
        // value rebuilds the rows: the first row is found again by its key.
        qint32 firstKey = -1;
        if (TFieldRow* first = tls.NodeToRow(tls.Model().index(0, 0))) {
            firstKey = first->Key();
            first->SetValue(face.Fields.GetField(fbNachlass), 5.0);
        }
        frame->BuchungChanged();
        if (TKRow* row = face.BasisToRow(kombi))
            frame->trl->expand(tls.RowToNode(row));
        tls.SetFocusedRow(face.KeyToRow(firstKey));
        frame->trl->setFocus();
        ::Idle();
        QApplication::processEvents();
        if (!args.Save(main.grab()))
            result = 1;
        if (!planFile.isEmpty() && !main.SavePlan(planFile))
            result = 1;
    }
    return result;
}
