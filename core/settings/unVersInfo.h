// core/settings/unVersInfo.h
#pragma once
#include "base/unError.h"

#include <QMap>
#include <QString>
#include <QStringList>

class EVersInfoError : public EError {
public:
    using EError::EError;
};

// Reads the version information of a program file: the fixed block (file and product version,
// flags, system, file type), the translation and the string values. Our programs carry it as a
// marked text that the build embeds (cmake/OrvVersion.cmake), so that it can be read from the
// file without running it.
class TVersInfo {
public:
    TVersInfo() = default;
    explicit TVersInfo(const QString& fileName) { SetFileName(fileName); }

    QString FileName() const { return FFilename; }
    // Loads the version information of the file at once.
    void SetFileName(const QString& fileName);
    bool IncludeTitles() const { return FIncludeTitles; }
    void SetIncludeTitles(bool value);

    QString ModuleVersionNumber() const;
    QString ModuleProductVersion() const;
    quint32 ModuleFlagsMask() const { return Fixed("FlagsMask"); }
    quint32 ModuleFlags() const { return Fixed("Flags"); }
    quint32 ModuleOS() const { return Fixed("OS"); }
    quint32 ModuleType() const { return Fixed("Type"); }

    quint16 LanguageID() const;
    quint16 CharSet() const;
    QString LanguageName() const;

    QString CompanyName() const { return StringValue(1); }
    QString Description() const { return StringValue(2); }
    QString FileVersion() const { return StringValue(3); }
    QString InternalName() const { return StringValue(4); }
    QString Copyright() const { return StringValue(5); }
    QString Trademarks() const { return StringValue(6); }
    QString OriginalFileName() const { return StringValue(7); }
    QString ProductName() const { return StringValue(8); }
    QString ProductVersion() const { return StringValue(9); }
    QString Comments() const { return StringValue(10); }

    const QStringList& VersionKeys() const;
    QStringList VersionInfo() const;

    // The string value of index 1 .. 10 ("CompanyName" .. "Comments").
    QString StringValue(int index) const;
    static QString KeyName(int index);

private:
    void CheckFile() const;
    void ReadTranslation() const;
    quint32 Fixed(const char* key) const;

    QString FFilename;
    QByteArray VIBuffer;           // the version text as read from the file
    QMap<QString, QString> Values; // its lines, key = value
    bool HaveFixedData = false;
    mutable bool HaveTranslation = false;
    mutable quint16 FLanguage = 0;
    mutable quint16 FCharSet = 0;
    mutable QString CodeStr;
    mutable QStringList FVersionKeys;
    bool FIncludeTitles = false;
};
