// tools/shots/MAPlanShot.cpp
// Draws the MA plans tab as a planner leaves it: a state booked with the newspapers that cover it,
// alternative counts typed into three plans, a target group of his own chosen; or the contact
// classes of a plan, or the group editor with that group. Not a test (run by hand, see the README):
//   MAPlanShot <data folder> <file.png> <width> <height> [tab|kk|group]
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "fields/unGViewFIDs.h"
#include "gebiete/unGFace.h"
#include "zielgruppen/foMAGroup.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/maplan/foMAKKlassen.h"
#include "tabs/maplan/frMAPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The second answer of the survey's first question, and the first two answers of its second.
TMAGroup* MakeGroup(TMAView& ma) {
    const TMAData& d = ma.Data();
    std::vector<std::vector<const TMAItem*>> questions;
    qint32 konst = -1;
    for (qint32 i = 0; i < d.ItemCount() && questions.size() < 3; ++i) {
        const TMAItem* item = d.Item(i);
        if (item->Rec.Konst == d.GesKonst())
            continue;
        if (item->Rec.Konst != konst) {
            questions.emplace_back();
            konst = item->Rec.Konst;
        }
        questions.back().push_back(item);
    }
    std::unique_ptr<TMAGroup> g = ma.NewGroup();
    g->ID = ma.GetNewGID();
    g->Name = QStringLiteral("Meine Zielgruppe");
    if (questions.size() >= 2 && questions[0].size() >= 2 && questions[1].size() >= 2) {
        g->Node->InsertMAItems(0, std::vector<const TMAItem*>{questions[0][1]});
        // On the closing line: a bracket of its own after the first.
        g->Node->InsertMAItems(g->Node->LineCount() - 1, std::vector<const TMAItem*>{questions[1][0], questions[1][1]});
    }
    g->Node->SetSelected(false);
    return ma.AddGroup(std::move(g));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 0, "MAPlanShot", "[tab|kk|group]");
    if (!args.Ok)
        return 2;
    const QString mode = args.Own(0, QStringLiteral("tab"));

    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        QApplication::processEvents();

        // A state and the newspapers that cover it best.
        auto* auswahl = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        TPlan& plan = *main.Plan();
        for (const auto& r : auswahl->GFace()->Rows())
            if (static_cast<TGRow*>(r.get())->Basis->Name() == QStringLiteral("Schleswig-Holstein"))
                auswahl->GClick(static_cast<TGRow*>(r.get()), auswahl->GFace()->Fields.GetField(gvBelegung));
        plan.Optimize();
        ::Idle();
        TMAGroup* group = MakeGroup(plan.MAView());

        main.SetActiveTab(tiMAPlan);
        QApplication::processEvents();
        auto* frame = static_cast<TfraMAPlan*>(main.Frame(tiMAPlan));
        TMAPlanFace& face = *frame->Face();
        // Plan 1 twice the current plan, plan 2 only the larger half once more, plan 3 one each.
        face.CopyPlan(0, 1);
        face.InsertPlan(0, 1);
        qint32 k = 0;
        for (TFieldRow* r : face.AllRows()) {
            if (++k % 2 == 0)
                face.Counts.SetValue(r->Key(), 2, face.Counts.GetValue(r->Key(), 0) + 1);
            face.Counts.SetValue(r->Key(), 3, 1);
        }
        for (TMAPID pid = 1; pid <= 3; ++pid)
            face.RebuildPlan(pid);
        frame->FillCombo();
        frame->cmbGroup->setCurrentIndex(frame->cmbGroup->count() - 1);
        Q_EMIT frame->cmbGroup->activated(frame->cmbGroup->count() - 1);
        frame->RefreshRows(true);
        TTLSource& tls = *frame->TLS();
        const QModelIndex first = tls.Model().index(0, tls.GetColumnByID(MAPlanFID0 + 1));
        frame->trl->setFocus();
        frame->trl->setCurrentIndex(first);
        QApplication::processEvents();

        QWidget* shot = &main;
        if (mode == QStringLiteral("kk")) {
            frame->Actions().Get(QStringLiteral("actMAKKlassen"))->trigger();
            shot = main.findChild<TfrmMAKKlassen*>();
            shot->setGeometry(100, 100, 760, 520);
        } else if (mode == QStringLiteral("group")) {
            TfrmMAGroup& editor = *main.MAGroupEditor();
            editor.SetValues(plan.MAView(), *group);
            editor.setGeometry(0, 0, std::min(args.Width, 1100), std::min(args.Height, 680));
            editor.show();
            editor.lst->setCurrentRow(1);
            editor.SelectAt(0, TfrmMAGroup::moNorm);
            if (QTreeWidgetItem* i = editor.trv->topLevelItem(1)) {
                editor.trv->expandItem(i);
                if (i->childCount() > 0)
                    editor.trv->expandItem(i->child(0));
            }
            shot = &editor;
        }
        QApplication::processEvents();
        if (!args.Save(shot ? shot->grab() : QPixmap()))
            result = 1;
    }
    return result;
}
