// tools/demo/unDemoCheck.h
#pragma once
#include "files/unRecStream.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The validator of a demo set: it reads both data files through the program's own readers and
// checks the layouts and every invariant between the files that the program relies on (area
// numbers and keys, the hierarchy, outlines, circulation per atom, combinations, tariffs, groups,
// statistics, documents). Each violation is one German line; a rule that fails often is reported
// with its first few cases and a count.
class TDemoBefund {
public:
    void Fehler(const QString& regel, const QString& text);
    void Info(const QString& text) { Infos << text; }
    bool Ok() const { return Anzahl.empty(); }
    // The violations, at most `proRegel` lines per rule plus a line with the rest's count.
    QStringList Fehlerliste(int proRegel = 5) const;
    int FehlerZahl(const QString& regel) const;
    const QStringList& Infoliste() const { return Infos; }

private:
    std::map<QString, QStringList> Texte;
    std::map<QString, int> Anzahl;
    QStringList Infos;
};

// Reads "orvg.dat" and "orvz.dat" of the folder as the process's area and newspaper stores (they
// stay loaded) and checks them, then "orvm.dat" against them; every file that cannot be read is a
// violation, and a survey beside unreadable stores is still read.
TDemoBefund ValidateDemoDir(const QString& dir);
// The same on stores already read (tests hand in changed bytes).
TDemoBefund ValidateDemoStores(std::unique_ptr<TRecStream> g, std::unique_ptr<TRecStream> z);
// Checks the bytes of a survey file against the area and newspaper stores loaded (tests hand in
// changed bytes): its reader and writer, weights, residences and shopping places, parent areas,
// reading records and states, the records of titles and lists, the items and the demography,
// and the merging of the combinations.
void ValidateDemoSurvey(TDemoBefund& b, const QByteArray& bytes);
