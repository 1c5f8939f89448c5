// tools/shots/XGrenzeShot.cpp
// Draws the selection tab with the outline dialog beside its map: the first state booked, the four
// newspapers listed there with the largest distribution areas selected, their outlines shown, the
// first recoloured by hand, the map fitted to the booking.
// The dialog floats on its own; the picture lays it over the main window where a planner would
// keep it, below the map at the right.
// Not a test (run by hand, see the README):
//   XGrenzeShot <data folder> <file.png> <width> <height>
#include "ShotWorld.h"
#include "base/unFormat.h"
#include "gebiete/unGFace.h"
#include "dialogs/map/foXGrenze.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TShotArgs args(argc, argv, 0, "XGrenzeShot", "");
    if (!args.Ok)
        return 2;
    TShotWorld world(args.Data);
    int result = 0;
    {
        TfrmMain main(world.Reg());
        world.ShowMain(main, args.Width, args.Height);
        main.SetActiveTab(tiAuswahl);
        QApplication::processEvents();

        auto* frame = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        TPlan& plan = *main.Plan();
        // The first state booked; of the newspapers listed there, those with the most areas in
        // their distribution area.
        frame->GClick(frame->GFace()->Rows().front().get(), frame->GFace()->Fields.GetField(gvBelegung));
        QApplication::processEvents();
        std::vector<std::pair<std::size_t, qint32>> sizes;
        for (const auto& r : frame->ZFace()->Rows())
            if (const auto* z = dynamic_cast<const TZRow*>(r.get()))
                sizes.emplace_back(plan.GetVGebiet(*z->Basis).size(), z->Basis->Code());
        if (sizes.empty()) {
            std::fprintf(stderr, "no newspapers listed\n");
            return 1;
        }
        std::sort(sizes.rbegin(), sizes.rend());
        sizes.resize(std::min<std::size_t>(sizes.size(), 4));

        TTLSource& tls = *frame->ZTLS();
        QItemSelectionModel& sel = *tls.Trl().selectionModel();
        frame->Actions().Get(QStringLiteral("actXGrenze"))->trigger();
        TfrmXGrenze& dlg = *main.AreaWindows().XGrenze;
        sel.clearSelection();
        for (const auto& [size, code] : sizes)
            if (const TZRow* row = frame->ZFace()->BasisToRow(plan.ZView().GetBasis(code), true))
                sel.select(tls.RowToNode(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QApplication::processEvents();
        if (dlg.chkVisible->checkState() != Qt::Checked)
            dlg.chkVisible->click();
        if (TXGrenze* first = main.Map().XGrenzen.GetXGrenze(sizes.front().second, xgTraeger))
            first->Color = RGBColor(40, 90, 220);
        dlg.resize(360, std::max(400, std::min(460, args.Height / 2)));
        frame->Actions().Get(QStringLiteral("actMapFit"))->trigger();
        QApplication::processEvents();

        QImage shot = main.grab().toImage();
        {
            QPainter p(&shot);
            const QImage window = dlg.grab().toImage();
            // A plain title bar, as no window manager draws one here.
            constexpr int title = 22;
            const QPoint at(args.Width - window.width() - 40, args.Height - window.height() - 40);
            const QRect bar(at - QPoint(0, title), QSize(window.width(), title));
            p.fillRect(bar.united(QRect(at, window.size())).adjusted(-1, -1, 1, 1), Qt::darkGray);
            p.fillRect(bar, dlg.palette().color(QPalette::Highlight));
            p.setPen(dlg.palette().color(QPalette::HighlightedText));
            p.drawText(bar.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, dlg.windowTitle());
            p.drawImage(at, window);
        }
        if (!args.Save(shot))
            result = 1;
    }
    return result;
}
