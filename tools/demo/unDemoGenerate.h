// tools/demo/unDemoGenerate.h
#pragma once
#include "unDemoGeo.h"
#include "unDemoZtg.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The models of one demo set, each built on first use, so that a step asks only for what it
// writes; durations of building and writing go into Zeiten.
class TDemoKontext {
public:
    explicit TDemoKontext(const TGeoOptions& opt) : Opt(opt) {}

    const TGeoOptions& Optionen() const { return Opt; }
    const TGeoModel& Geo();
    const TZtgModel& Ztg();
    // Notes the time since the last note under the name.
    void Zeit(const QString& schritt);

    std::vector<TGeoZeit> Zeiten;

private:
    TGeoOptions Opt;
    std::unique_ptr<TGeoModel> GeoM;
    std::unique_ptr<TZtgModel> ZtgM;
    QElapsedTimer Uhr;
};

// One file of the set; the run command asks the tool which files the set holds.
struct TDemoSchritt {
    QString Datei; // "orvg.dat"
    std::function<void(TDemoKontext&, const QString& fileName)> Schreiben;
};
const std::vector<TDemoSchritt>& DemoSchritte();

// Writes every file of the set into the folder (created when missing), replacing the old set as a
// whole; EError on failure, and then the folder holds its old files.
void GenerateDemo(TDemoKontext& k, const QString& dir);
