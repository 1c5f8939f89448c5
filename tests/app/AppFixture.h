// tests/app/AppFixture.h
#pragma once
#include "base/unAppError.h"
#include "RefDataBuilder.h"
#include "main/frTab.h"
#include "survey/unMAData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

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
    QStringList Running;       // file names of running processes
    QStringList StartedPrograms; // "program arg..." of every start
    std::unique_ptr<TMAData> Survey;
    // Newspaper and area data for the plan: the small sample of the test-data builder.
    std::unique_ptr<TRefDataScope> Ref;

private:
    std::vector<std::pair<const char*, QByteArray>> SavedEnv;
};

// A frame that records every call of the frame protocol as "Caption:Call" and keeps its
// section like a placeholder.
class TRecFrame : public TTabFrame {
public:
    TRecFrame(const TTabInfo& tab, QWidget* parent, QStringList& log);
    void Init(TPlan& plan) override;
    void Done() override;
    void SetNew() override;
    void NewPlan() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void SetActive(bool enable) override;
    void UpdateData() override;

    qint32 Value = 0; // stored in the frame's section

private:
    void Log(const QString& call);
    QStringList& Calls;
};

// The captions of the frames that made a call, in call order ("Init", "BlockLoad+"...).
QStringList FramesCalled(const QStringList& log, const QString& call);
