// tests/tables/MAGroupTest.cpp
// The target-group windows, offscreen: the group editor's lines, selection and editing over a
// small survey, the area dialog's checks, the search and the list of groups over a plan on the
// small demo set.
#include "FaceTestSupport.h"
#include "SurveyFixture.h"
#include "TestSupport.h"
#include "WhenModal.h"
#include "zielgruppen/foMAFind.h"
#include "zielgruppen/foMAGebiet.h"
#include "zielgruppen/foMAGroup.h"
#include "zielgruppen/foMAView.h"
#include "gui/unAppError.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Questions 2 ("Geschlecht": 1 männlich, 2 weiblich) and 3 ("Alter": 1 jung, 2 alt) over four
// persons of 1, 2, 3 and 4 cases.
std::unique_ptr<TMAData> SmallSurvey() {
    TSurveyFixture f;
    for (int i = 1; i <= 4; ++i)
        f.Person(1, i);
    f.Answer(2, 1, {0, 1}, QStringLiteral("Person"), QStringLiteral("Geschlecht"), QStringLiteral("männlich"));
    f.Answer(2, 2, {2, 3}, QStringLiteral("Person"), QStringLiteral("Geschlecht"), QStringLiteral("weiblich"));
    f.Answer(3, 1, {0, 2}, QStringLiteral("Person"), QStringLiteral("Alter"), QStringLiteral("jung"));
    f.Answer(3, 2, {1, 3}, QStringLiteral("Person"), QStringLiteral("Alter"), QStringLiteral("alt"));
    return f.Build();
}

// The editor over a new group of the small survey, answers ticked in its tree by (question, answer).
struct TEditor {
    std::unique_ptr<TMAData> Survey = SmallSurvey();
    TMAView View{*Survey};
    TfrmMAFind Find{nullptr, {}};
    TfrmMAGebiet Gebiet{TDialogEnv{}};
    TfrmMAGroup Form{TDialogEnv{}, Gebiet, Find};

    TEditor() {
        View.SetNew();
        const std::unique_ptr<TMAGroup> g = View.NewGroup();
        Form.SetValues(View, *g);
    }
    void Tick(std::initializer_list<std::pair<int, int>> answers) {
        Form.trv->clearSelection();
        for (const auto& [k, w] : answers)
            Form.ItemOf(k, w)->setSelected(true);
    }
    void Insert(std::initializer_list<std::pair<int, int>> answers, int line) {
        Tick(answers);
        Form.lst->setCurrentRow(line);
        Form.InsertItems();
    }
    QStringList Lines() const {
        QStringList l;
        for (int i = 0; i < Form.lst->count(); ++i) {
            const TfrmMAGroup::TLine line = Form.Line(i);
            l << QString(line.Indent, u'>') + (line.OderPad ? QStringLiteral("_") : QString()) + line.Bold +
                     line.Normal;
        }
        return l;
    }
    QString Cases() const { return Form.ediFal->text(); }
};

} // namespace

TEST(MAGroupEditor, TwoAnswersOfOneQuestionMakeOneBracket) {
    TEditor e;
    EXPECT_EQ(e.Form.lst->count(), 0);
    EXPECT_FALSE(e.Form.butRemove->isEnabled());
    e.Insert({{2, 1}, {2, 2}}, 0);
    EXPECT_EQ(e.Lines(), (QStringList{"(Geschlecht:", ">_männlich", ">oder weiblich", ")"}));
    EXPECT_EQ(e.Cases(), QStringLiteral("10 (10 Tsd) "));
    EXPECT_EQ(e.Form.ediInt->text(), QStringLiteral("4"));

    // Another question's answer on the closing line: a new bracket after it, joined with "und".
    e.Insert({{3, 2}}, 3);
    EXPECT_EQ(e.Lines(),
              (QStringList{"(Geschlecht:", ">_männlich", ">oder weiblich", ")", "und (Alter:", ">_alt", ")"}));
    EXPECT_EQ(e.Cases(), QStringLiteral("6 (6 Tsd) "));

    // Removing an answer line, then a bracket line.
    e.Form.lst->setCurrentRow(2);
    e.Form.RemoveLine();
    EXPECT_EQ(e.Lines(), (QStringList{"(Geschlecht:", ">_männlich", ")", "und (Alter:", ">_alt", ")"}));
    e.Form.lst->setCurrentRow(3);
    e.Form.RemoveLine();
    EXPECT_EQ(e.Lines(), (QStringList{"(Geschlecht:", ">_männlich", ")"}));
    EXPECT_EQ(e.Cases(), QStringLiteral("3 (3 Tsd) "));
}

TEST(MAGroupEditor, OperatorsNegationConnectAndSeparate) {
    TEditor e;
    e.Insert({{2, 1}}, 0);
    e.Insert({{3, 1}}, 2);
    e.Insert({{3, 2}}, 5); // a third bracket: Alter alt, joined with "und" after the second
    ASSERT_EQ(e.Form.lst->count(), 9);
    // "oder" on the third bracket: (männlich und jung) oder alt = persons 0, 1, 3.
    e.Form.lst->setCurrentRow(6);
    e.Form.SelectAt(6, TfrmMAGroup::moNorm);
    ASSERT_TRUE(e.Form.radOder->isEnabled());
    e.Form.radOder->setChecked(true);
    e.Form.SetOperator();
    EXPECT_EQ(e.Form.Line(6).Bold, QStringLiteral("oder ("));
    EXPECT_EQ(e.Cases(), QStringLiteral("7 (7 Tsd) "));
    // "nicht" on the first: (nicht männlich und jung) oder alt = persons 1, 2, 3.
    e.Form.lst->setCurrentRow(0);
    e.Form.SelectAt(0, TfrmMAGroup::moNorm);
    EXPECT_FALSE(e.Form.radUnd->isEnabled()); // the first bracket has no operator
    e.Form.chkNicht->setChecked(true);
    e.Form.SetOperator();
    EXPECT_EQ(e.Form.Line(0).Bold, QStringLiteral("nicht ("));
    EXPECT_EQ(e.Cases(), QStringLiteral("9 (9 Tsd) "));

    // The first two brackets with Ctrl into a new one, and back.
    const QString before = e.Form.Group().GetGrpStr();
    e.Form.SelectAt(3, TfrmMAGroup::moCtrlDown);
    EXPECT_TRUE(e.Form.butConnect->isEnabled());
    e.Form.ConnectNodes();
    EXPECT_EQ(e.Form.lst->count(), 11);
    EXPECT_EQ(e.Form.Line(1).Indent, 1);
    EXPECT_TRUE(e.Form.butSeparate->isEnabled());
    EXPECT_EQ(e.Cases(), QStringLiteral("9 (9 Tsd) "));
    e.Form.SeparateNode();
    EXPECT_EQ(e.Form.Group().GetGrpStr(), before);
    EXPECT_EQ(e.Form.lst->count(), 9);
}

TEST(MAGroupEditor, ShiftSelectsTheClickedNodesSiblingsOnly) {
    TEditor e;
    e.Insert({{2, 1}}, 0);
    e.Insert({{3, 1}}, 2);
    e.Insert({{3, 2}}, 5);
    // The last two brackets nested: lines 0-2 bracket A, 3 "(" of the new bracket, 4-6 B, 7-9 C, 10 ")".
    e.Form.SelectAt(3, TfrmMAGroup::moNorm);
    e.Form.SelectAt(6, TfrmMAGroup::moCtrlDown);
    e.Form.ConnectNodes();
    ASSERT_EQ(e.Form.lst->count(), 11);
    // From a line of A to a line of C: only the siblings of C's bracket, that is B and C.
    e.Form.ShiftIndex = 1;
    e.Form.SelectAt(8, TfrmMAGroup::moShift);
    std::vector<TMANode*> selected;
    e.Form.Group().Node->AddSelected(selected);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], e.Form.Group().Node->GetNode(4));
    EXPECT_EQ(selected[1], e.Form.Group().Node->GetNode(8));
    // Dragged before A, they lead.
    e.Form.DragAt(0);
    EXPECT_TRUE(e.Form.Group().GetGrpStr().startsWith(QStringLiteral("(Alter: jung")));
}

TEST(MAGroupEditor, SearchFindsEachHitThenStartsAgain) {
    TEditor e;
    TfrmMAFind& f = e.Find;
    f.SetTree(e.Form.trv);
    f.ediName->setText(QStringLiteral("ä"));
    QStringList found;
    QStringList messages;
    SetMessageBox([&](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    for (int i = 0; i < 3; ++i) {
        f.Search();
        found << e.Form.trv->currentItem()->text(0);
    }
    EXPECT_EQ(found, (QStringList{"männlich", "männlich", "männlich"}));
    f.ediName->setText(QStringLiteral("ALT"));
    for (int i = 0; i < 3; ++i) {
        f.Search();
        found << e.Form.trv->currentItem()->text(0);
    }
    EXPECT_EQ(found.mid(3), (QStringList{"Alter", "alt", "Alter"}));
    EXPECT_TRUE(messages.isEmpty());
    f.ediName->setText(QStringLiteral("Beruf"));
    f.Search();
    EXPECT_EQ(messages, QStringList{"Merkmal nicht gefunden"});
    SetMessageBox({});
}

TEST(MAGroupArea, ShoppingKindsNeedProductAreasAndTargets) {
    TEditor e;
    TMAGroup g(*e.Survey);
    std::vector<TGebiet> none;
    QStringList errors;
    SetMessageBox([&](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        errors << text;
        return QMessageBox::Ok;
    });
    struct Case {
        TMAGebArt Art;
        TProduktbereiche Bereiche;
        QString Error;
    };
    for (const Case& c : {Case{mgEinkaufsort, 0, QStringLiteral("Keine Produktbereiche markiert.")},
                          Case{mgKaeuferWohnort, 2, QStringLiteral("Kein Zielgebiet gesetzt.")},
                          Case{mgWohnort2, 0, QString()}, Case{mgKeins, 0, QString()}}) {
        SCOPED_TRACE(int(c.Art));
        errors.clear();
        g.Art = c.Art;
        g.Bereiche = c.Bereiche;
        e.Gebiet.SetValues(g, none);
        EXPECT_EQ(e.Gebiet.butSetzen->isEnabled(), c.Art != mgKeins);
        EXPECT_EQ(e.Gebiet.ClickOK(), c.Error.isEmpty());
        EXPECT_EQ(errors, c.Error.isEmpty() ? QStringList{} : QStringList{c.Error});
    }
    // Choosing "Zielgebiet ist Wohnort" enables "Zielgebiet setzen".
    g.Art = mgKeins;
    e.Gebiet.SetValues(g, none);
    e.Gebiet.radW2->click();
    EXPECT_EQ(e.Gebiet.Group().Art, mgWohnort2);
    EXPECT_TRUE(e.Gebiet.butSetzen->isEnabled());
    SetMessageBox({});
}

TEST(MAGroupList, BuiltInGroupsAreCopiedNotChangedAndUsedOnesStay) {
    TDemoPlan d;
    TfrmMAFind find(nullptr, {});
    TfrmMAGebiet gebiet{TDialogEnv{}};
    TfrmMAGroup editor(TDialogEnv{}, gebiet, find);
    TfrmMAView w(nullptr, {}, editor);
    // The window's steps, by caption.
    struct TSteps : TStepHost {
        QStringList Captions;
        void UndoStep(const QString& caption) override { Captions << caption; }
        void UndoStepQuiet(const QString&) override {}
        void UndoDrop() override {}
        void Idle() override {}
    } steps;
    w.Steps = &steps;
    qint32 used = -1;
    TRequestLog log([&](quint8 code, const QVariant& arg, QVariant& result) {
        if (code == rqMAGroupUsed)
            result = arg.toInt() == used;
    });
    QStringList errors;
    SetMessageBox([&](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        errors << text;
        return QMessageBox::Ok;
    });
    w.SetValues(d.Plan);
    ASSERT_EQ(w.lst->count(), 2);
    EXPECT_EQ(w.lst->currentRow(), 1);
    w.lst->setCurrentRow(0);
    EXPECT_EQ(w.lst->item(0)->text(), QStringLiteral("Gesamtheit"));
    EXPECT_FALSE(w.butChange->isEnabled());
    EXPECT_FALSE(w.butDelete->isEnabled());
    EXPECT_FALSE(w.labValues[0]->text().isEmpty());
    EXPECT_EQ(w.labValues[11]->text(), QStringLiteral("Quelle: ") + d.Survey->GetID());

    // A copy right after it, with the same name, that can be changed.
    w.Duplicate();
    ASSERT_EQ(w.lst->count(), 3);
    EXPECT_EQ(w.lst->currentRow(), 1);
    EXPECT_EQ(w.lst->item(1)->text(), QStringLiteral("Gesamtheit"));
    EXPECT_TRUE(w.butChange->isEnabled());
    EXPECT_EQ(steps.Captions, QStringList{"MA-Gruppe duplizieren"});
    EXPECT_EQ(log.Count(rqMAGroupsChanged), 1);

    // Changed through the editor: a new name.
    WhenModal([](QDialog& dlg) {
        auto& ed = As<TfrmMAGroup>(dlg);
        ed.ediName->selectAll();
        ed.ediName->insert(QStringLiteral("Kopie"));
        ed.ClickOK();
    });
    w.Change();
    EXPECT_EQ(w.lst->item(1)->text(), QStringLiteral("Kopie"));
    const qint32 gid = d.Plan.MAView().Groups()[1]->ID;

    // Used by a column: it stays; otherwise it goes.
    used = gid;
    w.butDelete->click();
    EXPECT_EQ(errors, QStringList{"Die Gruppe wird verwendet und kann deshalb nicht gelöscht werden."});
    EXPECT_EQ(w.lst->count(), 3);
    used = -1;
    w.Delete();
    EXPECT_EQ(w.lst->count(), 2);
    EXPECT_EQ(steps.Captions.last(), QStringLiteral("MA-Gruppe löschen"));

    // A new group cancelled leaves nothing, its ID used up.
    const qint32 next = d.Plan.MAView().GIDMax;
    WhenModal([](QDialog& dlg) { dlg.reject(); });
    w.New();
    EXPECT_EQ(w.lst->count(), 2);
    EXPECT_GT(d.Plan.MAView().GIDMax, next);
    SetMessageBox({});
}
