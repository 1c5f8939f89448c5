// tests/app/PlanFileTest.cpp
// Plan files as the main window writes and reads them: the bytes, the read dispatch, damaged
// files, the atomic save, the save question, the template plan, the dialogs and the import.
#include "AppFixture.h"
#include "base/unDate.h"
#include "booking/unZSetup.h"
#include "files/unBlockStream.h"
#include "files/unKeptSection.h"
#include "gui/unBusy.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "views/unZView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace {

// The numbers of the root's children in the order a save writes them. It is not the numeric order:
// 3000 comes first and 1120 follows 1170. PlanSectionEnd depends on the plan's section being the
// first child.
const QList<int> FileOrder{3000, 1100, 1180, 1130, 1140, 1150, 1160, 1170, 1120, 1200};

// Each test works on a main window from MainTest whose tabs are recording frames. Rec holds one
// value per tab, which travels through the file and shows whether that tab was stored, loaded or
// reset.
class PlanFiles : public MainTest {
protected:
    // The offset in a plan file just after the plan's section.
    static qsizetype PlanSectionEnd(const QString& file) {
        auto s = TBlockStream::FileOpen(file);
        // The first read enters the root and the second reaches its first child. Skipping that
        // child moves past its end block, so the count of bytes read is the offset wanted.
        EXPECT_TRUE(s->ReadBlock(bkMain::Root));
        EXPECT_TRUE(s->ReadBlock(bkMain::Root));
        EXPECT_EQ(s->ID(), bkPlan::Section);
        TKeptSection::Skip(*s, bkPlan::Section);
        return qsizetype(s->ReadCnt());
    }
    static void Write(const QString& file, const QByteArray& bytes) { Touch(file, bytes); }

    // The plan as the planner left it: a file of its own, changed since.
    QString ChangedPlan() {
        // Saving first gives the plan a file and a clean state. The undo state taken afterwards is
        // what marks the plan as changed, with no need to edit anything.
        const QString file = SavedPlan(QStringLiteral("plan.orv4"));
        Main->SaveUndoState(QStringLiteral("Gebiet belegen"));
        return file;
    }
    // The state of an empty new plan: frames reset, no name, nothing to save, nothing held.
    void ExpectNewPlan() {
        EXPECT_EQ(Main->windowTitle(), "Orv - Neuer Plan");
        EXPECT_EQ(Reg->GetLastPlan(0), TReg::NewPlanName());
        EXPECT_EQ(Rec[tiKosten]->Value, 0);
        EXPECT_FALSE(Main->States().Changed);
        EXPECT_EQ(Main->States().Count(), 0);
        EXPECT_EQ(Main->PlanStream(), nullptr);
        EXPECT_EQ(Main->PanelText(paMessage), "");
        // Busy cursors nest, so a load that breaks off has to undo each one it set. Any depth
        // above zero would leave the wait cursor on.
        EXPECT_EQ(TBusyCursor::Depth(), 0);
    }
};

// The bytes are spelled out because other files must match this layout. The header takes 58 bytes:
// 50 for the title, 4 for the magic and 4 for the version, low byte first.
TEST_F(PlanFiles, ASavedFileIsTheHeaderAndOneRootSection) {
    Open();
    const QString file = SavedPlan(QStringLiteral("a.orv4"));
    const QByteArray bytes = Bytes(file);

    const QString title = QStringLiteral("Orv 4 - ") + Reg->AppDate() + QChar(26);
    // The title has room for 25 characters of two bytes each. The loop fills the low bytes at even
    // offsets and leaves the high bytes and the unused rest zero.
    QByteArray head(50, '\0');
    for (int i = 0; i < title.size(); ++i)
        head[2 * i] = char(title.at(i).unicode());
    EXPECT_EQ(bytes.left(50), head);
    EXPECT_EQ(bytes.mid(50, 4), "Orv4");
    EXPECT_EQ(bytes.mid(54, 4), QByteArray("\x03\x00\x00\x00", 4));
    // A block begins with its number in two bytes, low byte first, and its length in one. E8 03 is
    // 1000, the root, and length 0 marks a section. An end block has number 0 and length 2,
    // followed by the number of the section it closes.
    EXPECT_EQ(bytes.mid(58, 3), QByteArray("\xe8\x03\x00", 3));
    EXPECT_EQ(bytes.right(5), QByteArray("\x00\x00\x02\xe8\x03", 5)) << "the root's end block ends the file";

    auto s = TBlockStream::FileOpen(file);
    ASSERT_TRUE(s->ReadBlock(bkMain::Root));
    QList<int> children;
    // Reading against the root returns false at the root's end block. Each child is skipped as a
    // whole, as otherwise the blocks inside it would be listed as children too.
    while (s->ReadBlock(bkMain::Root)) {
        children << s->ID();
        EXPECT_EQ(s->Len(), 0) << "a section";
        TKeptSection::Skip(*s, s->ID());
    }
    EXPECT_EQ(children, FileOrder);
    EXPECT_NO_THROW(s->TestReadEnd());
    EXPECT_EQ(Main->PlanStream()->FileName(), file) << "the saved file stays open for reading";
}

// Three things are checked at once: known sections reach their tab whatever their order, unknown
// blocks are passed over, and tabs without a section are emptied.
TEST_F(PlanFiles, ChildrenAreReadByNumberInFileOrder) {
    Open();
    SavedPlan(QStringLiteral("alt.orv4")); // every tab holds a value of the old plan
    const QString file = Path(QStringLiteral("gemischt.orv4"));
    {
        auto s = TBlockStream::FileCreate(file, QStringLiteral("Orv 4 - 260101\x1a"));
        s->WriteBegin(bkMain::Root);
        s->WriteStr(1400, QString()); // a leaf of a later program, empty
        TPlan p(*Survey, QStringLiteral("Ausgabe 01.01.2026"));
        p.SetNew(false);
        p.Memo = QStringLiteral("Aus der Datei");
        p.BlockStore(*s);
        // A tab's section here holds a single leaf, numbered one above the section. The recording
        // frames read their value from it.
        const auto tab = [&s](quint16 block, qint32 value) {
            s->WriteBegin(block);
            s->WriteLon(block + 1, value);
            s->WriteEnd(block);
        };
        tab(bkTab::Reports, 9);
        // A section of a later program; its leaf has the number of the selection tab's leaf.
        s->WriteBegin(1300);
        s->WriteLon(bkTab::Auswahl + 1, 666);
        // A section nested in the unknown one. Skipping has to go on to the end of 1300 and not
        // stop at the first end block, which belongs to 1310.
        s->WriteBegin(1310);
        s->WriteEnd(1310);
        s->WriteEnd(1300);
        tab(bkTab::Auswahl, 1);
        tab(bkTab::Orte, 2);
        tab(bkTab::Kosten, 3);
        s->WriteEnd(bkMain::Root);
        s->Commit();
    }
    // Opening and saving the old plan has filled the log. Emptied here, it holds just the calls of
    // this load.
    Log.clear();
    Main->LoadPlan(file, false);
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join('\n').toStdString();
    // The frames are called in the order of the file, so the last tab, Reports, comes first.
    // Sections 1300 and 1400 lead to no call.
    EXPECT_EQ(FramesCalled(Log, "BlockLoad"), (QStringList{"Berichte", "Auswahl", "Standorte", "Kostenplan"}));
    EXPECT_EQ(Main->Plan()->Memo, "Aus der Datei");
    std::array<qint32, TabCount> values{};
    for (int i = 0; i < TabCount; ++i)
        values[std::size_t(i)] = Rec[std::size_t(i)]->Value;
    // The values stand in tab order, not in file order. A 666 in the first place would mean that
    // the leaf inside section 1300 was taken for the selection tab's.
    EXPECT_EQ(values, (std::array<qint32, TabCount>{1, 2, 3, 0, 0, 0, 0, 0, 9}))
        << "a tab without a section in the file is empty, not left from the plan before";
    EXPECT_EQ(Main->windowTitle(), "Orv - " + file);
}

// The plan is the one part with no section here, so nothing in the file overwrites the remark set
// before. It disappears only if loading resets the plan first.
TEST_F(PlanFiles, AFileWithoutThePlansSectionOpensAnEmptyPlan) {
    Open();
    Main->Plan()->Memo = QStringLiteral("Plan davor");
    const QString file = Path(QStringLiteral("ohne-plan.orv4"));
    {
        auto s = TBlockStream::FileCreate(file, QStringLiteral("Orv 4 - 260101\x1a"));
        s->WriteBegin(bkMain::Root);
        s->WriteBegin(bkTab::Kosten);
        s->WriteLon(bkTab::Kosten + 1, 3);
        s->WriteEnd(bkTab::Kosten);
        s->WriteEnd(bkMain::Root);
        s->Commit();
    }
    Main->LoadPlan(file, false);
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(Main->Plan()->Memo, "") << "not left from the plan before";
    EXPECT_EQ(Rec[tiKosten]->Value, 3);
}

TEST_F(PlanFiles, ADamagedFileIsShownAndLeavesANewPlan) {
    Open();
    const QByteArray good = Bytes(SavedPlan(QStringLiteral("gut.orv4")));
    const QString bad = Path(QStringLiteral("schlecht.orv4"));
    // Byte 54 is the low byte of the version, right after the magic. Changing it alone keeps the
    // rest of the file valid, so the message must come from the version check.
    const auto withVersion = [&good](char v) {
        QByteArray b = good;
        b[54] = v;
        return b;
    };
    struct Case {
        const char* name;
        std::function<QByteArray()> bytes; // none: no file
        QString message;
    };
    // The cuts follow the layout: 58 bytes are the header, 61 include the start of the root
    // section, and the last five are its end block. Taking off three breaks into that block, while
    // taking off five removes it whole. The case with "Orv3" and version 2 fixes the order of
    // checks: the magic is judged before the version.
    const std::vector<Case> cases{
        {"no file", nullptr, "\"" + bad + "\" kann nicht geöffnet werden."},
        {"empty", [] { return QByteArray(); }, "Ungültiges Dateiformat."},
        {"header cut short", [&] { return good.left(40); }, "Ungültiges Dateiformat."},
        {"another magic before an old version", [&] { return withVersion(2).replace(50, 4, "Orv3"); },
         "Ungültiges Dateiformat."},
        {"version 2", [&] { return withVersion(2); }, "Altes Dateiformat kann nicht gelesen werden."},
        {"version 4", [&] { return withVersion(4); }, "Neues Dateiformat kann nicht gelesen werden."},
        {"a byte after the root", [&] { return good + 'x'; }, "Die Datei ist fehlerhaft."},
        {"another root after the root", [&] { return good + good.mid(58); }, "Die Datei ist fehlerhaft."},
        {"cut inside a block", [&] { return good.chopped(3); }, "Die Datei ist fehlerhaft."},
        {"cut before the root's end block", [&] { return good.chopped(5); }, "Die Datei ist fehlerhaft."},
        {"the header alone", [&] { return good.left(58); }, "Die Datei ist fehlerhaft."},
        {"no root section", [&] { return good.left(58) + QByteArray("\x20\x03\x00\x00\x00\x02\x20\x03", 8); },
         "Die Datei ist fehlerhaft."},
        {"an end block of length 1", [&] { return good.left(61) + QByteArray("\x00\x00\x01\xe8", 4); },
         "Ungültiger Blockstream."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes.clear();
        // The file of the previous pass must not remain, as a case without a bytes function
        // expects that there is none.
        QFile::remove(bad);
        if (c.bytes)
            Write(bad, c.bytes());
        // A good plan is loaded and changed before each damaged one. ExpectNewPlan can then tell a
        // plan that was really dropped from one that was empty all along.
        Main->LoadPlan(Path(QStringLiteral("gut.orv4")), false);
        Main->SaveUndoState(QStringLiteral("Gebiet belegen"));
        Main->LoadPlan(bad, false);
        // The single message also shows that LoadPlan itself does not ask about the unsaved
        // changes. The actions that lead to it do that beforehand.
        EXPECT_EQ(BoxTexts(), QStringList{c.message});
        ExpectNewPlan();
        EXPECT_FALSE(Reg->LastPlans.contains(bad)) << "only a file read whole is a recent plan";
    }
    // A recent plan whose file went away: the same.
    Boxes.clear();
    Main->LoadPlan(Path(QStringLiteral("gut.orv4")), false);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gut.orv4"))));
    // The new plan takes place 0 of the recent list and moves the missing file to place 1, which
    // OpenAgain is then asked for.
    Main->PlanNew(true);
    Main->OpenAgain(1);
    EXPECT_EQ(BoxTexts(), QStringList{"\"" + Path(QStringLiteral("gut.orv4")) + "\" kann nicht geöffnet werden."});
    ExpectNewPlan();
}

// Inserting merges into the open plan, so a failure cannot fall back to an empty one as loading
// does. What was merged stays, and the undo state taken beforehand brings the old plan back.
TEST_F(PlanFiles, AFailedInsertCanBeUndone) {
    Open();
    const QString other = SavedPlan(QStringLiteral("anderer.orv4"));
    Main->PlanNew(true);
    Main->Plan()->Memo = QStringLiteral("Eigener Plan");
    const QString own = SavedPlan(QStringLiteral("eigener.orv4"));
    // The other plan's remark is merged, then the file breaks off.
    {
        // The remark is changed in the open plan just to write it to the other file. Loading the
        // own file afterwards restores "Eigener Plan" as the plan to insert into.
        Main->Plan()->Memo = QStringLiteral("Fremder Plan");
        ASSERT_TRUE(Main->SavePlan(other));
        Main->LoadPlan(own, false);
        // The file is cut directly after the plan's section. The remark has been read completely
        // by then, and the error arises when the next block is missing.
        Write(other, Bytes(other).left(PlanSectionEnd(other)));
    }
    DialogAnswers << other;
    Main->InsertPlan();
    EXPECT_EQ(BoxTexts(), QStringList{"Die Datei ist fehlerhaft."});
    EXPECT_EQ(Main->PanelText(paMessage), "");
    EXPECT_EQ(TBusyCursor::Depth(), 0);
    EXPECT_EQ(Main->Plan()->Memo, "Eigener Plan\r\n\r\nEingefügt:\r\nFremder Plan") << "merged as far as it went";
    EXPECT_EQ(Main->windowTitle(), "Orv - " + own);
    EXPECT_TRUE(Main->States().Changed);
    EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Plan einfügen");
    Main->Undo();
    EXPECT_EQ(Main->Plan()->Memo, "Eigener Plan");
    EXPECT_EQ(Dialogs.front().Title, "Plan einfügen");
}

// A save must replace the file completely or not at all. After a failure the old bytes, the
// caption, the recent list and the changed mark are as before, so the planner can try again.
TEST_F(PlanFiles, ASaveThatFailsKeepsThePreviousFileAndThePlanChanged) {
    Open();
    const QString file = ChangedPlan();
    const QByteArray before = Bytes(file);
    const QString other = Path(QStringLiteral("neu.orv4"));
    // The map tab fails while it stores, when part of the file has already been written. The third
    // case fails earlier, when the file cannot be created in a folder that does not exist.
    Rec[tiMap]->FailStore = true;
    struct Case {
        const char* name;
        QString file;
        QString message;
    };
    for (const Case& c :
         {Case{"over the plan's file", file, "Schreibfehler."}, Case{"under a new name", other, "Schreibfehler."},
          Case{"into a missing folder", Path(QStringLiteral("fehlt/x.orv4")),
               "\"" + Path(QStringLiteral("fehlt/x.orv4")) + "\" kann nicht erzeugt werden"}}) {
        SCOPED_TRACE(c.name);
        Boxes.clear();
        EXPECT_FALSE(Main->SavePlan(c.file));
        ASSERT_EQ(Boxes.size(), 1u);
        // The comparison is by beginning, as the system's own reason may stand behind the message
        // and differs between platforms.
        EXPECT_TRUE(Boxes[0].Text.startsWith(c.message)) << Boxes[0].Text.toStdString() << " (the reason may follow)";
        EXPECT_EQ(Bytes(file), before);
        EXPECT_FALSE(QFileInfo::exists(other));
        EXPECT_EQ(QDir(Tmp.path()).entryList(QDir::Files), QStringList{"plan.orv4"}) << "no temporary file left";
        EXPECT_TRUE(Main->States().Changed);
        EXPECT_EQ(Main->windowTitle(), "Orv - " + file);
        EXPECT_EQ(Reg->GetLastPlan(0), file);
        EXPECT_EQ(Reg->GetLastPlan(1), TReg::NewPlanName());
    }
    // Once the tab stores again, the same call succeeds. The new name moves to the front of the
    // recent list and the earlier file to the second place.
    Rec[tiMap]->FailStore = false;
    EXPECT_TRUE(Main->SavePlan(other));
    EXPECT_FALSE(Main->States().Changed);
    EXPECT_EQ(Reg->GetLastPlan(0), other);
    EXPECT_EQ(Reg->GetLastPlan(1), file);
}

TEST_F(PlanFiles, AFileSavedElsewhereSinceIsOverwrittenOnlyWhenThePlannerSaysSo) {
    Open();
    const QString file = ChangedPlan();
    // A second Orv saves the same plan meanwhile.
    const auto savedElsewhere = [&] {
        Write(file, "Plan der anderen Instanz");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is set five seconds ahead. Written within the same moment, the file could
        // otherwise carry the very time remembered from the own save.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    };
    const QStringList question{QStringLiteral("Die Datei wurde inzwischen geändert. Trotzdem speichern?")};
    savedElsewhere();
    // Answering No is a failed save: SavePlan returns false, the other instance's bytes stay and
    // the plan still counts as changed.
    Answer = QMessageBox::No;
    EXPECT_FALSE(Main->SavePlan(file));
    EXPECT_EQ(BoxTexts(), question);
    EXPECT_EQ(Bytes(file), "Plan der anderen Instanz");
    EXPECT_TRUE(Main->States().Changed);
    Boxes.clear();
    Answer = QMessageBox::Yes;
    EXPECT_TRUE(Main->SavePlan(file));
    EXPECT_EQ(BoxTexts(), question);
    EXPECT_NE(Bytes(file), "Plan der anderen Instanz");
    // Saved here, opened here: nothing to ask until the file changes elsewhere again.
    Boxes.clear();
    // Both saving and loading have to remember the file's new time. If either did not, the next
    // save would take the program's own work for a foreign change and ask.
    Main->SaveUndoState(QStringLiteral("Gebiet belegen"));
    EXPECT_TRUE(Main->SavePlan(file));
    Main->LoadPlan(file, false);
    Main->SaveUndoState(QStringLiteral("Gebiet belegen"));
    EXPECT_TRUE(Main->SavePlan(file));
    EXPECT_TRUE(Boxes.empty());
    savedElsewhere();
    Answer = QMessageBox::No;
    // Save for a plan that has a file goes through the same question as SavePlan with its name.
    Main->Save();
    EXPECT_EQ(BoxTexts(), question);
    // Another file is no concern of this one: the file dialog asks before it is overwritten.
    Boxes.clear();
    const QString other = Path(QStringLiteral("anders.orv4"));
    // The file exists with foreign content, but it is not the plan's file, so there is no
    // remembered time to compare it with.
    Write(other, "fremd");
    EXPECT_TRUE(Main->SavePlan(other));
    EXPECT_TRUE(Boxes.empty());
}

// AskSavePlan returns whether the caller may go on. That holds when nothing changed, after No, and
// after Yes with a completed save. Cancel, a cancelled file dialog and a failed save all hold the
// caller back.
TEST_F(PlanFiles, TheSaveQuestion) {
    struct Case {
        const char* name;
        bool named; // the plan has a file
        bool changed;
        QMessageBox::StandardButton answer;
        QString dialog; // the file chosen in the save dialog; empty: cancelled
        bool fails;     // a tab's writer fails
        bool goOn;
        bool saved;
    };
    const QString chosen = Path(QStringLiteral("gewaehlt.orv4"));
    for (const Case& c : {
             Case{"unchanged", true, false, QMessageBox::Cancel, {}, false, true, false},
             Case{"no", true, true, QMessageBox::No, {}, false, true, false},
             Case{"cancel", true, true, QMessageBox::Cancel, {}, false, false, false},
             Case{"yes", true, true, QMessageBox::Yes, {}, false, true, true},
             Case{"yes, the save fails", true, true, QMessageBox::Yes, {}, true, false, false},
             Case{"yes for a new plan", false, true, QMessageBox::Yes, chosen, false, true, true},
             Case{"yes for a new plan, no name given", false, true, QMessageBox::Yes, {}, false, false, false},
             Case{"yes for a new plan, the save fails", false, true, QMessageBox::Yes, chosen, true, false, false},
         }) {
        SCOPED_TRACE(c.name);
        Open();
        const QString file = c.named ? SavedPlan(QStringLiteral("plan.orv4")) : QString();
        if (c.changed)
            Main->SaveUndoState(QStringLiteral("Gebiet belegen"));
        // The value is set after SavedPlan has written the file, so a 42 found there can come only
        // from the save the question led to. In the unchanged case it stays unsaved, because the
        // question goes by States().Changed and not by the tabs.
        Rec[tiKosten]->Value = 42;
        Rec[tiMap]->FailStore = c.fails;
        Boxes.clear();
        Dialogs.clear();
        DialogAnswers = c.dialog.isEmpty() ? QStringList() : QStringList{c.dialog};
        Answer = c.answer;

        EXPECT_EQ(Main->AskSavePlan(), c.goOn);
        // The expected boxes follow from the case: the question whenever the plan changed, then
        // the write error if the answer was Yes and a tab fails. No case with fails set cancels
        // the file dialog.
        QStringList boxes;
        if (c.changed)
            boxes << "Änderungen des Orv-Planes speichern?";
        if (c.fails && c.answer == QMessageBox::Yes)
            boxes << "Schreibfehler.";
        EXPECT_EQ(BoxTexts(), boxes);
        EXPECT_EQ(Dialogs.size(), c.changed && !c.named && c.answer == QMessageBox::Yes ? 1u : 0u);
        const QString target = c.named ? file : chosen;
        bool hasValue = false;
        if (QFileInfo::exists(target)) {
            auto s = TBlockStream::FileOpen(target);
            // Reading against 0 walks through the blocks of all levels to the end of the file. The
            // number is tested before Lon, so the value is read from the cost tab's leaf alone.
            while (s->ReadBlock(0))
                hasValue = hasValue || (s->ID() == bkTab::Kosten + 1 && s->Lon() == 42);
        }
        EXPECT_EQ(hasValue, c.saved);
        EXPECT_EQ(Main->States().Changed, c.changed && !c.saved);
        // The window keeps the saved file open for reading, so it is closed before the files are
        // removed. The next pass opens a new one.
        Main.reset();
        QFile::remove(chosen);
        QFile::remove(Path(QStringLiteral("plan.orv4")));
        // Reg outlives the window. Without this the next pass would start with the recent plans of
        // the last one.
        Reg->LastPlans.clear();
    }
}

// The question comes before anything else. After Cancel no file dialog appears, and the caption
// and the cost tab's value, 102 since SavedPlan, stay as they were.
TEST_F(PlanFiles, NewAndOpenAskFirstAndStayWhenCancelled) {
    Open();
    const QString file = ChangedPlan();
    Answer = QMessageBox::Cancel;
    Main->actNew->trigger();
    Main->actOpen->trigger();
    Main->OpenAgain(1);
    EXPECT_EQ(Boxes.size(), 3u);
    EXPECT_TRUE(Dialogs.empty()) << "no open dialog after a cancelled question";
    EXPECT_EQ(Main->windowTitle(), "Orv - " + file);
    EXPECT_EQ(Rec[tiKosten]->Value, 102);

    // Inserting asks nothing.
    Boxes.clear();
    // An insert adds to the open plan and discards nothing, so it goes straight to its file dialog
    // although the plan has changed.
    Main->actInsert->trigger();
    EXPECT_TRUE(Boxes.empty());
    ASSERT_EQ(Dialogs.size(), 1u);
}

// A plan from the template takes over its contents but not its identity: the name is that of a new
// plan, the date is today and the planning period moves forward.
TEST_F(PlanFiles, NewFromTheTemplatePlan) {
    Open();
    Main->Plan()->Memo = QStringLiteral("Vorlage");
    Main->Plan()->DateNew = EncodeDate(QDate(2020, 1, 1));
    // A planning period of four weeks that lies in the past.
    Main->Plan()->ZView().Setup->SetTime(Today() - 60, Today() - 60 + 27);
    ASSERT_LT(Main->Plan()->ZView().Setup->Bis, Today());
    const TDateTime span = Main->Plan()->ZView().Setup->Bis - Main->Plan()->ZView().Setup->Von;
    const QString templ = SavedPlan(QStringLiteral("vorlage.orv4"));
    Reg->OptNewPlan = templ;
    // With true the template is left aside and the plan is empty. With false it is read, so the
    // remark found after the second call must come from the file.
    Main->PlanNew(true);
    ASSERT_EQ(Main->Plan()->Memo, "");

    Main->PlanNew(false);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Main->Plan()->Memo, "Vorlage");
    EXPECT_EQ(Rec[tiKosten]->Value, 102);
    EXPECT_EQ(Main->windowTitle(), "Orv - Neuer Plan");
    EXPECT_EQ(Reg->GetLastPlan(0), TReg::NewPlanName());
    // The cast drops any time of day, so the days alone are compared.
    EXPECT_EQ(int(Main->Plan()->DateNew), int(Today()));
    // Its planning period moved forward to the week two weeks from today, as long as it was.
    const TZSetup& setup = *Main->Plan()->ZView().Setup;
    const TDateTime start = Today() + 14;
    // A period begins at the start of a week, so Von may lie up to six days before the target day.
    // The length may grow by one week for the same reason, which is why it is checked as a range.
    EXPECT_TRUE(setup.Von <= start && start < setup.Von + 7) << setup.Von;
    EXPECT_GE(setup.Bis - setup.Von, span);
    EXPECT_LE(setup.Bis - setup.Von, span + 7) << "whole weeks: at most one more";
    EXPECT_FALSE(Main->States().Changed);

    // Save asks for a name, proposing "Neuer Plan".
    Main->actSave->trigger();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Kind, TFileDialog::fdSave);
    EXPECT_EQ(Dialogs[0].Title, "\"Neuer Plan\" speichern unter");
    EXPECT_EQ(Dialogs[0].FileName, "Neuer Plan");
    EXPECT_EQ(Dialogs[0].Filter, "Orv-Plan (*.orv4)");
    EXPECT_EQ(Dialogs[0].DefaultSuffix, "orv4");

    // A template that went missing: the error, then an empty plan.
    ASSERT_TRUE(QFile::remove(templ));
    Main->PlanNew(false);
    EXPECT_EQ(BoxTexts(), QStringList{"\"" + templ + "\" kann nicht geöffnet werden."});
    EXPECT_EQ(Main->Plan()->Memo, "");
    EXPECT_EQ(Main->windowTitle(), "Orv - Neuer Plan");
}

// SetPlanName is called directly with paths to which no file belongs. The path of the template
// counts as a new plan in the caption and in the recent list, and an archive name goes in front of
// the path.
TEST_F(PlanFiles, TheCaptionNamesThePlan) {
    Open();
    Reg->OptNewPlan = Path(QStringLiteral("vorlage.orv4"));
    struct Case {
        QString archive;
        QString name;
        QString caption;
        QString recent;
    };
    for (const Case& c :
         {Case{{},
               Path(QStringLiteral("a.orv4")),
               "Orv - " + Path(QStringLiteral("a.orv4")),
               Path(QStringLiteral("a.orv4"))},
          Case{{}, Reg->OptNewPlan, "Orv - Neuer Plan", TReg::NewPlanName()},
          Case{"ARCHIV 261217", Path(QStringLiteral("b.orv4")),
               "Orv - ARCHIV 261217 - " + Path(QStringLiteral("b.orv4")), Path(QStringLiteral("b.orv4"))}}) {
        SCOPED_TRACE(c.name.toStdString());
        Reg->ArchivName = c.archive;
        Main->SetPlanName(c.name);
        EXPECT_EQ(Main->windowTitle(), c.caption);
        EXPECT_EQ(Reg->GetLastPlan(0), c.recent);
    }
}

TEST_F(PlanFiles, DialogsStartInThePlanFolderWithTheirTitles) {
    Open();
    // The name contains a second point, so a proposal cut at the first one would come out as "a"
    // and be noticed.
    const QString file = SavedPlan(QStringLiteral("a.b.orv4"));
    Reg->PlanDir = Path(QStringLiteral("prog"));
    // No answers are queued, so each of the four dialogs ends without a file and the plan stays
    // open for the next one.
    Main->SavePlanAs();
    Main->actOpen->trigger();
    Main->actInsert->trigger();
    Reg->PlanDirDef = Path(QStringLiteral("data"));
    Main->actSaveAs->trigger();
    ASSERT_EQ(Dialogs.size(), 4u);
    EXPECT_EQ(Dialogs[0].Title, "\"" + file + "\" speichern unter");
    EXPECT_EQ(Dialogs[0].FileName, "a.b.orv4");
    EXPECT_EQ(Dialogs[0].Dir, Path(QStringLiteral("prog")));
    EXPECT_EQ(Dialogs[1].Kind, TFileDialog::fdOpen);
    EXPECT_EQ(Dialogs[1].Title, "Plan öffnen");
    EXPECT_EQ(Dialogs[1].Filter, "Orv-Pläne (*.orv4);;Alle Dateien (*)");
    EXPECT_EQ(Dialogs[2].Title, "Plan einfügen");
    EXPECT_EQ(Dialogs[3].Dir, Path(QStringLiteral("data"))) << "the preset folder of the options comes first";

    // Opening a plan makes its folder the plan folder and holds the file; a new plan lets it go.
    Reg->PlanDirDef.clear();
    DialogAnswers << file;
    Main->actOpen->trigger();
    EXPECT_EQ(Reg->GetPlanDir(), Tmp.path());
    ASSERT_NE(Main->PlanStream(), nullptr);
    EXPECT_EQ(Main->PlanStream()->FileName(), file);
    Main->actNew->trigger();
    EXPECT_EQ(Main->PlanStream(), nullptr);
}

TEST_F(PlanFiles, TheBookingsExportGoesToTheCostPlanTab) {
    // Requests is static and has to be set before Open builds the window with its frames.
    MainTest::Requests = true;
    Open();
    EXPECT_TRUE(Main->actExportBuchungen->isEnabled());
    DialogAnswers << Path(QStringLiteral("k.csv"));
    Log.clear();
    Main->actExportBuchungen->trigger();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Title, "Kostenplan speichern unter");
    EXPECT_EQ(Dialogs[0].FileName, "Neuer Plan.csv");
    EXPECT_EQ(Dialogs[0].Filter, "Kostenplan (*.csv)");
    EXPECT_EQ(Dialogs[0].DefaultSuffix, "csv");
    // The log holds exactly one call, so the export reached the cost plan tab with the chosen path
    // and no other frame took part.
    EXPECT_EQ(Log, QStringList{"Kostenplan:ExportBuchungen(" + Path(QStringLiteral("k.csv")) + ")"});

    // For a plan with a file the proposal takes the file's base name, so "kampagne.orv4" becomes
    // "kampagne.csv".
    SavedPlan(QStringLiteral("kampagne.orv4"));
    Main->ExportBookings();
    EXPECT_EQ(Dialogs[1].FileName, "kampagne.csv");
}

TEST_F(PlanFiles, ImportedColumnsGoToTheTabsOfTheirTarget) {
    MainTest::Requests = true;
    Open();
    // The two characters just lend their addresses. The frames pass the pointers on and the log
    // looks up the name set for each, so they must not be used as real fields.
    char a = 0, b = 0;
    TReqFrame::SetName(&a, QStringLiteral("Spalte A"));
    TReqFrame::SetName(&b, QStringLiteral("Spalte B"));
    // These are the fields the locations tab reports as made by its import. They have to arrive at
    // the selection tab, where the log shows them as "Spalte A+Spalte B".
    static_cast<TReqFrame*>(Rec[tiOrte])->Made = {reinterpret_cast<TField*>(&a), reinterpret_cast<TField*>(&b)};
    struct Case {
        int target;
        QStringList calls;
    };
    // The order of calls is part of each case: the tab that imports comes first, then the one that
    // depends on its result. The last target carries the extra bit 128 and must still reach its
    // tab.
    for (const Case& c : {Case{taGeb, {"Auswahl:DoImport(0,Gebiete)"}},
                          Case{taOrtGem, {"Standorte:DoImport(0,oiGem)", "Auswahl:DoOrtImport(Spalte A+Spalte B)"}},
                          Case{taOrtPLZ, {"Standorte:DoImport(0,oiPLZ)", "Auswahl:DoOrtImport(Spalte A+Spalte B)"}},
                          Case{taAbschluss, {"Auswahl:DoAbschlussImport(0)", "Kostenplan:UpdateData"}},
                          Case{taZtg, {"Auswahl:DoImport(0,Zeitungen)"}},
                          Case{taBuch, {"Kostenplan:DoImport(0)", "Auswahl:UpdateData"}},
                          Case{taSchalt | 128, {"Schaltungsplan:DoImport(0)", "Auswahl:UpdateData"}}}) {
        SCOPED_TRACE(c.target);
        TDataFields fields;
        Log.clear();
        Main->ImportInto(c.target, fields);
        // An undo state stores each tab once. One import therefore gives TabCount calls, and a
        // second undo step would double that.
        EXPECT_EQ(FramesCalled(Log, "BlockStore").size(), std::size_t(TabCount)) << "one undo step";
        // The pattern keeps the entries whose call after the colon is not BlockStore.
        // "Auswahl:DoImport(0,Gebiete)" stays and "Auswahl:BlockStore" goes, which leaves the
        // import's own calls.
        Log = Log.filter(QRegularExpression(QStringLiteral("^[^:]+:(?!BlockStore)")));
        EXPECT_EQ(Log, c.calls);
        EXPECT_EQ(Main->actUndo->text(), "Rückgängig machen: Importieren");
        EXPECT_EQ(Main->PanelText(paMessage), "");
    }
}

} // namespace
