// tests/core/VersInfoTest.cpp
#include "settings/unVersInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks what TVersInfo reads from a program that carries version information, and the errors it
// raises for files that have none or cannot be opened. The expected values are those built into
// the program at VERSINFO_PROBE, so a change there has to be repeated here.
TEST(VersInfo, ReadsTheValuesOfABuiltProgram) {
    TVersInfo vi(VERSINFO_PROBE);
    EXPECT_EQ(vi.ModuleVersionNumber(), "4.0.3.2639");
    EXPECT_EQ(vi.ModuleProductVersion(), "4.0.3.2639");
    EXPECT_EQ(vi.FileVersion(), "4.0.3.2639");
    EXPECT_EQ(vi.InternalName(), "08.04.2024");
    EXPECT_EQ(vi.CompanyName(), "Velanto");
    EXPECT_EQ(vi.OriginalFileName(), "VersInfoProbe");
    EXPECT_EQ(vi.Comments(), ""); // a value the program lacks
    EXPECT_EQ(vi.LanguageID(), 0x0407);
    EXPECT_EQ(vi.CharSet(), 1252);
    EXPECT_EQ(vi.ModuleType(), 1u);

    const QStringList& keys = vi.VersionKeys();
    EXPECT_EQ(keys.first(), "Company Name");
    // Comparing addresses shows that the second call returns the same list object, not an equal
    // copy.
    EXPECT_EQ(&vi.VersionKeys(), &keys); // built once
    vi.SetIncludeTitles(true);
    EXPECT_EQ(vi.VersionKeys().first(), "Version Key");
    EXPECT_EQ(vi.VersionInfo().size(), 11);
}

TEST(VersInfo, FilesWithoutVersionInformation) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.bin");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no version here");
    // QFile buffers what is written, so the file has to be closed before its content is read from
    // disk.
    f.close();
    // The error comes from the constructor. If none is raised, the empty result fails the
    // comparison with the expected message.
    auto message = [](const QString& file) {
        try {
            TVersInfo vi(file);
        } catch (const EVersInfoError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(plain), "File plain.bin has no version information");
    EXPECT_EQ(message(dir.filePath("missing")), "File missing not found or not accessible");

    // The reader's own program carries no version information, although it holds the reader.
    EXPECT_EQ(message(QCoreApplication::applicationFilePath()),
              "File " + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + " has no version information");

    // Without a file, asking for a value throws, unlike a value that a loaded program merely
    // lacks.
    TVersInfo empty;
    EXPECT_THROW(empty.FileVersion(), EVersInfoError);
}
