// tools/shots/MapEditShot.cpp
// Draws the map editor beside the selection tab's map as a planner uses it: the districts coloured
// by German inhabitants in five classes, the districts of one state booked, framed names and a pie
// chart on a few of them, the editor at the window's right edge on the page asked for. Not a test
// (run by hand, see the README):
//   MapEditShot <data folder> <file.png> <width> <height> <page 0..4>
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "dialogs/map/foMapEdit.h"
#include "elements/unMElements.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "views/unGView.h"
#include "widgets/unScreenMap.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

void Pick(QComboBox& combo, int index) {
    combo.setCurrentIndex(index);
    Q_EMIT combo.activated(index);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 1, "MapEditShot", "<page 0..4>");
    if (!args.Ok)
        return 2;
    const int page = args.Own(0).toInt();
    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);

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
        main.SetActiveTab(tiAuswahl);
        auto* frame = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        frame->SetGebietsArt(gaKreis);
        frame->ScreenMap->FitBelegung();

        TMElements& e = main.Map().MElements();
        e.PieDefaults.Options.Radius = 8;
        std::vector<std::unique_ptr<TGRow>> rows;
        for (std::size_t i = 0; i < kreise.size() && i < 8; ++i) {
            rows.push_back(std::make_unique<TGRow>(kreise[i]));
            const TPoint c = kreise[i]->Gebiet.GrenzenCenter();
            if (i == 0) {
                e.NewPie(rows.back().get(), c);
            } else {
                e.TextFrame = true;
                e.TextColor = RGBColor(255, 255, 200);
                if (TMText* t = e.NewText(rows.back().get(), c))
                    e.SetText(t, kreise[i]->Name());
            }
        }
        e.SetSelected(nullptr);

        TfrmMapEdit& ed = *main.MapEditWindow();
        frame->Actions().Get(QStringLiteral("actMapEdit"))->trigger();
        ed.pgc->setCurrentIndex(1);
        Pick(*ed.cmbTheme, ed.cmbTheme->findText(QStringLiteral("Dt. Einw.")));
        Pick(*ed.cmbThemeCount, ed.cmbThemeCount->findData(5));
        Pick(*ed.cmbThemeColor, ed.cmbThemeColor->findData(int(tcBlue)));
        Pick(*ed.cmbThemeSpread, ed.cmbThemeSpread->findData(int(spUp)));
        ed.butThemeApply->click();
        // Every district in its class, not only the booked ones.
        ed.pgc->setCurrentIndex(0);
        if (ed.chkNurBelegte->isChecked())
            ed.chkNurBelegte->click();
        ed.pgc->setCurrentIndex(page);
        if (page == 4) {
            // The pie selected, as after a click on it.
            e.SetSelected(e.List.front().get());
            ed.pgcPie->setCurrentIndex(1);
        }
        if (page == 2)
            ed.lstText->setCurrentRow(1);
        ed.adjustSize();
        // Beside the map, over the area list, so that the map shows whole.
        const int mapLeft = frame->ScreenMap->mapTo(&main, QPoint(0, 0)).x();
        ed.move(std::max(8, mapLeft - ed.width() - 8), 90);
        QApplication::processEvents();

        QImage shot = main.grab().toImage();
        QPainter p(&shot);
        const QPixmap editor = ed.grab();
        const QPoint at = ed.pos() - main.pos();
        p.fillRect(QRect(at - QPoint(1, 24), editor.size() + QSize(2, 25)), QColor(90, 110, 140));
        p.setPen(Qt::white);
        p.drawText(QRect(at - QPoint(-6, 24), QSize(editor.width(), 24)), Qt::AlignVCenter, ed.windowTitle());
        p.drawPixmap(at, editor);
        p.end();
        if (!args.Save(shot))
            result = 1;
    }
    return result;
}
