// core/settings/unDesktop.cpp
#include "settings/unDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Turns program paths and display texts into freedesktop files below a data folder. DesktopExec
// quotes and escapes a command, DesktopEntryText puts it into an entry, and WriteDesktopFile
// stores the text only when the bytes on disk differ. An empty string carries failure along this
// chain: a character no entry can hold empties the command, an empty command empties the entry,
// and an empty text makes the write answer false. RegisterFileType and CreateMenuEntries drive the
// chain; the file names here are relative and are appended directly to a folder that must already
// end in "/".
const QLatin1String MimeTypeName("application/x-orv4");
const QLatin1String MimeFile("mime/packages/velanto-orv4.xml");
const QLatin1String OpenEntry("applications/velanto-orv4-open.desktop");
const QLatin1String ProgramEntry("applications/velanto-orv4.desktop");
const QLatin1String HelpEntry("applications/velanto-orv4-hilfe.desktop");
const QLatin1String UpdaterEntry("applications/velanto-orv4-updater.desktop");

QString WithSlash(QString path) {
    // An empty path stays empty; a slash would turn it into the root folder.
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path;
}

// Characters that no value of a desktop entry can hold, escaped or not.
bool Writable(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Newline, tab and carriage return pass because ValueEscaped has an escape for each of
        // them.
        if ((u < 0x20 && u != '\n' && u != '\t' && u != '\r') || u == 0x7F)
            return false;
    }
    return true;
}

// The escapes of a string value; they are undone before the Exec line is split into arguments.
QString ValueEscaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    // Readers drop blanks after the "=", so a leading one survives only as "\s"; blanks further in
    // need no escape.
    if (out.startsWith(' '))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

// One argument in double quotes: '"', '`', '$' and '\' get a backslash, '%' is doubled so that
// the launcher takes it for no field code.
QString QuotedArg(const QString& arg) {
    // Example: the argument a$b% becomes "a\$b%%", with the surrounding quotes as part of the
    // result.
    QString quoted(QLatin1Char('"'));
    for (const QChar c : arg) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += '\\';
            quoted += c;
            break;
        case '%': quoted += QLatin1String("%%"); break;
        default: quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

// Lets the desktop know the new type and its handler; a desktop without these tools reads the
// files at its next start.
void RefreshDesktopCaches(const QString& dataHome) {
    const struct {
        const char* tool;
        const char* folder;
    } tools[] = {{"update-mime-database", "mime"}, {"update-desktop-database", "applications"}};
    for (const auto& t : tools) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(t.tool));
        if (exe.isEmpty())
            continue;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(exe, {dataHome + QLatin1String(t.folder)});
        // Blocks the caller for a limited time per tool: up to 5 seconds to start and 10 to
        // finish. A tool that overruns is killed and then waited for, so that the process has
        // ended before p is destroyed.
        if (p.waitForStarted(5000) && !p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
        }
    }
}

} // namespace

QString UserDataPath() { return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)); }

QStringList SystemDataPaths() {
    QStringList dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts);
    // The defaults stand in only when the variable names no folder at all. Relative entries are
    // dropped below, so a variable holding nothing else gives an empty list.
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QStringList result;
    for (const QString& d : dirs)
        if (QDir::isAbsolutePath(d))
            result << WithSlash(d);
    return result;
}

QString DesktopExec(const QStringList& args, const QString& fieldCode) {
    if (args.isEmpty())
        return {};
    QStringList parts;
    for (const QString& a : args) {
        if (!Writable(a))
            return {};
        // The order matters: a reader undoes the value escapes first and the quoting second. A "$"
        // becomes "\$" by quoting and "\\$" in the file; a single backslash ends up as four.
        parts << ValueEscaped(QuotedArg(a));
    }
    // Quoted, the field code would not be replaced by the file, and QuotedArg would also double
    // its "%".
    if (!fieldCode.isEmpty())
        parts << fieldCode;
    return parts.join(' ');
}

QString DesktopEntryText(const TDesktopEntry& entry) {
    if (entry.Exec.isEmpty() || !Writable(entry.Name) || !Writable(entry.Comment))
        return {};
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QLatin1String("Name=") + ValueEscaped(entry.Name) + '\n';
    if (!entry.Comment.isEmpty())
        text += QLatin1String("Comment=") + ValueEscaped(entry.Comment) + '\n';
    // Exec goes in unchanged because DesktopExec has escaped it already; a second pass would
    // double its backslashes.
    text += QLatin1String("Exec=") + entry.Exec + '\n';
    text += QLatin1String("Terminal=false\nCategories=Office;\n");
    if (!entry.MimeType.isEmpty())
        text += QLatin1String("MimeType=") + entry.MimeType + QLatin1String(";\n");
    if (entry.NoDisplay)
        text += QLatin1String("NoDisplay=true\n");
    return text;
}

bool WriteDesktopFile(const QString& fileName, const QString& text, bool* changed) {
    if (changed)
        *changed = false;
    if (text.isEmpty())
        return false;
    const QByteArray bytes = text.toUtf8();
    QFile old(fileName);
    // The size is compared first, so a file of another length is never read. An equal file counts
    // as success with changed left false, which spares the caller a cache refresh.
    if (old.open(QIODevice::ReadOnly) && old.size() == bytes.size() && old.readAll() == bytes)
        return true;
    old.close();
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write keeps the old content.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return false;
    if (changed)
        *changed = true;
    return true;
}

bool RegisterFileType(const QString& exeFile, const QString& dataHome) {
    if (dataHome.isEmpty())
        return false;
    const QString home = WithSlash(dataHome);
    const QString mime = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                        "  <mime-type type=\"%1\">\n"
                                        "    <comment>Orv4-Zeitungsplan</comment>\n"
                                        "    <glob pattern=\"*.orv4\"/>\n"
                                        "  </mime-type>\n"
                                        "</mime-info>\n")
                             .arg(MimeTypeName);
    TDesktopEntry open;
    open.Name = QStringLiteral("Orv 4");
    open.Comment = QStringLiteral("Orv4-Zeitungsplan");
    open.Exec = DesktopExec({exeFile}, QStringLiteral("%f"));
    open.MimeType = MimeTypeName;
    // Hidden because CreateMenuEntries supplies the visible entry of the same name; this one only
    // serves to open plan files.
    open.NoDisplay = true;

    bool mimeChanged = false;
    bool entryChanged = false;
    // The entry is written only after the MIME type file has succeeded, since it refers to that
    // type.
    const bool ok = WriteDesktopFile(home + MimeFile, mime, &mimeChanged) &&
                    WriteDesktopFile(home + OpenEntry, DesktopEntryText(open), &entryChanged);
    // Tested apart from ok: if the type was written but the entry failed, the caches still have to
    // learn the type. It comes after both writes because the tools scan the finished folders.
    if (mimeChanged || entryChanged)
        RefreshDesktopCaches(home);
    return ok;
}

bool CreateMenuEntries(const QString& exeFile, const QString& helpFile, const QString& updaterFile,
                       const QString& dataHome, const QStringList& systemDataPaths) {
    if (dataHome.isEmpty())
        return false;
    // Checked before anything is written, so a system-wide installation gets no second set of
    // entries. The answer is then false, the same as for a failed write.
    for (const QString& dir : systemDataPaths)
        if (QFileInfo::exists(WithSlash(dir) + ProgramEntry))
            return false;
    const QString home = WithSlash(dataHome);
    TDesktopEntry program{QStringLiteral("Orv 4"),
                          QStringLiteral("Startet Tageszeitungsplanung mit Orv"),
                          DesktopExec({exeFile}),
                          {},
                          false};
    TDesktopEntry help{QStringLiteral("Hilfe zu Orv"),
                       QStringLiteral("Informiert über Tageszeitungsplanung mit Orv"),
                       DesktopExec({QStringLiteral("xdg-open"), helpFile}),
                       {},
                       false};
    TDesktopEntry updater{QStringLiteral("Orv-Updater"),
                          QStringLiteral("Bringt Orv auf den neuesten Stand"),
                          DesktopExec({updaterFile}),
                          {},
                          false};
    bool ok = WriteDesktopFile(home + ProgramEntry, DesktopEntryText(program));
    // The call stands left of "&& ok" so that it runs even when an earlier entry failed; the other
    // way round, one failure would skip the rest.
    ok = WriteDesktopFile(home + HelpEntry, DesktopEntryText(help)) && ok;
    ok = WriteDesktopFile(home + UpdaterEntry, DesktopEntryText(updater)) && ok;
    return ok;
}
