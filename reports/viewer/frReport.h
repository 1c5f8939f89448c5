// reports/viewer/frReport.h
#pragma once
#include "engine/unCustomReport.h"
#include "viewer/unReportViewer.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TfrmRepCaptions;

// What every report kind shows: the preview on the left and, on the right, the view settings
// (page, zoom, one page or all, the font of each part, cells over several lines) and the buttons
// for captions, page setup, printing and copying. Each kind's frame embeds one and adds its own
// settings below (AddSettings). The frame owns the report and brings it up to date before it is
// shown, printed or copied; long work shows "Berichtsaufbau" or "Bericht kopieren" meanwhile,
// which ends also when the work fails.
//
// Printing goes to the desktop's printer through the print dialog; without a printer "Drucken..."
// writes every page into a PDF file named after the kind ("Gebietssauswahl.pdf" proposed). The
// paper is one for all reports and the map: pages made for another sheet are made anew whenever
// the report is brought up to date, and again for the printer or file chosen. A paper on which
// a page cannot hold one line and one column is refused in the page setup and in printing, and
// the preview, then without pages, says so.
class TfraReport : public QWidget {
    Q_OBJECT
public:
    explicit TfraReport(QWidget* parent = nullptr);
    ~TfraReport() override;

    // Keeps the report; caption names the kind (the proposed PDF file); captions is the one
    // captions dialog of the program (may be null: "Beschriftung..." is then disabled).
    void Init(std::unique_ptr<TCustomReport> report, const QString& caption, TfrmRepCaptions* captions);
    // Frees report and viewer.
    void Done();
    TCustomReport* Report() const { return FReport.get(); }
    TReportViewer* Viewer() const { return FViewer; }
    const QString& Caption() const { return FCaption; }

    // The kind's own settings, below the view settings.
    void AddSettings(QWidget* settings);

    // Shows the report's switches.
    void ShowValues();
    // Brings the report up to date: built for chMatrix, paginated for chPages, then shown.
    void UpdateReport();

    // The commands of the buttons and of the reports tab's actions.
    void ChooseFont();
    void EditCaptions();
    void PageSetup();
    void Print();
    void Copy();
    // Whether "Drucken..." has something to do after the last update: pages to print, or a paper
    // too small for the report, which it refuses with a German message.
    bool CanPrint() const;

    // The font dialog: answers true and the chosen font and colour; a test puts in its own.
    std::function<bool(QFont& font, QColor& color)> FontDialog;

    QWidget* panViewer;
    // Above the preview while the paper is too small for the report: why it has no pages.
    QLabel* labPaper;
    QWidget* panRight;
    QGroupBox* grpAnsicht;
    QSpinBox* spiPages;
    QLabel* labPages;
    QComboBox* cmbPercent;
    QRadioButton* radSingle;
    QRadioButton* radTotal;
    QComboBox* cmbFonts;
    QPushButton* butFonts;
    QCheckBox* chkMultiLine;
    QPushButton* butCaptions;
    QPushButton* butPageSetup;
    QPushButton* butPrint;
    QPushButton* butCopy;

Q_SIGNALS:
    // After the report was brought up to date (the tab updates its actions).
    void ReportUpdated();
    // The planner changed a setting that the plan file keeps with the report (a part's font or
    // colour, the captions, cells over several lines, the page, a column's width). It takes no
    // undo step, but the plan counts as changed, so that closing asks to save it.
    void SettingsChanged();

private:
    void ViewerEvent(TReportEventType type, const QVariant& value);
    // The zoom typed into the box: blanks and "%" removed; no number keeps the zoom.
    void TakeTypedPercent();
    void UpdateButtons();

    std::unique_ptr<TCustomReport> FReport;
    TReportViewer* FViewer = nullptr;
    TfrmRepCaptions* Captions = nullptr;
    QString FCaption;
    QVBoxLayout* RightLayout = nullptr;
    bool Showing = false;
};

// The zoom a typed text asks for: blanks and "%" removed, the rest a whole number; 0 fits, any
// other is held to 10 .. 1000 %. False for text that is no number or a negative one.
bool TypedPercent(const QString& text, int& percent);
