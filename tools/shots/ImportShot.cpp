// tools/shots/ImportShot.cpp
// Writes a workbook of the data set's municipalities (key, name, inhabitants, area, date) as a
// planner brings it from elsewhere, and draws the import dialog with it read and linked to the
// areas. Not a test (run by hand, see the README):
//   ImportShot <data folder> <workbook.xlsx to write> [<file.png> <width> <height>]
#include "ShotWorld.h"
#include "XlsxWrite.h"
#include "base/unFormat.h"
#include "gui/unGuiUtils.h"
#include "dialogs/import/foImport.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "views/unGView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QTabWidget>

#include <cmath>
#include <cstdio>

// Runs in two stages joined by the workbook on disk: the areas of a fresh plan become sheet rows,
// and the import dialog then reads that same file back. With two arguments it stops after writing;
// with five it also drives the dialog and saves its picture. The exit code is 2 for a wrong
// argument count and 1 when the workbook or the picture cannot be written.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: ImportShot <data folder> <workbook.xlsx> [<file.png> <width> <height>]\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QString book = QString::fromLocal8Bit(argv[2]);

    TShotWorld world(data);
    TReg& reg = world.Reg();
    TMAData* const survey = world.Survey();
    int result = 0;
    {
        TfrmMain main(reg);
        main.Init(std::make_unique<TPlan>(*survey, reg.AppVersion()), {});

        TXlsxOutSheet sheet{QStringLiteral("Gemeinden"),
                            {{{QStringLiteral("Gemeindeschlüssel")},
                              {QStringLiteral("Gemeinde")},
                              {QStringLiteral("Einwohner")},
                              {QStringLiteral("Fläche km²")},
                              {QStringLiteral("Stand")}}}};
        for (const auto& g : main.Plan()->GView().Basen) {
            // The header row counts in Rows.size(), so the sheet ends at 10650 rows at most: the
            // header and 10649 municipalities.
            if (g->Art() != gaGem || sheet.Rows.size() > 10649)
                continue;
            // The row number stands in for a real area and keeps it the same on each run with the
            // same data: n = 1 gives 8.81, n = 13 gives 1.5 + (95.03 - 90) = 6.53, always from 1.5
            // to below 91.5.
            const double n = double(sheet.Rows.size());
            sheet.Rows.push_back({{double(g->Gebiet.GKZ())},
                                  {g->Name()},
                                  {double(g->Gebiet.DtEinw())},
                                  {1.5 + std::fmod(n * 7.31, 90.0), QStringLiteral("#,##0.00")},
                                  {QDate(2026, 6, 30), QStringLiteral("dd.mm.yyyy")}});
        }
        if (!WriteXlsx(book, {sheet, {QStringLiteral("Quelle"), {{{QStringLiteral("Statistisches Landesamt")}}}}})) {
            std::fprintf(stderr, "the workbook cannot be written\n");
            return 1;
        }
        if (argc == 6) {
            TfrmImport dlg(reg, &main);
            dlg.Init(*main.Plan());
            dlg.resize(QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]).toInt());
            dlg.show();
            dlg.Engine()->SetLineToCols(true, false);
            QEventLoop loop;
            QObject::connect(&dlg, &TfrmImport::ReadEnded, &loop, &QEventLoop::quit);
            dlg.OpenFile(book);
            // Blocks until ReadEnded quits the loop, so the link choices below are made on a
            // finished read.
            loop.exec();
            dlg.pgc->setCurrentIndex(1);
            // The numbers are item data looked up by findData, not list positions.
            for (const auto& [cmb, tag] : {std::pair{dlg.cmbTarget, int(taGeb)}, {dlg.cmbLinkCol, 0}}) {
                const int i = cmb->findData(tag);
                cmb->setCurrentIndex(i);
                // setCurrentIndex does not emit activated, which Qt sends only for a user's
                // choice, so it is emitted by hand.
                Q_EMIT cmb->activated(i);
            }
            QApplication::processEvents();
            if (!dlg.grab().save(QString::fromLocal8Bit(argv[3])))
                result = 1;
        }
    }
    return result;
}
