// tests/core/DesktopTest.cpp
#include "settings/unDesktop.h"

#include <gtest/gtest.h>

// Checks DesktopExec, which turns arguments into the Exec value of a desktop entry, and
// DesktopEntryText, which puts that value into the whole entry. Arguments are quoted one by one.
// One that cannot be written gives an empty Exec value, and an empty Exec value in turn gives an
// empty entry.
TEST(Desktop, ExecLinePassesEveryArgumentOnAsItIs) {
    struct Case {
        QString arg;
        QString exec;
    };
    // Two layers of escaping add up: a backslash is doubled for the quotes and again for the file,
    // so one becomes four.
    const Case cases[] = {
        {"/opt/Orv 4/Orv4", R"("/opt/Orv 4/Orv4")"},       {R"(/opt/a"b)", R"("/opt/a\\"b")"},
        {"/opt/$HOME/`id`", R"("/opt/\\$HOME/\\`id\\`")"}, {R"(/opt/a\b)", R"("/opt/a\\\\b")"},
        {"/opt/100%/x %f", R"("/opt/100%%/x %%f")"},       {"/opt/x;rm -rf ~ &", R"("/opt/x;rm -rf ~ &")"},
        {"/opt/zwei\nZeilen", R"("/opt/zwei\nZeilen")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg.toStdString());
        EXPECT_EQ(DesktopExec({c.arg}), c.exec);
    }
    EXPECT_EQ(DesktopExec({"xdg-open", "/opt/Orv 4/orv4.chm"}), R"("xdg-open" "/opt/Orv 4/orv4.chm")");
    // The second parameter is appended unquoted with its percent sign single, so that it works as
    // a field code.
    EXPECT_EQ(DesktopExec({"/opt/Orv 4/Orv4"}, "%f"), R"("/opt/Orv 4/Orv4" %f)");
    // A character no desktop entry can carry gives no entry at all.
    EXPECT_EQ(DesktopExec({QString("/opt/a") + QChar(1)}), "");
    EXPECT_EQ(DesktopEntryText({"Orv 4", "", "", "", false}), "");
}

TEST(Desktop, EntryForAProgramPathWithBlanks) {
    const TDesktopEntry entry{
        "Orv 4", "Startet Tageszeitungsplanung mit Orv", DesktopExec({"/home/p m/Orv 4/Orv4"}), {}, false};
    EXPECT_EQ(DesktopEntryText(entry), "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Version=1.0\n"
                                       "Name=Orv 4\n"
                                       "Comment=Startet Tageszeitungsplanung mit Orv\n"
                                       "Exec=\"/home/p m/Orv 4/Orv4\"\n"
                                       "Terminal=false\n"
                                       "Categories=Office;\n");
}
