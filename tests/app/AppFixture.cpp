// tests/app/AppFixture.cpp
#include "AppFixture.h"

#include "files/unBlockStream.h"
#include "settings/unReg.h"
#include "start/unUpdaters.h"
#include "survey/unMAData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

void AppTest::SetUp() {
    ASSERT_TRUE(Tmp.isValid());
    const QDir root(Tmp.path());
    for (const char* d : {"prog", "config", "data", "sys"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(d)));
    Exe = Path(QStringLiteral("prog/Orv4"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VERSINFO_PROBE), Exe));
    SetProgramFile(Exe);
    Touch(UpdaterPath());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path(QStringLiteral("config")));
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
        SavedEnv.emplace_back(name, qgetenv(name));
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", Path(QStringLiteral("sys")).toUtf8());
    SetMessageBox([this](TMsgKind kind, const QString& text, QMessageBox::StandardButtons) {
        Boxes.push_back({kind, text});
        return Answer;
    });
    SetProcessWorld({[this](const QString& exeName) { return Running.contains(exeName); },
                     [this](const QString& program, const QStringList& args) {
                         StartedPrograms << (QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
                         return true;
                     }});
    Survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
    Ref = std::make_unique<TRefDataScope>(TRefDataBuilder::Sample());
}

void AppTest::TearDown() {
    Ref.reset();
    SetMessageBox({});
    SetProcessWorld({});
    SetProgramFile({});
    for (const auto& [name, value] : SavedEnv)
        qputenv(name, value);
}

QString AppTest::Path(const QString& relative) const { return QDir(Tmp.path()).filePath(relative); }

void AppTest::Touch(const QString& file, const QByteArray& content) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QStringList AppTest::BoxTexts() const {
    QStringList l;
    for (const TBox& b : Boxes)
        l << b.Text;
    return l;
}

// ---- recording frame -----------------------------------------------------------------------

TRecFrame::TRecFrame(const TTabInfo& tab, QWidget* parent, QStringList& log) : TTabFrame(tab, parent), Calls(log) {}

void TRecFrame::Log(const QString& call) { Calls << Tab().Caption + QLatin1Char(':') + call; }
void TRecFrame::Init(TPlan&) { Log(QStringLiteral("Init")); }
void TRecFrame::Done() { Log(QStringLiteral("Done")); }
void TRecFrame::SetNew() {
    Value = 0;
    Log(QStringLiteral("SetNew"));
}
void TRecFrame::NewPlan() { Log(QStringLiteral("NewPlan")); }

void TRecFrame::BlockLoad(TBlockStream& s, bool insert) {
    Log(insert ? QStringLiteral("BlockLoad+") : QStringLiteral("BlockLoad"));
    if (!insert)
        SetNew();
    while (s.ReadBlock(Tab().Block))
        if (!insert)
            s.ReadLon(Tab().Block + 1, Value);
}

void TRecFrame::BlockStore(TBlockStream& s) {
    Log(QStringLiteral("BlockStore"));
    s.WriteBegin(Tab().Block);
    s.WriteLon(Tab().Block + 1, Value);
    s.WriteEnd(Tab().Block);
}

void TRecFrame::SetActive(bool enable) {
    Log(enable ? QStringLiteral("SetActive") : QStringLiteral("SetInactive"));
    TTabFrame::SetActive(enable);
}

void TRecFrame::UpdateData() { Log(QStringLiteral("UpdateData")); }

QStringList FramesCalled(const QStringList& log, const QString& call) {
    QStringList frames;
    for (const QString& l : log) {
        const qsizetype colon = l.indexOf(QLatin1Char(':'));
        if (l.mid(colon + 1) == call)
            frames << l.left(colon);
    }
    return frames;
}
