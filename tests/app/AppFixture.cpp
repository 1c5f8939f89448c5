// tests/app/AppFixture.cpp
#include "AppFixture.h"

#include "base/unError.h"
#include "base/unMainRequest.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "views/unGView.h"
#include "start/unUpdaters.h"
#include "survey/unMAData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <map>

// Gives each test a private world under a temporary folder and, for the main window tests, a
// window whose frames write down what the shell asks of them. AppTest::SetUp swaps process-wide
// hooks for lambdas that read and fill the fixture's members, and TearDown takes them out again.
// MainTest builds on that: Open hands the window a factory for recording frames, which append
// "Caption:Call" to one shared Log that FramesCalled then searches. The levels nest, so MainTest
// runs the base SetUp first and the base TearDown last.
void AppTest::SetUp() {
    ASSERT_TRUE(Tmp.isValid());
    const QDir root(Tmp.path());
    for (const char* d : {"prog", "config", "data", "sys"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(d)));
    Exe = Path(QStringLiteral("prog/Orv4"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VERSINFO_PROBE), Exe));
    SetProgramFile(Exe);
    Touch(UpdaterPath());
    // setPath does not reach QSettings objects that already exist, so this has to run before a
    // test creates one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path(QStringLiteral("config")));
    // The old values are read before the two qputenv calls below overwrite them. SavedEnv keeps
    // bare pointers to the names, which works because they are string literals.
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
        SavedEnv.emplace_back(name, qgetenv(name));
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", Path(QStringLiteral("sys")).toUtf8());
    // Answer is read when a box comes up, not here, so a test may change it between two boxes.
    SetMessageBox([this](TMsgKind kind, const QString& text, QMessageBox::StandardButtons) {
        Boxes.push_back({kind, text});
        return Answer;
    });
    SetProcessWorld({[this](const QString& exeName) { return Running.contains(exeName); },
                     [this](const QString& program, const QStringList& args) {
                         // The folder is dropped and one space always follows the name: a start
                         // with a and b gives "Orv4 a b", one without arguments "Orv4 " with the
                         // space at its end.
                         StartedPrograms << (QFileInfo(program).fileName() + QLatin1Char(' ') +
                                             args.join(QLatin1Char(' ')));
                         return true;
                     }});
    Survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
    Ref = std::make_unique<TRefDataScope>(TRefDataBuilder::Sample());
}

void AppTest::TearDown() {
    Ref.reset();
    Ref.reset();
    // The hooks capture this fixture and have to be gone before it is destroyed.
    SetMessageBox({});
    SetProcessWorld({});
    SetProgramFile({});
    for (const auto& [name, value] : SavedEnv)
        qputenv(name, value);
}

// Joins names without creating or checking anything; the folder has to exist before a file is
// written there.
QString AppTest::Path(const QString& relative) const { return QDir(Tmp.path()).filePath(relative); }

// Replaces any earlier content; without content the file is left empty. A failed ASSERT leaves
// Touch but not the function that called it.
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

// FramesCalled splits at the first colon, so a caption must not contain one.
void TRecFrame::Log(const QString& call) { Calls << Tab().Caption + QLatin1Char(':') + call; }
void TRecFrame::Init(TPlan&, TTabShell& shell) {
    Shell = &shell;
    Log(QStringLiteral("Init"));
}
void TRecFrame::Done() { Log(QStringLiteral("Done")); }
void TRecFrame::SetNew() {
    Value = 0;
    Log(QStringLiteral("SetNew"));
}
void TRecFrame::NewPlan() { Log(QStringLiteral("NewPlan")); }

// Without insert the value is reset first, so a stream lacking this tab's section leaves 0, and
// the log shows "BlockLoad" followed by "SetNew". With insert the blocks are still consumed but
// Value stays as it was.
void TRecFrame::BlockLoad(TBlockStream& s, bool insert) {
    Log(insert ? QStringLiteral("BlockLoad+") : QStringLiteral("BlockLoad"));
    if (!insert)
        SetNew();
    while (s.ReadBlock(Tab().Block))
        if (!insert)
            s.ReadLon(Tab().Block + 1, Value);
}

// The value goes under the section's number plus one; BlockLoad reads the same number, so the two
// must change together.
void TRecFrame::BlockStore(TBlockStream& s) {
    Log(QStringLiteral("BlockStore"));
    s.WriteBegin(Tab().Block);
    // Raised after WriteBegin: the store breaks off with its section begun and neither value nor
    // end written.
    if (FailStore)
        RaiseError(QStringLiteral("Schreibfehler"));
    s.WriteLon(Tab().Block + 1, Value);
    s.WriteEnd(Tab().Block);
}

void TRecFrame::SetActive(bool enable) {
    Log(enable ? QStringLiteral("SetActive") : QStringLiteral("SetInactive"));
    TTabFrame::SetActive(enable);
}

void TRecFrame::UpdateData() { Log(QStringLiteral("UpdateData")); }

// The text after the colon has to match in full: "BlockLoad" does not find "BlockLoad+", and a
// request needs its arguments, as in "ShowGebiet(null)". A frame that made the call twice is
// listed twice.
QStringList FramesCalled(const QStringList& log, const QString& call) {
    QStringList frames;
    for (const QString& l : log) {
        const qsizetype colon = l.indexOf(QLatin1Char(':'));
        if (l.mid(colon + 1) == call)
            frames << l.left(colon);
    }
    return frames;
}

// ---- request frame ---------------------------------------------------------------------------

namespace {

// One map for the whole process, keyed by address: names outlast a test until SetName replaces
// them.
std::map<const void*, QString>& Names() {
    static std::map<const void*, QString> names;
    return names;
}

QString B(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// Uses find instead of the index operator, so asking for an unnamed object adds no entry.
QString TReqFrame::Name(const void* object) {
    if (!object)
        return QStringLiteral("null");
    const auto n = Names().find(object);
    return n == Names().end() ? QStringLiteral("?") : n->second;
}

void TReqFrame::SetName(const void* object, const QString& name) { Names()[object] = name; }

TReqFrame::TReqFrame(const TTabInfo& tab, QWidget* parent, QStringList& log) : TRecFrame(tab, parent, log) {
    SetName(&Row, QStringLiteral("row:") + tab.Caption);
    SetName(&Rows, QStringLiteral("rows:") + tab.Caption);
}

void TReqFrame::ShowGebiet(TGBasis* area) { Log(QStringLiteral("ShowGebiet(%1)").arg(Name(area))); }
void TReqFrame::MapBelegungBasis(TGBasis* area) { Log(QStringLiteral("MapBelegungBasis(%1)").arg(Name(area))); }
// Two areas named a and b with Enable set are logged as "MapBelegungList(a+b,1)", an empty list as
// "MapBelegungList(,1)".
void TReqFrame::MapBelegungList(const TBelParam& p) {
    QStringList areas;
    for (TGBasis* a : p.List)
        areas << Name(a);
    Log(QStringLiteral("MapBelegungList(%1,%2)").arg(areas.join(QLatin1Char('+')), B(p.Enable)));
}
// Row is a single char whose address serves as an identity; the pointer may be compared or named
// but never dereferenced.
TFieldRow* TReqFrame::FocusedGRow() { return reinterpret_cast<TFieldRow*>(&Row); }
const std::vector<TFieldRow*>* TReqFrame::AreaRows() { return &Rows; }
void TReqFrame::GFind(TGBasis* area, bool a, bool b) {
    Log(QStringLiteral("GFind(%1,%2,%3)").arg(Name(area), B(a), B(b)));
}
void TReqFrame::ZFind(TZBasis* z, bool force) { Log(QStringLiteral("ZFind(%1,%2)").arg(Name(z), B(force))); }
bool TReqFrame::MAGroupUsed(qint32 groupID) { return groupID == 7; }
void TReqFrame::MAGroupsChanged() { Log(QStringLiteral("MAGroupsChanged")); }
// The overloads stay apart in the log by their second argument: three fields give
// "DoImport(3,Gebiete)" here, "DoImport(3,oiGem)" or "DoImport(3,oiPLZ)" for locations and plain
// "DoImport(3)" for the last one.
void TReqFrame::DoImport(TDataFields& fields, bool newspapers) {
    Log(QStringLiteral("DoImport(%1,%2)")
            .arg(fields.size())
            .arg(newspapers ? QStringLiteral("Zeitungen") : QStringLiteral("Gebiete")));
}
void TReqFrame::DoOrtImport(const std::vector<TField*>& fields) {
    QStringList l;
    for (TField* o : fields)
        l << Name(o);
    Log(QStringLiteral("DoOrtImport(%1)").arg(l.join(QLatin1Char('+'))));
}
void TReqFrame::DoAbschlussImport(TDataFields& fields) {
    Log(QStringLiteral("DoAbschlussImport(%1)").arg(fields.size()));
}
TGBelegung TReqFrame::GetBelegung(TGBasis*) { return gbVoll; }
std::vector<TField*> TReqFrame::DoImport(TDataFields& fields, TOrtImport kind) {
    Log(QStringLiteral("DoImport(%1,%2)")
            .arg(fields.size())
            .arg(kind == oiGem ? QStringLiteral("oiGem") : QStringLiteral("oiPLZ")));
    return Made;
}
void TReqFrame::ExportBuchungen(const QString& fileName) { Log(QStringLiteral("ExportBuchungen(%1)").arg(fileName)); }
void TReqFrame::DoImport(TDataFields& fields) { Log(QStringLiteral("DoImport(%1)").arg(fields.size())); }
void TReqFrame::Find(TZBasis* z, bool force) { Log(QStringLiteral("Find(%1,%2)").arg(Name(z), B(force))); }
void TReqFrame::FillCombo() { Log(QStringLiteral("FillCombo")); }
QString TReqFrame::GetPIDName(qint32 planID) { return QStringLiteral("Plan %1").arg(planID); }

// ---- main window -----------------------------------------------------------------------------

void MainTest::SetUp() {
    AppTest::SetUp();
    Reg = std::make_unique<TReg>();
    SetFileDialog([this](const TFileDialog& d) {
        Dialogs.push_back(d);
        return DialogAnswers.isEmpty() ? QString() : DialogAnswers.takeFirst();
    });
}

void MainTest::TearDown() {
    // The window goes first, because it was built on Reg and its plan on a survey, and the
    // recording frames hold a reference to Log.
    Main.reset();
    // Set by OpenDemo alone, so the stores are freed just when that opened them, and after the
    // survey.
    if (DemoSurvey) {
        DemoSurvey.reset();
        FreeZStore();
        FreeGStore();
    }
    Reg.reset();
    SetFileDialog({});
    AppTest::TearDown();
}

void MainTest::Open(const QStringList& args) {
    // Requests is read when the window asks for a frame, so a test sets it before Open. Rec holds
    // plain pointers and does not own the frames.
    Main = std::make_unique<TfrmMain>(*Reg, [this](const TTabInfo& tab, QWidget* parent) -> TTabFrame* {
        TRecFrame* f = Requests ? new TReqFrame(tab, parent, Log) : new TRecFrame(tab, parent, Log);
        Rec[std::size_t(tab.Index)] = f;
        return f;
    });
    Main->Init(std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 08.04.2024")), args);
}

void MainTest::OpenDemo(const QString& folder, bool restore) {
    const QDir data(folder);
    // The sample data from SetUp is given up before the demo stores are opened. No frame factory
    // is passed below, so Rec stays null and SavedPlan cannot be used with this window.
    Ref.reset();
    OpenZStore(data.filePath(QStringLiteral("orvz.dat")));
    OpenGStore(data.filePath(QStringLiteral("orvg.dat")));
    DemoSurvey = TMAData::Open(data.filePath(QStringLiteral("orvm.dat")));
    Main = std::make_unique<TfrmMain>(*Reg);
    Main->Init(std::make_unique<TPlan>(*DemoSurvey, QStringLiteral("Ausgabe 17.12.2026")), {});
    if (restore)
        Main->setWindowState(Qt::WindowNoState);
    Main->resize(1366, 768);
    Main->show();
}

// Each tab gets its own value, tab 3 for example 103, so a later load shows whose section reached
// which frame. Needs Open first, as Rec is dereferenced. EXPECT is used because ASSERT cannot
// stand in a function that returns a value.
QString MainTest::SavedPlan(const QString& name) {
    for (int i = 0; i < TabCount; ++i)
        Rec[std::size_t(i)]->Value = 100 + i;
    const QString file = Path(name);
    EXPECT_TRUE(Main->SavePlan(file));
    return file;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray MainTest::Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
