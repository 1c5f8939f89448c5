// tools/shots/DialogsShot.cpp
// Draws the dialogs of booking as a planner sees them on the full demo data: the ad set-up of a
// combination booking (free formats with the page picture, and the standard formats), the insert
// set-up of a booking, and the optional combination dialog with a group chosen. Not a test (run by
// hand, see the README):
//   DialogsShot <data folder> <folder for the pictures>
#include "ShotState.h"
#include "ShotWorld.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unUpDownEdit.h"
#include "booking/unBuchung.h"
#include "dialogs/booking/foAnzeigeNorm.h"
#include "dialogs/booking/foBeilage.h"
#include "dialogs/booking/foWahlKombi.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "views/unZView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <cstdio>

namespace {

bool Save(QWidget& w, const QString& file) {
    w.show();
    QApplication::processEvents();
    const bool ok = w.grab().toImage().convertToFormat(QImage::Format_Indexed8).save(file);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    w.hide();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: DialogsShot <data folder> <folder for the pictures>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    TShotWorld world(data);
    TReg& reg = world.Reg();
    TMAData* const survey = world.Survey();
    bool ok = true;
    {
        TfrmMain main(reg);
        main.Init(std::make_unique<TPlan>(*survey, reg.AppVersion()), {});
        TPlan& plan = *main.Plan();
        TZView& v = plan.ZView();
        // Niedersachsen booked and covered by the optimiser, as in the selection tab's picture.
        auto* frame = static_cast<TfraAuswahl*>(main.Frame(tiAuswahl));
        const QString stateName = ShotState(plan.GView(), QStringLiteral("Niedersachsen"));
        for (const auto& r : frame->GFace()->Rows())
            if (auto* g = static_cast<TGRow*>(r.get()); g->Basis->Name() == stateName)
                frame->GClick(g, frame->GFace()->Fields.GetField(gvBelegung));
        plan.Optimize();
        ::Idle();
        // The combination with the most members among the bookings, else the first booking.
        const TBuchung* kombi = nullptr;
        for (int i = 0; i < v.BuchungenCount(); ++i)
            if (!kombi || v.GetBuchung(i)->Teile.size() > kombi->Teile.size())
                kombi = v.GetBuchung(i);
        if (!kombi) {
            std::fprintf(stderr, "the plan has no booking\n");
            return 1;
        }

        TBuchungDialogs& dialogs = main.Dialogs();
        TfrmAnzeigeNorm& a = dialogs.Anzeige();
        a.SetBuchung(*kombi);
        a.ediHoe->SetText(QStringLiteral("180"));
        ok = Save(a, out.filePath(QStringLiteral("dialog-anzeige.png"))) && ok;
        a.pgc->setCurrentWidget(a.tabSF);
        ok = Save(a, out.filePath(QStringLiteral("dialog-standardformate.png"))) && ok;

        TfrmWahlKombi& w = dialogs.Wahl();
        w.SetValues(v);
        w.show();
        w.ediName->setText(QStringLiteral("Nachlassgruppe"));
        // The first group whose choice can be booked as it opens.
        for (int i = 0; i < w.lst->count() && !w.Buchung(); ++i)
            w.lst->setCurrentRow(i);
        for (int i = 0; i < w.lst->count(); ++i) {
            w.lst->setCurrentRow(i);
            if (w.ediResult->text().startsWith(QStringLiteral("Kunden")))
                break;
        }
        ok = Save(w, out.filePath(QStringLiteral("dialog-wahlkombi.png"))) && ok;
    }
    return ok ? 0 : 1;
}
