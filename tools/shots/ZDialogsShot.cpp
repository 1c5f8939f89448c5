// tools/shots/ZDialogsShot.cpp
// Draws the newspaper windows on a demo set into a folder: the settings dialog on its page
// "Buchung", the information window of the edition with the most tariff records on "Allgemein"
// and on its ad tariffs of the period that holds today, of another edition on "Adressen", and the
// two search windows. Not a test
// (run by hand, see the README):
//   ZDialogsShot <data folder> <picture folder>
#include "base/unDate.h"
#include "base/unFormat.h"
#include "dialogs/zeitungen/foKFind.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "dialogs/zeitungen/foZSetup.h"
#include "gui/unGuiUtils.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "refdata/unZRecs.h"
#include "survey/unMAData.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>
#include <variant>

namespace {

bool Save(QWidget& w, const QDir& dir, const char* name) {
    QApplication::processEvents();
    if (w.grab().save(dir.filePath(QString::fromLatin1(name))))
        return true;
    std::fprintf(stderr, "cannot write %s\n", name);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ZDialogsShot <data folder> <picture folder>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    InitFormatSettings(TFormatSettings::German());
    InstallFontSubstitutes();
    OpenZStore(data.filePath(QStringLiteral("orvz.dat")));
    OpenGStore(data.filePath(QStringLiteral("orvg.dat")));
    const std::unique_ptr<TMAData> survey = TMAData::Open(data.filePath(QStringLiteral("orvm.dat")));
    bool ok = true;
    {
        TPlan plan(*survey, QStringLiteral("Bildschirmfoto"));
        plan.SetNew(false);
        TZView& view = plan.ZView();

        TfrmZSetup setup(nullptr);
        setup.SetValues(*view.Setup);
        setup.SetPage(zpBuchung);
        setup.show();
        ok = Save(setup, out, "zsetup-buchung.png") && ok;

        // The edition with the most tariff records.
        const TZBasis* richest = nullptr;
        qint32 most = -1;
        for (const auto& b : view.Basen) {
            qint32 n = 0;
            for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif, zkKondi, zkSFTarif})
                n += ZStore().Get(kind, b->Code()).FCount;
            if (!b->Traeger.Kombi() && n > most) {
                most = n;
                richest = b.get();
            }
        }
        TfrmZInfo info(nullptr);
        info.setGeometry(0, 0, 1000, 600);
        info.show();
        info.SetValues(richest);
        ok = Save(info, out, "zinfo-allgemein.png") && ok;
        const ZInfo::TTree& t = info.Tree();
        const qint32 today = qint32(Today());
        int period = -1;
        for (int i = 0; i < int(t.Nodes.size()); ++i) {
            const auto* g = std::get_if<const ZInfo::TGen*>(&t.Nodes[std::size_t(i)].Object);
            if (g && (*g)->GVon <= today && today <= (*g)->GBis)
                period = i;
            const auto* tar = std::get_if<const ZInfo::TTar*>(&t.Nodes[std::size_t(i)].Object);
            if (period >= 0 && tar && t.IsWithin(i, period) && !(*tar)->ATarife.empty()) {
                info.ChooseNode(i);
                break;
            }
        }
        ok = Save(info, out, "zinfo-tarif.png") && ok;

        // The addresses of an edition with a marketer of its own for inserts and a PDF delivery text,
        // all three columns filled.
        const TZBasis* addressed = richest;
        for (const auto& b : view.Basen) {
            const TBeiAdresse delivery = ZRec<TBeiAdresse>(zkBeiAdresse, b->Traeger.BeiAdresse());
            const TAdresse ads = MarketerAddress(b->Traeger, false), inserts = MarketerAddress(b->Traeger, true);
            if (!b->Traeger.Kombi() && ads && inserts && ads.Bytes().Data() != inserts.Bytes().Data() && delivery &&
                !ZText(delivery.Digital()).isEmpty()) {
                addressed = b.get();
                break;
            }
        }
        info.SetValues(addressed);
        for (int i = 0; i < int(info.Tree().Nodes.size()); ++i)
            if (std::holds_alternative<ZInfo::TAdr>(info.Tree().Nodes[std::size_t(i)].Object))
                info.ChooseNode(i);
        ok = Save(info, out, "zinfo-adressen.png") && ok;

        TfrmKFind kfind(nullptr);
        kfind.show();
        for (const auto& b : view.Basen)
            if (b->Children.empty() && !b->Parents.empty())
                kfind.SetValues(b.get(), view);
        kfind.SetValues(richest, view);
        ok = Save(kfind, out, "kfind.png") && ok;

        TfrmZFind zfind(nullptr);
        zfind.SetValues(view);
        zfind.show();
        zfind.edi->setText(richest->Name().left(5));
        ok = Save(zfind, out, "zfind.png") && ok;
    }
    FreeGStore();
    FreeZStore();
    return ok ? 0 : 1;
}
