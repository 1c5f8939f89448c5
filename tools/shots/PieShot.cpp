// tools/shots/PieShot.cpp
// Draws the pie values dialog over the selection tab, as the map editor opens it: a state booked
// with the newspapers that cover it, its pie of circulation by title; or the pie defaults dialog
// with two area columns chosen. Not a test (run by hand, see the README):
//   PieShot <data folder> <file.png> <width> <height> [werte|vorgabe]
#include "ShotWorld.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "dialogs/map/foPieDef.h"
#include "dialogs/map/foPieEdit.h"
#include "elements/unMElements.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTableView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 0, "PieShot", "[werte|vorgabe]");
    if (!args.Ok)
        return 2;
    const bool values = args.Own(0) != QStringLiteral("vorgabe");

    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        QApplication::processEvents();

        auto* auswahl = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        TPlan& plan = *main.Plan();
        TGRow* land = nullptr;
        for (const auto& r : auswahl->GFace()->Rows())
            if (static_cast<TGRow*>(r.get())->Basis->Name() == QStringLiteral("Schleswig-Holstein"))
                land = static_cast<TGRow*>(r.get());
        if (land)
            auswahl->GClick(land, auswahl->GFace()->Fields.GetField(gvBelegung));
        plan.Optimize();
        ::Idle();
        QApplication::processEvents();

        TPieDefaults& defaults = main.Map().MElements().PieDefaults;
        const TDialogEnv env;
        std::unique_ptr<QDialog> dialog;
        if (values) {
            defaults.PieSource = psTitel1;
            defaults.Options.FmtVal = QStringLiteral("#,##0");
            const std::unique_ptr<TPie> pie = defaults.GetPie(&plan, land);
            pie->Sort(soValueDown);
            auto edit = std::make_unique<TfrmPieEdit>(env, &main);
            edit->SetValues(*pie);
            edit->grd->setCurrentIndex(edit->grd->model()->index(0, TfrmPieEdit::gcName));
            dialog = std::move(edit);
        } else {
            defaults.PieSource = psFields;
            defaults.FieldIds.clear();
            const TFields& fields = auswahl->GFace()->Fields.Fields();
            for (qint32 i = 0; i < fields.Count() && defaults.FieldIds.size() < 2; ++i)
                if (fields[i]->Properties.Contains(fpMov) && fields[i]->Kind == fkNum)
                    defaults.FieldIds.push_back(fields[i]->ID);
            auto def = std::make_unique<TfrmPieDef>(env, &main);
            def->SetValues(fields, defaults);
            dialog = std::move(def);
        }
        dialog->show();
        QApplication::processEvents();

        // The dialog where a window manager would centre it over the program.
        QPixmap shot = main.grab();
        const QPixmap box = dialog->grab();
        QPainter p(&shot);
        const QPoint at((args.Width - box.width()) / 2, (args.Height - box.height()) / 2);
        p.drawPixmap(at, box);
        p.setPen(QColor(90, 90, 90));
        p.drawRect(QRect(at, box.size()).adjusted(-1, -1, 0, 0));
        p.end();
        if (!args.Save(shot))
            result = 1;
    }
    return result;
}
