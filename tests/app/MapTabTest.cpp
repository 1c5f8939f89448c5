// tests/app/MapTabTest.cpp
// The map tab ("Karte") in the main window, offscreen, on the small demo set.
#include "AppFixture.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "elements/unMElements.h"
#include "files/unBlockStream.h"
#include "gui/unAppError.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "tabs/shared/frAreaMap.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/map/frMap.h"
#include "tabs/orte/frOrte.h"
#include "tabs/reports/frReports.h"
#include "viewer/frReport.h"
#include "views/unGView.h"
#include "widgets/unPrintMap.h"
#include "widgets/unScreenMap.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSlider>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MapTab : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        InitFormatSettings(TFormatSettings::German());
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Boxes << text;
            return QMessageBox::Ok;
        });
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR), false);
        Frame = static_cast<TfraMap*>(Main->Frame(tiMap));
    }
    void TearDown() override {
        SetMessageBox({});
        InitFormatSettings();
        MainTest::TearDown();
    }

    TPlan& Plan() const { return *Main->Plan(); }
    TPrintMap& View() const { return *Frame->PrintMap; }
    QAction* Act(const char* name) const { return Frame->Actions().Get(QString::fromLatin1(name)); }
    QByteArray Stored() const {
        auto s = TBlockStream::MemCreate();
        Frame->BlockStore(*s);
        return static_cast<QBuffer*>(s->Stm())->data();
    }
    void Load(const QByteArray& bytes, bool insert) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        TBlockStream s(std::move(buffer));
        ASSERT_TRUE(s.ReadBlock(0));
        ASSERT_EQ(s.ID(), bkMapTab::Section);
        Frame->BlockLoad(s, insert);
        Frame->NewPlan();
    }
    TGBasis* FirstOf(TGebietsArt art) const {
        for (const auto& b : Plan().GView().Basen)
            if (b->Art() == art)
                return b.get();
        return nullptr;
    }

    TfraMap* Frame = nullptr;
    QStringList Boxes;
};

TEST_F(MapTab, HoverTextsStayWithTheirTabAndGoWithThePlanAndTheTab) {
    auto* auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
    auto* orte = static_cast<TfraOrte*>(Main->Frame(tiOrte));
    const auto hover = [](QAbstractScrollArea& map) {
        QWidget* port = map.viewport();
        const QPoint c = port->rect().center();
        QMouseEvent e(QEvent::MouseMove, QPointF(c), QPointF(port->mapToGlobal(c)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    // The selection's head, the locations' head, the map tab's position and geographic position.
    const auto texts = [&] {
        return QStringList{auswahl->panMapTotal->labMapHead->text(), orte->panMapTotal->labMapHead->text(),
                           Frame->panPos->text(), Frame->panGeo->text()}
            .join(QLatin1Char('|'))
            .toStdString();
    };
    const auto named = [](const QLabel* l) { return !l->text().isEmpty(); };

    Main->SetActiveTab(tiAuswahl);
    hover(*auswahl->ScreenMap);
    ASSERT_TRUE(named(auswahl->panMapTotal->labMapHead));
    const QString selected = auswahl->panMapTotal->labMapHead->text();
    EXPECT_EQ(texts(), (selected + QStringLiteral("|||")).toStdString()) << "the selection's map only";

    Main->SetActiveTab(tiMap);
    EXPECT_EQ(texts(), "|||") << "a change of tab";
    hover(View());
    EXPECT_TRUE(named(Frame->panPos));
    EXPECT_TRUE(named(Frame->panGeo));
    EXPECT_TRUE(auswahl->panMapTotal->labMapHead->text().isEmpty()) << "the print map's text stays on its tab";

    Main->SaveUndoState(QStringLiteral("Schritt"));
    Main->Undo();
    EXPECT_EQ(texts(), "|||") << "an undone plan";
    hover(View());
    Main->PlanNew(true);
    EXPECT_EQ(texts(), "|||") << "a new plan";
    Main->SetActiveTab(tiAuswahl);
    hover(*auswahl->ScreenMap);
    Main->PlanNew(true);
    EXPECT_EQ(texts(), "|||") << "a new plan on the selection";
}

TEST_F(MapTab, ItsControlsAndActionsAreLive) {
    ASSERT_TRUE(Frame);
    Main->SetActiveTab(tiMap);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Frame->spbDragPos->isChecked());
    EXPECT_EQ(Frame->spbDragPos->text(), QStringLiteral("Verschieben aktiviert"));
    EXPECT_TRUE(View().DragPos);
    Frame->spbDragPos->click();
    EXPECT_EQ(Frame->spbDragPos->text(), QStringLiteral("Verschieben deaktiviert"));
    EXPECT_FALSE(View().DragPos);
    EXPECT_EQ(Frame->cmbGArt->currentText(), QStringLiteral("Gemeinden"));
    EXPECT_EQ(Plan().GView().Basen.empty(), false);
    EXPECT_EQ(Main->Map().BasenArt, gaGem);
    for (const char* name :
         {"actMapEdit", "actPrint", "actPageSetup", "actCopy", "actMapFit", "actGFind", "actGInfo", "actGoogle"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Act(name)->isEnabled());
    }
    EXPECT_EQ(Act("actMapFit")->shortcut(), QKeySequence(Qt::Key_F6));
}

TEST_F(MapTab, ASizeTypedIntoTheBoxSetsThePreview) {
    Main->SetActiveTab(tiMap);
    struct Case {
        const char* typed;
        int percent;
    };
    for (const Case& c : {Case{"125 %", 125}, Case{"viel", 125}, Case{"2000", 125}, Case{"50%", 50}}) {
        SCOPED_TRACE(c.typed);
        Frame->cmbPercent->setEditText(QString::fromUtf8(c.typed));
        QTest::keyClick(Frame->cmbPercent->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(View().GetPercent(), c.percent);
        const QString shown = QStringLiteral("%1%").arg(c.percent);
        // The box follows by its timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->cmbPercent->currentText() == shown; }, 5000))
            << Frame->cmbPercent->currentText().toStdString();
    }
}

TEST_F(MapTab, AScaleWithThousandsSeparatorsIsSetAndASmallOneKept) {
    Main->SetActiveTab(tiMap);
    Frame->ediScale->setText(QStringLiteral("50.000"));
    Frame->butScale->click();
    EXPECT_EQ(View().GetScale(), 50000);
    EXPECT_EQ(Frame->ediScale->text(), QStringLiteral("50.000"));
    for (const char* bad : {"500", "fünf", "-7"}) {
        SCOPED_TRACE(bad);
        Frame->ediScale->setText(QString::fromUtf8(bad));
        Frame->butScale->click();
        EXPECT_EQ(View().GetScale(), 50000);
    }
}

TEST_F(MapTab, TheLevelIsAnUndoStepAndStoredLevelsTheBoxLacksShowTheCountry) {
    Main->SetActiveTab(tiMap);
    const int steps = Main->States().Cur();
    Frame->cmbGArt->setCurrentIndex(Frame->cmbGArt->findData(int(gaKreis)));
    Q_EMIT Frame->cmbGArt->activated(Frame->cmbGArt->currentIndex());
    EXPECT_EQ(Main->States().Cur(), steps + 1);
    EXPECT_EQ(Main->States().UndoName(), QStringLiteral("Gebietsart ändern"));
    EXPECT_EQ(Main->Map().BasenArt, gaKreis);
    const QByteArray kreise = Stored();

    auto withLevel = [&](quint8 art) {
        QByteArray b = kreise;
        const qsizetype at = b.lastIndexOf(QByteArray::fromRawData("\x61\x04\x01", 3)); // block 1121, one byte
        EXPECT_GT(at, 0);
        b[at + 3] = char(art);
        return b;
    };
    Load(withLevel(gaBIK), false);
    EXPECT_EQ(Frame->GetGArt(), gaNation);
    EXPECT_EQ(Frame->cmbGArt->currentText(), QStringLiteral("Deutschland"));
    // Inserting keeps the open plan's level.
    Load(withLevel(gaLand), true);
    EXPECT_EQ(Frame->GetGArt(), gaNation);
    Load(withLevel(gaLand), false);
    EXPECT_EQ(Frame->GetGArt(), gaLand);
}

TEST_F(MapTab, TheWebMapLinkHasDecimalPoints) {
    const QString url = Frame->WebMapUrl();
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://www.google.com/maps?hl=de&ie=UTF8&ll="))) << url.toStdString();
    EXPECT_TRUE(url.contains(QRegularExpression(QStringLiteral("ll=\\d+\\.\\d{6},\\d+\\.\\d{6}&z=9$"))))
        << url.toStdString();
}

// As a planner works: a district booked, pies on it, the map tab with a title, printed to PDF.
TEST_F(MapTab, APlannerPrintsABookedDistrictWithPiesToPdf) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext reads the PDF back (package poppler-utils, which setup.sh installs)";
    TGBasis* kreis = FirstOf(gaKreis);
    ASSERT_TRUE(kreis);
    Plan().GView().MakeBelegung({kreis}, true);
    TMElements& e = Main->Map().MElements();
    TGRow row(kreis);
    ASSERT_TRUE(e.NewPie(&row, kreis->Gebiet.GrenzenCenter()));
    EXPECT_FALSE(e.List.empty());

    Main->SetActiveTab(tiMap);
    QCoreApplication::processEvents();
    Frame->ediTitle->setFocus();
    QTest::keyClicks(Frame->ediTitle, QStringLiteral("Kampagne Nord"));
    EXPECT_EQ(View().Title, QStringLiteral("Kampagne Nord"));
    // The title is kept in the plan file without an undo step: closing must still ask to save.
    EXPECT_TRUE(Main->States().Changed);
    // The whole district in the frame: the pie's fonts grow with the magnification, a scale of
    // the whole state keeps them readable.
    Act("actMapFit")->trigger();
    EXPECT_LE(View().GetFactor(), View().FMax * View().GetPercent() / 100.0 + 1e-9);
    View().SetScale(2000000);

    const QString file = Path(QStringLiteral("karte.pdf"));
    Frame->PrintToPdf(file);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(pdfInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // A4, the paper of a page without printer.
    EXPECT_TRUE(pdfInfo.contains(QStringLiteral("595 x 842 pts"))) << pdfInfo.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("Kampagne Nord")));
    EXPECT_TRUE(content.contains(QStringLiteral("\nkm"))) << content.toStdString();
    EXPECT_TRUE(content.contains(kreis->Name())) << kreis->Name().toStdString(); // the pie's title
}

// The paper is one for the map and every report: the map's page setup refuses a paper too small for
// the map, saying so of the map, and one on which a report's page cannot hold one line and one
// column, naming the report as one of those the paper is for; the map's page stays as it was. A
// paper that holds them is taken.
TEST_F(MapTab, APaperTooSmallForTheMapOrTheReportsIsRefused) {
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    Main->SetActiveTab(tiMap);
    QCoreApplication::processEvents();
    TPhysicalPage& page = *View().PhysicalPage;
    const QString kept = QStringLiteral(" Die Seite bleibt, wie sie war.");
    struct Case {
        const char* paper;
        TRect margins;
        QString refusal; // how the message begins; empty: taken
        QSizeF paperAfter;
    };
    const Case cases[] = {
        {"B9", {20, 15, 20, 15}, MapPaperTooSmallText() + kept, {210, 297}},
        // The map fits within margins of 5 mm; the reports keep their own margins.
        {"B8",
         {5, 5, 5, 5},
         QStringLiteral("Das Papier gilt für die Karte und alle Berichte. Das Papier ist für den Bericht „"),
         {210, 297}},
        {"A5", {20, 15, 20, 15}, QString(), {148, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        page.Init(c.margins, 1);
        Boxes.clear();
        WhenPageSetupChooses(QString::fromLatin1(c.paper));
        Act("actPageSetup")->trigger();
        EXPECT_EQ(NoPrinterPaper(), c.paperAfter);
        EXPECT_EQ(page.Orientation, 1);
        EXPECT_EQ(page.Margins, c.margins);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(Boxes, QStringList());
        } else {
            ASSERT_EQ(Boxes.size(), 1);
            EXPECT_TRUE(Boxes[0].startsWith(c.refusal)) << Boxes[0].toStdString();
            EXPECT_TRUE(Boxes[0].endsWith(kept)) << Boxes[0].toStdString();
        }
    }

    // A paper too small that came another way: the report shown says why it has no pages.
    SetNoPrinterPaper(QSizeF(31, 44)); // B9
    auto* reports = static_cast<TfraReports*>(Main->Frame(tiReports));
    Main->SetActiveTab(tiReports);
    QCoreApplication::processEvents();
    TfraReport* shown = reports->ShownReport();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Report()->PageCount(), 0);
    EXPECT_FALSE(shown->labPaper->isHidden());
    EXPECT_TRUE(shown->labPaper->text().startsWith(QStringLiteral("Das Papier ist für den Bericht „")));
}

// A paper chosen in a report's page setup is the map's too: back on the map tab, the size box
// shows the size at which the page is now drawn, and on a paper too small for the map the preview
// says why it stays blank, "Drucken..." and "Kopieren" say so instead of printing a broken
// sheet, until a paper comes that takes the map.
TEST_F(MapTab, APaperChosenForTheReportsReachesTheMap) {
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    // The size the page is drawn at, in the size box.
    const auto drawnAt = [this] {
        const auto shown = [this] {
            return Frame->cmbPercent->currentText() == QStringLiteral("%1%").arg(View().GetPercent());
        };
        if (!QTest::qWaitFor(shown, 2000))
            ADD_FAILURE() << Frame->cmbPercent->currentText().toStdString() << " for " << View().GetPercent() << "%";
        return shown();
    };
    Main->SetActiveTab(tiMap);
    ASSERT_EQ(View().Percent, 0) << "fitted to the view";
    ASSERT_TRUE(drawnAt());
    const QString a4 = Frame->cmbPercent->currentText();

    auto* reports = static_cast<TfraReports*>(Main->Frame(tiReports));
    Main->SetActiveTab(tiReports);
    QCoreApplication::processEvents();
    TfraReport* shown = reports->ShownReport();
    ASSERT_TRUE(shown);
    WhenPageSetupChooses(QStringLiteral("B7"));
    shown->butPageSetup->click();
    ASSERT_EQ(NoPrinterPaper(), QSizeF(88, 125));
    Main->SetActiveTab(tiMap);
    EXPECT_TRUE(drawnAt());
    EXPECT_NE(Frame->cmbPercent->currentText(), a4) << "B7 is drawn larger than A4";
    EXPECT_TRUE(Frame->labPaper->isHidden());

    // Too small for the map, as it came: the preview's note, and neither a print nor a copy.
    SetNoPrinterPaper(QSizeF(62, 88)); // B8
    Main->SetActiveTab(tiReports);
    Main->SetActiveTab(tiMap);
    EXPECT_TRUE(drawnAt());
    EXPECT_FALSE(Frame->labPaper->isHidden());
    EXPECT_EQ(Frame->labPaper->text(), MapPaperTooSmallText());
    for (const char* action : {"actPrint", "actCopy"}) {
        SCOPED_TRACE(action);
        Boxes.clear();
        Act(action)->trigger(); // a dialog would fail the test: none opens
        EXPECT_EQ(Boxes, QStringList{MapPaperTooSmallText()});
    }
    SetNoPrinterPaper(QSizeF(148, 210));
    Main->SetActiveTab(tiReports);
    Main->SetActiveTab(tiMap);
    EXPECT_TRUE(Frame->labPaper->isHidden());
}

// A circle deselected on the map tab leaves nothing of its selection frame behind: what the view
// paints again shows the same as a whole repaint, also where a map cell is far smaller than a pixel.
TEST_F(MapTab, ADeselectedCircleLeavesNoFrameBehind) {
    Main->SetActiveTab(tiMap);
    QCoreApplication::processEvents();
    // The preview as the window shows it (its backing store), not drawn anew.
    const auto shown = [this] {
        QWidget* vp = View().viewport();
        const QPoint at = vp->mapTo(vp->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(vp->window()->winId(), at.x(), at.y(), vp->width(), vp->height())
            .toImage();
    };
    TMElements& e = Main->Map().MElements();
    e.SetEClass(ecCircle);
    e.CircleRadius = 2;
    const TPoint mid = FirstOf(gaKreis)->Gebiet.GrenzenCenter();
    for (const int zoom : {0, 40, 100}) {
        SCOPED_TRACE(zoom);
        View().SetZoom(zoom);
        View().ShowCenterCell(mid);
        TMCircle* c = e.NewCircle(mid);
        ASSERT_EQ(e.Selected, c);
        QCoreApplication::processEvents();
        e.SetSelected(nullptr);
        QCoreApplication::processEvents();
        const QImage partial = shown();
        ASSERT_FALSE(partial.isNull());
        View().viewport()->update();
        QCoreApplication::processEvents();
        EXPECT_TRUE(partial == shown());
        e.Delete(c);
    }
}

} // namespace
