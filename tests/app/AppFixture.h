// tests/app/AppFixture.h
#pragma once
#include "RefDataBuilder.h"
#include "base/unAppError.h"
#include "gui/unFileDialog.h"
#include "shell/frRequests.h"
#include "shell/frTab.h"
#include "survey/unMAData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class TfrmMain;
class TReg;

// A world of its own for every shell test: a program folder holding a copy of the version
// probe as the program (and an updater beside it), a settings folder, desktop data folders,
// message boxes that answer at once and are recorded, processes that are recorded instead of
// started.
class AppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& relative) const;
    QString ProgDir() const { return Path(QStringLiteral("prog")); }
    static void Touch(const QString& file, const QByteArray& content = {});
    // The texts of the boxes shown so far.
    QStringList BoxTexts() const;

    QTemporaryDir Tmp;
    QString Exe;
    struct TBox {
        TMsgKind Kind;
        QString Text;
    };
    std::vector<TBox> Boxes;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QStringList Running;         // file names of running processes
    QStringList StartedPrograms; // "program arg..." of every start
    std::unique_ptr<TMAData> Survey;
    // Newspaper and area data for the plan: the small sample of the test-data builder.
    std::unique_ptr<TRefDataScope> Ref;

private:
    std::vector<std::pair<const char*, QByteArray>> SavedEnv;
};

// A frame that records every call of the frame protocol as "Caption:Call" and keeps one value
// in its section.
class TRecFrame : public TTabFrame {
public:
    TRecFrame(const TTabInfo& tab, QWidget* parent, QStringList& log);
    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    qint32 Value = 0;           // stored in the frame's section
    bool FailStore = false;     // BlockStore raises "Schreibfehler" after its first block
    TTabShell* Shell = nullptr; // as Init handed it over

protected:
    void Log(const QString& call);

private:
    QStringList& Calls;
};

// A recording frame that also takes every request of every tab, logged as "Caption:Call(args)".
// Objects are logged by the names the test gives them (Name); the frame answers its own row,
// row list and per-tab values.
class TReqFrame : public TRecFrame,
                  public TAuswahlRequests,
                  public TOrteRequests,
                  public TKostenRequests,
                  public TSchaltRequests,
                  public TMAPlanRequests,
                  public TMACrossRequests,
                  public TMapTabRequests {
public:
    TReqFrame(const TTabInfo& tab, QWidget* parent, QStringList& log);

    static QString Name(const void* object);
    static void SetName(const void* object, const QString& name);

    // The objects it answers.
    char Row = 0;
    std::vector<TFieldRow*> Rows;
    std::vector<TField*> Made; // what its location import answers

    void ShowGebiet(TGBasis* area) override;
    void MapBelegungBasis(TGBasis* area) override;
    void MapBelegungList(const TBelParam& param) override;
    TFieldRow* FocusedGRow() override;
    const std::vector<TFieldRow*>* AreaRows() override;
    void GFind(TGBasis* area, bool a, bool b) override;
    void ZFind(TZBasis* newspaper, bool force) override;
    bool MAGroupUsed(qint32 groupID) override;
    void MAGroupsChanged() override;
    void DoImport(TDataFields& fields, bool newspapers) override;
    void DoOrtImport(const std::vector<TField*>& fields) override;
    void DoAbschlussImport(TDataFields& fields) override;
    TGBelegung GetBelegung(TGBasis* area) override;
    std::vector<TField*> DoImport(TDataFields& fields, TOrtImport kind) override;
    void ExportBuchungen(const QString& fileName) override;
    void DoImport(TDataFields& fields) override;
    void Find(TZBasis* newspaper, bool force) override;
    void FillCombo() override;
    QString GetPIDName(qint32 planID) override;
};

// The captions of the frames that made a call, in call order ("Init", "BlockLoad+"...).
QStringList FramesCalled(const QStringList& log, const QString& call);

// A main window over recording frames (TRecFrame, or TReqFrame with Requests set), initialised
// with an empty plan, file dialogs that answer from a queue and are recorded.
class MainTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Open(const QStringList& args = {});
    // A plan file written by the window: every frame stores 100 + its index.
    QString SavedPlan(const QString& name);
    // The bytes of a file.
    static QByteArray Bytes(const QString& file);

    // The main window with every real tab on a new plan of the demo data in folder, sized
    // 1366 x 768 and shown; TearDown closes it and frees the data again. Without a stored placement
    // the window starts maximised: restore leaves that state before it is sized.
    void OpenDemo(const QString& folder, bool restore = true);

    bool Requests = false;
    std::unique_ptr<TMAData> DemoSurvey; // set by OpenDemo
    std::unique_ptr<TReg> Reg;
    std::unique_ptr<TfrmMain> Main;
    QStringList Log;
    std::array<TRecFrame*, TabCount> Rec{};
    std::vector<TFileDialog> Dialogs; // asked so far
    QStringList DialogAnswers;        // the next answers; empty: cancelled
};
