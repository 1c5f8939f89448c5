// tests/app/DialogsTestSupport.h
#pragma once
#include "TestSupport.h"
#include "gui/unAppError.h"
#include "booking/unZSetup.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"

#include <QDir>

#include <gtest/gtest.h>
#include <memory>

// A new plan on the small demo set, for the dialogs of booking without a window; the clock
// stands in March 2026, inside the demo set's tariff year.
class DemoPlanTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const QDir dir(QStringLiteral(ORV_DEMO_SMALL_DIR));
        OpenZStore(dir.filePath(QStringLiteral("orvz.dat")));
        OpenGStore(dir.filePath(QStringLiteral("orvg.dat")));
        Survey = TMAData::Open(dir.filePath(QStringLiteral("orvm.dat"))).release();
    }
    static void TearDownTestSuite() {
        delete Survey;
        Survey = nullptr;
        FreeGStore();
        FreeZStore();
    }
    void SetUp() override {
        // A box would wait for a click: every message is recorded instead, and none may come.
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
    }
    void TearDown() override {
        Plan.reset();
        SetMessageBox({});
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('\n')).toStdString();
    }

    static inline TMAData* Survey = nullptr;
    TClockScope Clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    std::unique_ptr<TPlan> Plan;
    QStringList Boxes;
};

// One part of page format 11 (7 ad and 6 text columns, type area 330 x 487 mm, panorama 690 mm)
// added to a set-up, with columns and height; no newspaper data needed.
inline TAusTeil& AddFormat11(TAusstattung& a, int spalten, int hoehe) {
    TAusTeil& t = a.AddTeil();
    t.ZtgTyp = 11;
    t.ASp = 7;
    t.TSp = 6;
    t.ASpBreite = 45;
    t.TSpBreite = 53;
    t.Faktor = 1;
    t.SatzBreite = 330;
    t.SatzHoehe = 487;
    t.PanBreite = 690;
    t.Spalten = quint16(spalten);
    t.Hoehe = quint16(hoehe);
    return t;
}
