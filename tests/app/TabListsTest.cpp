// tests/app/TabListsTest.cpp
// The lists of every tab as a planner meets them, offscreen in the main window on the small demo
// set: their context menus, the progress texts of their commands, typing dates into them.
#include "AppFixture.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "gebiete/unGFace.h"
#include "tabs/shared/frBuchungTab.h"
#include "base/unDate.h"
#include "base/unError.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "dialogs/booking/foDVorlagen.h"
#include "dialogs/booking/foWahlKombi.h"
#include "dialogs/zeitungen/foZSetup.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unFields.h"
#include "fields/unGViewFIDs.h"
#include "gui/unDateEdit.h"
#include "schalt/unSchaltFace.h"
#include "main/foMain.h"
#include "main/unStates.h"
#include "plan/unPlan.h"
#include "plan/unPlanEvents.h"
#include "settings/unReg.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/schalt/frSchalt.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

class TabLists : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Reg->OptStates = 10;
        Reg->OptLastPlan = false;
        OpenDemo(QStringLiteral(ORV_DEMO_SMALL_DIR));
        QCoreApplication::processEvents();
    }

    TPlan& Plan() const { return *Main->Plan(); }
    // The first state booked, as the planner clicks it in the selection tab.
    void BookState() {
        auto* auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        Main->SetActiveTab(tiAuswahl);
        auto* row = static_cast<TGRow*>(auswahl->GFace()->Rows().at(0).get());
        auswahl->GClick(row, Plan().GView().Fields.GetField(gvBelegung));
        QCoreApplication::processEvents();
    }
    // Newspapers with a price booked, so that the booking tabs have rows.
    void Book(int count) {
        TZView& z = Plan().ZView();
        for (const auto& b : z.Basen)
            if (b->Preis() > 0 && count-- > 0)
                z.SetBelegung(*b, true, true);
        QCoreApplication::processEvents();
    }
    // Whether act opens a context menu (shown as a popup or run modally); the menu is closed again.
    static bool MenuOpens(const std::function<void()>& act) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&seen] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                seen = !menu->actions().isEmpty();
                menu->close();
            }
        });
        poll.start();
        act();
        for (int i = 0; i < 100 && !seen; ++i)
            QTest::qWait(2);
        return seen;
    }
    // A right-click as the window system gives it, at a point of a view's rows.
    void RightClick(QWidget& viewport, const QPoint& at) {
        QTest::mouseClick(Main->windowHandle(), Qt::RightButton, {}, viewport.mapTo(Main.get(), at));
    }
    // The menu key as the window hands it on to the focused widget: at its cursor (a list's
    // current cell).
    static void MenuKey(QWidget& focused) {
        const QPoint at = focused.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent e(QContextMenuEvent::Keyboard, at, focused.mapToGlobal(at));
        QApplication::sendEvent(&focused, &e);
    }
};

// ---- context menus --------------------------------------------------------------------------

TEST_F(TabLists, EveryPartOfEveryListOpensItsMenu) {
    // A state booked, so that the newspaper list lists its newspapers, and some of them booked.
    BookState();
    Book(3);
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    int lists = 0;
    for (int t = 0; t < TabCount; ++t) {
        Main->SetActiveTab(t);
        QCoreApplication::processEvents();
        TTabFrame* frame = Main->Frame(t);
        if (t == tiOrte) {
            // A location, so that its list has a row.
            frame->Actions().Get(QStringLiteral("actInsert"))->trigger();
            QCoreApplication::processEvents();
        }
        for (TTreeList* list : frame->findChildren<TTreeList*>()) {
            if (!list->isVisible())
                continue;
            SCOPED_TRACE(testing::Message()
                         << TabInfo(t).Caption.toStdString() << " " << list->objectName().toStdString());
            ++lists;
            QAbstractItemModel* model = list->model();
            ASSERT_TRUE(model && model->rowCount() > 0);
            const std::vector<int> columns = list->VisualColumns();
            ASSERT_FALSE(columns.empty());
            // The name band: the fixed columns, shown by the frozen view over the list.
            if (list->FixedCount() > 0) {
                QTreeView& frozen = list->FrozenView();
                const QModelIndex name = model->index(0, columns.front());
                EXPECT_TRUE(MenuOpens([&] { RightClick(*frozen.viewport(), frozen.visualRect(name).center()); }))
                    << "name band";
            }
            // A column that scrolls (a number column of the row).
            for (const int c : columns)
                if (c >= list->FixedCount()) {
                    const QModelIndex cell = model->index(0, c);
                    list->scrollTo(cell);
                    EXPECT_TRUE(MenuOpens([&] { RightClick(*list->viewport(), list->visualRect(cell).center()); }))
                        << "column " << c;
                    break;
                }
            // The menu key on the focused list.
            list->setFocus();
            list->setCurrentIndex(model->index(0, columns.front()));
            EXPECT_TRUE(MenuOpens([list] { MenuKey(*list); })) << "menu key";
        }
    }
    EXPECT_EQ(lists, 8) << "two on the selection tab, one on each other tab with a list";
}

// ---- progress texts ------------------------------------------------------------------------

// Every text the status bar's message panel shows while a command runs, as it is drawn.
class TMessageRecorder : public QObject {
public:
    explicit TMessageRecorder(QStatusBar& bar) {
        for (QLabel* l : bar.findChildren<QLabel*>())
            l->installEventFilter(this);
    }
    QStringList Shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* l = qobject_cast<QLabel*>(watched); l && !l->text().trimmed().isEmpty())
                Shown << l->text().trimmed();
        return false;
    }
};

// Ticks members of the optional combination groups until the dialog offers a booking.
bool ChooseGroupBooking(TfrmWahlKombi& w) {
    w.ediName->setText(QStringLiteral("*"));
    for (int row = 0; row < w.lst->count(); ++row) {
        w.lst->setCurrentRow(row);
        for (int i = 0; i < w.clb->count(); ++i) {
            QListWidgetItem* item = w.clb->item(i);
            if ((item->flags() & Qt::ItemIsEnabled) && item->checkState() != Qt::Checked)
                item->setCheckState(Qt::Checked);
            if (w.Buchung())
                return true;
        }
    }
    return false;
}

TEST_F(TabLists, ProgressTextsGoWhenTheirWorkEnds) {
    // The automatic booking looks for the cheapest cover of a booked state by the newspapers the
    // optimiser found: a change of the bookings runs it, and it shows its progress
    // ("Kostenreduktion: 95 % - 135.666 €").
    ASSERT_TRUE(Plan().ZView().Setup->BuchAuto);
    BookState();
    Plan().Optimize();
    QCoreApplication::processEvents();
    ASSERT_GT(Plan().ZView().BuchungenCount(), 0);
    auto* auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));

    struct Case {
        const char* name;
        int tab;
        const char* action;
        int answer; // of the optional combination dialog
        bool fails; // the command fails once the bookings have changed
    };
    for (const Case& c : {
             Case{"Kostenplan: Wahlkombination OK", tiKosten, "actWahlKombi", QDialog::Accepted, false},
             Case{"Kostenplan: Wahlkombination Abbrechen", tiKosten, "actWahlKombi", QDialog::Rejected, false},
             Case{"Kostenplan: Wahlkombination Fehler", tiKosten, "actWahlKombi", QDialog::Accepted, true},
             Case{"Auswahl: Wahlkombination OK", tiAuswahl, "actWahlKombi", QDialog::Accepted, false},
             Case{"Auswahl: Wahlkombination Fehler", tiAuswahl, "actWahlKombi", QDialog::Accepted, true},
             Case{"Kostenplan: Kostenreduktion", tiKosten, "actPreis", 0, false},
             Case{"Kostenplan: Kostenreduktion Fehler", tiKosten, "actPreis", 0, true},
             Case{"Auswahl: Kostenreduktion", tiAuswahl, "actPreis", 0, false},
         }) {
        SCOPED_TRACE(c.name);
        Main->SetActiveTab(c.tab);
        QCoreApplication::processEvents();
        Main->Dialogs().Exec = [&c](QDialog& d) {
            auto& w = static_cast<TfrmWahlKombi&>(d);
            EXPECT_TRUE(ChooseGroupBooking(w)) << "a group booking of the demo set";
            return c.answer;
        };
        TSubscription failing;
        if (c.fails)
            failing = Plan().Events().BookingsChanged.Subscribe([] { RaiseError(QStringLiteral("Schreibfehler")); });
        Boxes.clear();
        TMessageRecorder shown(*Main->statusBar());
        QAction* a = Main->Frame(c.tab)->Actions().Get(QString::fromLatin1(c.action));
        Main->Frame(c.tab)->Actions().Update();
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        // What the command left in the panel (a progress text may not have been drawn: the window
        // held its drawing back meanwhile).
        shown.Shown << Main->PanelText(paMessage).trimmed();
        for (int i = 0; i < 2000 && auswahl->Searching(); ++i)
            QTest::qWait(5);
        QCoreApplication::processEvents();
        failing = {};
        if (c.answer != QDialog::Rejected) {
            EXPECT_FALSE(shown.Shown.filter(QStringLiteral("Kostenreduktion: ")).isEmpty()) << "progress shown";
        }
        EXPECT_EQ(BoxTexts(), c.fails ? QStringList{QStringLiteral("Schreibfehler.")} : QStringList());
        EXPECT_EQ(Main->PanelText(paMessage).trimmed(), QString()) << shown.Shown.join(QLatin1Char('|')).toStdString();
    }
}

// ---- dates ---------------------------------------------------------------------------------

// Qt's warnings while an object lives.
class TQtWarnings {
public:
    TQtWarnings() { Previous = qInstallMessageHandler(&Record); }
    ~TQtWarnings() { qInstallMessageHandler(Previous); }
    static inline QStringList Seen;

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            Seen << text;
    }
    QtMessageHandler Previous;
};

TEST_F(TabLists, AnEditThatRebuildsTheRowsEndsQuietlyWithTheKeyboardInTheList) {
    TQtWarnings::Seen.clear();
    TQtWarnings warnings;
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    Plan().ZView().SetBuchAuto(false);
    Book(2);
    Main->SetActiveTab(tiKosten);
    QCoreApplication::processEvents();
    TTLSource& tls = *static_cast<TfraBuchungTab*>(Main->Frame(tiKosten))->TLS();
    // A discount typed into a booking: the booking is generated again, and the table with it.
    const QModelIndex cell =
        tls.RowToNode(tls.Face()->Rows().front().get()).siblingAtColumn(tls.GetColumnByID(fbNachlass));
    ASSERT_TRUE(cell.isValid());
    tls.Trl().setFocus();
    tls.Trl().scrollTo(cell);
    tls.Trl().setCurrentIndex(cell);
    tls.Trl().edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(tls.Trl().indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("10"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
    EXPECT_FALSE(tls.Trl().Editing());
    EXPECT_TRUE(static_cast<TBuchung*>(Plan().ZView().GetBuchung(0))->IsFixed(fbNachlass) ||
                static_cast<TBuchung*>(Plan().ZView().GetBuchung(1))->IsFixed(fbNachlass));
    EXPECT_EQ(QApplication::focusWidget(), &tls.Trl()) << "the keyboard stays in the list";
    EXPECT_EQ(TQtWarnings::Seen.filter(QStringLiteral("editor")), QStringList());
}

QString Typed(const QDateTime& t, bool withTime) {
    return t.toString(withTime ? QStringLiteral("ddMMyyyyHHmm") : QStringLiteral("ddMMyyyy"));
}

TEST_F(TabLists, EveryDateFieldTakesADateTypedOverIt) {
    TQtWarnings::Seen.clear();
    TQtWarnings warnings;
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    Plan().ZView().SetBuchAuto(false);
    Book(1);
    Main->SetActiveTab(tiSchalt);
    QCoreApplication::processEvents();
    auto* schalt = static_cast<TfraSchalt*>(Main->Frame(tiSchalt));
    TTLSource& tls = *schalt->TLS();
    TBuchung& b = *Plan().ZView().GetBuchung(0);
    ASSERT_FALSE(b.Termine.empty());
    const qint32 first = b.Termine.front()->Erscheinung;
    // Another day the newspaper appears on within its tariff's validity.
    const TETermine e = b.GetETermine(b.GVon, b.GBis);
    qint32 other = 0;
    for (qint32 d = e.Von; d <= e.Bis && other == 0; ++d)
        if (d != first && IsETermin(e, d))
            other = d;
    ASSERT_NE(other, 0);

    // The insertion plan's dates, in the list's own editor, typed over the date it shows.
    struct Case {
        qint32 fid;
        qint32 day; // days after the first insertion
        QTime time;
    };
    for (const Case& c :
         {Case{ftAnlieferung, -3, {}}, Case{ftAbschluss, -5, QTime(14, 30)}, Case{ftErscheinung, other - first, {}}}) {
        SCOPED_TRACE(c.fid);
        TFieldRow* row = nullptr;
        for (TFieldRow* r : schalt->Face()->AllRows())
            if (static_cast<TSchaltRow*>(r)->Termin->Erscheinung == first)
                row = r;
        ASSERT_TRUE(row);
        const QModelIndex cell = tls.RowToNode(row).siblingAtColumn(tls.GetColumnByID(c.fid));
        ASSERT_TRUE(cell.isValid());
        tls.Trl().setFocus();
        tls.Trl().scrollTo(cell);
        tls.Trl().setCurrentIndex(cell);
        tls.Trl().edit(cell);
        auto* editor = qobject_cast<TDateEdit*>(tls.Trl().indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->cursorPosition(), 0);
        EXPECT_FALSE(editor->hasSelectedText());
        const QDateTime want(DecodeDate(first + c.day), c.time.isValid() ? c.time : QTime(0, 0));
        QTest::keyClicks(editor, Typed(want, c.time.isValid()));
        EXPECT_EQ(editor->DateTime(), want);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(1); // the editor goes
        EXPECT_EQ(QApplication::focusWidget(), &tls.Trl()) << "the keyboard stays in the list";
        if (c.fid == ftErscheinung) {
            EXPECT_TRUE(std::any_of(b.Termine.begin(), b.Termine.end(),
                                    [&](const auto& t) { return t->Erscheinung == first + c.day; }));
        } else {
            const TTermin& t = *b.Termine.front();
            EXPECT_EQ(DecodeDateTime(t.GetInternalValue(c.fid).toDouble()), want);
        }
    }

    // A date column of the planner's own (imported with the dates), which may also be left empty.
    auto own = std::make_unique<TDataField>(fkDate);
    own->Name = QStringLiteral("Freigabe");
    own->ID = schalt->Face()->Fields.NewFieldID();
    auto* freigabe = static_cast<TDataField*>(schalt->Face()->Fields.Add(std::move(own)));
    tls.FieldsToTL();
    {
        TFieldRow* row = schalt->Face()->AllRows().front();
        const QString code = QString::number(static_cast<TSchaltRow*>(row)->Termin->GetID());
        const QModelIndex cell = tls.RowToNode(row).siblingAtColumn(tls.GetColumnByID(freigabe->ID));
        ASSERT_TRUE(cell.isValid());
        tls.Trl().scrollTo(cell);
        tls.Trl().setCurrentIndex(cell);
        tls.Trl().edit(cell);
        auto* editor = qobject_cast<TDateEdit*>(tls.Trl().indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->IsEmpty());
        QTest::keyClicks(editor, QStringLiteral("03032027"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(1);
        EXPECT_EQ(DecodeDate(freigabe->GetValue(code).toDouble()), QDate(2027, 3, 3));
    }

    // The planning period of the newspaper settings.
    const QDate von = DecodeDate(Plan().ZView().Setup->Von).addDays(16), bis = von.addDays(60);
    Main->ZDialogs().Exec = [&](QDialog& d) {
        auto& dlg = static_cast<TfrmZSetup&>(d);
        dlg.SetPage(zpBuchung);
        for (const auto& [edit, date] : {std::pair{dlg.dtpVon, von}, std::pair{dlg.dtpBis, bis}}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClicks(edit, Typed(date.startOfDay(), false));
            EXPECT_EQ(edit->Date(), date);
        }
        return dlg.ClickOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    schalt->Actions().Get(QStringLiteral("actZSetup"))->trigger();
    EXPECT_EQ(DecodeDate(Plan().ZView().Setup->Von), von.addDays(1 - von.dayOfWeek())) << "the Monday before";
    EXPECT_EQ(DecodeDate(Plan().ZView().Setup->Bis), bis.addDays(7 - bis.dayOfWeek())) << "the Sunday after";

    EXPECT_EQ(TQtWarnings::Seen.filter(QStringLiteral("editor")), QStringList());
}

// ---- texts ---------------------------------------------------------------------------------

TEST_F(TabLists, EveryWindowSpeaksGermanAndNoneShowsATrialMark) {
    // The captions of every button, label and group of every window the program made.
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        texts << w->windowTitle();
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
            texts << b->text();
        for (const QLabel* l : w->findChildren<QLabel*>())
            texts << l->text();
        for (const QGroupBox* g : w->findChildren<QGroupBox*>())
            texts << g->title();
    }
    ASSERT_GT(texts.size(), 100);
    for (const char* wrong : {"Cancel", "Kontake", "T E S T"})
        EXPECT_EQ(texts.filter(QString::fromLatin1(wrong)), QStringList()) << wrong;
    // "Druckvorlagen optimieren" draws nothing red.
    QDialog& vorlagen = Main->Dialogs().Vorlagen();
    vorlagen.adjustSize();
    const QImage shot = vorlagen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    EXPECT_EQ(red, 0);
}

} // namespace
