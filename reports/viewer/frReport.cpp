// reports/viewer/frReport.cpp
#include "viewer/frReport.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "engine/foRepCaptions.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unFileDialog.h"
#include "gui/unFontDialog.h"
#include "gui/unGuiUtils.h"
#include "gui/unPrinter.h"
#include "viewer/unReportPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Limits for typed zoom values. The 0 that stands for fitting the page lies outside them and is
// handled separately.
constexpr int MinPercent = 10;
constexpr int MaxPercent = 1000;
constexpr int RightWidth = 230;

// The position is stored as the item's value in cmbFonts and cast to TReportSection in ChooseFont,
// so the order must follow that enumeration.
const char* const FontItems[ReportSectionCount] = {"Berichtskopf", "Seitenkopf", "Tabellenkopf", "Spaltenkopf",
                                                   "Zeilenkopf",   "Zelle",      "Seitenfuß",    "Berichtsfuß"};

QFont QtFontOf(const TRepFont& f) {
    QFont font(f.Name, f.Size);
    font.setBold(f.Style & TFontRec::fsBold);
    font.setItalic(f.Style & TFontRec::fsItalic);
    font.setUnderline(f.Style & TFontRec::fsUnderline);
    font.setStrikeOut(f.Style & TFontRec::fsStrikeOut);
    return font;
}

// The reverse of QtFontOf: both must cover the same four style bits, or a style would be lost when
// the font dialog is confirmed.
quint8 StyleOf(const QFont& font) {
    quint8 style = 0;
    if (font.bold())
        style |= TFontRec::fsBold;
    if (font.italic())
        style |= TFontRec::fsItalic;
    if (font.underline())
        style |= TFontRec::fsUnderline;
    if (font.strikeOut())
        style |= TFontRec::fsStrikeOut;
    return style;
}

// A paper on which the report cannot show one line and one column is refused, whether it was chosen
// for this report or for another one or the map (the paper is one for all).
[[noreturn]] void RaisePaperTooSmall(const QString& caption, const QString& tail) {
    RaiseError(PaperTooSmallText(caption) + tail);
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

// Accepts whole numbers with or without blanks and a percent sign: "75 %" gives 75, "5" is raised
// to 10, "5000" lowered to 1000, and "0" stays 0 for fitting. Negative numbers, fractions and
// words return false and leave percent untouched.
bool TypedPercent(const QString& text, int& percent) {
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('%'));
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        return false;
    percent = n == 0 ? 0 : std::clamp(n, MinPercent, MaxPercent);
    return true;
}

// Builds the controls without a report. FReport and FViewer come with Init, so the handlers
// connected here test for them, and the final UpdateButtons disables what needs a report.
TfraReport::TfraReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fraReport"));
    // The dialog is held as a function, so another one can take its place; ChooseFont needs just
    // the changed font and colour and a true result.
    FontDialog = [this](QFont& font, QColor& color) { return ExecFontDialog(this, font, color); };

    panViewer = new QWidget(this);
    panViewer->setObjectName(QStringLiteral("panViewer"));
    panViewer->setAutoFillBackground(true);
    QPalette pal = panViewer->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    panViewer->setPalette(pal);
    auto* viewerLayout = new QVBoxLayout(panViewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    // Added before Init appends the viewer to the same layout, so the note stands above the pages.
    labPaper = NewPaperNote(panViewer);
    viewerLayout->addWidget(labPaper);

    panRight = new QWidget(this);
    panRight->setObjectName(QStringLiteral("panRight"));
    panRight->setFixedWidth(RightWidth);
    RightLayout = new QVBoxLayout(panRight);
    RightLayout->setContentsMargins(0, 0, 0, 0);

    grpAnsicht = new QGroupBox(QStringLiteral("Ansicht"), panRight);
    grpAnsicht->setObjectName(QStringLiteral("grpAnsicht"));
    auto* grid = new QGridLayout(grpAnsicht);
    auto row = [] {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        return box;
    };
    grid->addWidget(new QLabel(QStringLiteral("Seite"), grpAnsicht), 0, 0);
    spiPages = new QSpinBox(grpAnsicht);
    spiPages->setObjectName(QStringLiteral("spiPages"));
    spiPages->setRange(0, 0);
    labPages = new QLabel(QStringLiteral("von 0"), grpAnsicht);
    labPages->setObjectName(QStringLiteral("labPages"));
    QHBoxLayout* pages = row();
    pages->addWidget(spiPages, 1);
    pages->addWidget(labPages, 1);
    grid->addLayout(pages, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Größe"), grpAnsicht), 1, 0);
    cmbPercent = new QComboBox(grpAnsicht);
    cmbPercent->setObjectName(QStringLiteral("cmbPercent"));
    cmbPercent->setEditable(true);
    // Typed text must not become an item: it would have no percent value behind it.
    cmbPercent->setInsertPolicy(QComboBox::NoInsert);
    for (int p : {10, 25, 50, 75, 100, 150, 200, 500})
        ComboAddObject(*cmbPercent, QStringLiteral("%1%").arg(p), p);
    // The value 0 means fitting, the same code that TypedPercent returns for a typed 0.
    ComboAddObject(*cmbPercent, QStringLiteral("Anpassen"), 0);
    cmbPercent->setMaxVisibleItems(cmbPercent->count());
    grid->addWidget(cmbPercent, 1, 1);
    radSingle = new QRadioButton(QStringLiteral("Einzelblatt"), grpAnsicht);
    radSingle->setObjectName(QStringLiteral("radSingle"));
    radTotal = new QRadioButton(QStringLiteral("Gesamt"), grpAnsicht);
    radTotal->setObjectName(QStringLiteral("radTotal"));
    radTotal->setChecked(true);
    QHBoxLayout* views = row();
    views->addWidget(radSingle);
    views->addWidget(radTotal);
    grid->addLayout(views, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Schrift"), grpAnsicht), 3, 0);
    cmbFonts = new QComboBox(grpAnsicht);
    cmbFonts->setObjectName(QStringLiteral("cmbFonts"));
    for (int s = 0; s < ReportSectionCount; ++s)
        ComboAddObject(*cmbFonts, QString::fromUtf8(FontItems[s]), s);
    cmbFonts->setCurrentIndex(0);
    butFonts = Button(grpAnsicht, "butFonts", "!");
    butFonts->setFixedWidth(butFonts->sizeHint().height());
    QHBoxLayout* fonts = row();
    fonts->addWidget(cmbFonts, 1);
    fonts->addWidget(butFonts);
    grid->addLayout(fonts, 3, 1);
    chkMultiLine = new QCheckBox(QStringLiteral("mehrzeilige Zellen"), grpAnsicht);
    chkMultiLine->setObjectName(QStringLiteral("chkMultiLine"));
    grid->addWidget(chkMultiLine, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    RightLayout->addWidget(grpAnsicht);

    butCaptions = Button(panRight, "butCaptions", "Beschriftung...");
    butPageSetup = Button(panRight, "butPageSetup", "Seite einrichten...");
    butPrint = Button(panRight, "butPrint", "Drucken...");
    butCopy = Button(panRight, "butCopy", "Kopieren");
    for (QPushButton* b : {butCaptions, butPageSetup, butPrint, butCopy})
        RightLayout->addWidget(b);
    // This stretch must stay the last item, because AddSettings inserts directly in front of it.
    RightLayout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(15);
    layout->addWidget(panViewer, 1);
    layout->addWidget(panRight);

    // The box counts pages from 1 while SetPage receives one less: 3 in the box passes 2. Showing
    // blocks the call when ViewerEvent itself sets the box.
    connect(spiPages, &QSpinBox::valueChanged, this, [this](int value) {
        TryShow([&] {
            if (!Showing && FViewer)
                FViewer->SetPage(value - 1);
        });
    });
    // activated fires for a choice by the user, not for changes made by code, so Showing need not
    // be tested.
    connect(cmbPercent, &QComboBox::activated, this, [this](int index) {
        TryShow([&] {
            if (FViewer)
                FViewer->SetPercent(cmbPercent->itemData(index).toInt());
        });
    });
    // This signal also comes when the box merely loses focus; TakeTypedPercent sorts out whether
    // anything was typed.
    connect(cmbPercent->lineEdit(), &QLineEdit::editingFinished, this, Guard([this] { TakeTypedPercent(); }));
    // The two radio buttons exclude each other, so this one toggles whichever is clicked and one
    // connection is enough.
    connect(radSingle, &QRadioButton::toggled, this, Guard([this] {
                if (FViewer)
                    FViewer->SetView(radSingle->isChecked() ? vwSingle : vwTotal);
            }));
    connect(cmbFonts, &QComboBox::activated, this, Guard([this] { ChooseFont(); }));
    connect(butFonts, &QPushButton::clicked, this, Guard([this] { ChooseFont(); }));
    // Multi-line cells alter the layout but not the data, so pages are remade and the matrix is
    // kept. Showing keeps ShowValues from triggering a rebuild.
    connect(chkMultiLine, &QCheckBox::toggled, this, Guard([this] {
                if (Showing || !FReport)
                    return;
                FReport->Params.MultiLine = chkMultiLine->isChecked();
                Q_EMIT SettingsChanged();
                FReport->Invalidate(chPages);
                UpdateReport();
            }));
    connect(butCaptions, &QPushButton::clicked, this, Guard([this] { EditCaptions(); }));
    connect(butPageSetup, &QPushButton::clicked, this, Guard([this] { PageSetup(); }));
    connect(butPrint, &QPushButton::clicked, this, Guard([this] { Print(); }));
    connect(butCopy, &QPushButton::clicked, this, Guard([this] { Copy(); }));
    UpdateButtons();
}

// The viewer must go before the report it points to. Left to the destructors, the report member
// would be freed first and the viewer, a child widget, later.
TfraReport::~TfraReport() { Done(); }

// Takes ownership of the report; captions is borrowed and may be null, which leaves its button
// disabled. It adds a new viewer without removing an earlier one, so a second call needs Done
// first.
void TfraReport::Init(std::unique_ptr<TCustomReport> report, const QString& caption, TfrmRepCaptions* captions) {
    FReport = std::move(report);
    FCaption = caption;
    Captions = captions;
    FViewer = new TReportViewer(panViewer);
    panViewer->layout()->addWidget(FViewer);
    // Connected before SetReport, so that events raised while the report is being attached already
    // reach the controls.
    connect(FViewer, &TReportViewer::ReportEvent, this,
            [this](TReportEventType type, const QVariant& value) { TryShow([&] { ViewerEvent(type, value); }); });
    connect(FViewer, &TReportViewer::WidthChanged, this, &TfraReport::SettingsChanged);
    FViewer->SetReport(QStringLiteral("Orv-Report"), FReport.get());
    UpdateButtons();
}

// Viewer first, because it holds a plain pointer to the report. A second call does no harm: both
// pointers are null by then.
void TfraReport::Done() {
    delete FViewer;
    FViewer = nullptr;
    FReport.reset();
}

// Index count - 1 is the place before the closing stretch. After the constructor the layout has
// six items, so the first box goes in at 5, below the buttons.
void TfraReport::AddSettings(QWidget* settings) { RightLayout->insertWidget(RightLayout->count() - 1, settings); }

void TfraReport::ShowValues() {
    if (!FReport)
        return;
    // Setting the check box emits toggled; the flag makes that handler return.
    Showing = true;
    chkMultiLine->setChecked(FReport->Params.MultiLine);
    Showing = false;
}

// The single way from a changed report to a current preview. Callers first mark what is stale with
// Invalidate or SetPrinter, and this method does as much work as the mark demands; with nothing
// stale it just refreshes buttons and note.
void TfraReport::UpdateReport() {
    if (!FReport)
        return;
    {
        // The surrounding block ends the busy state before the buttons are set and listeners hear
        // of the update.
        const TBusyAction busy(QStringLiteral("Berichtsaufbau"));
        // The paper is one for all reports and the map: pages made for another sheet are made
        // anew, so that the preview and the paper always show pages of the sheet they go on.
        if (FReport->GetChange() == chNone && FReport->SheetChanged())
            FViewer->SetPrinter();
        // The state is asked for again because SetPrinter above may have changed it. chPages
        // reuses the matrix, chMatrix builds from the data; either way the viewer must be told, or
        // it would go on showing the former pages.
        switch (FReport->GetChange()) {
        case chPages:
            FReport->BuildPages();
            FViewer->NewPages();
            break;
        case chMatrix:
            FReport->Build();
            FViewer->NewPages();
            break;
        case chNone: break;
        }
    }
    // Must follow the build, since CanPrint looks at the page count and the change state.
    UpdateButtons();
    // A paper chosen for another report or the map may leave this one without pages: the
    // preview says why instead of standing empty.
    const bool tooSmall = FReport->PaperTooSmall();
    labPaper->setText(tooSmall ? PaperTooSmallText(FCaption) : QString());
    labPaper->setHidden(!tooSmall);
    // Sent after every update of an existing report, even when nothing had to be rebuilt.
    Q_EMIT ReportUpdated();
}

bool TfraReport::CanPrint() const {
    // A paper too small for the report leaves it without pages; "Drucken..." then says why.
    return FReport && FReport->GetChange() == chNone && (FReport->PageCount() > 0 || FReport->PaperTooSmall());
}

// Printing is also offered while a change is pending, when the page count is not yet current:
// Print brings the report up to date and then decides.
void TfraReport::UpdateButtons() {
    const bool has = FReport != nullptr;
    for (QWidget* w :
         {static_cast<QWidget*>(grpAnsicht), static_cast<QWidget*>(butPageSetup), static_cast<QWidget*>(butCopy)})
        w->setEnabled(has);
    butCaptions->setEnabled(has && Captions);
    // A report without pages prints nothing: no empty job, no empty file.
    butPrint->setEnabled(CanPrint() || (FReport && FReport->GetChange() != chNone));
}

void TfraReport::ViewerEvent(TReportEventType type, const QVariant& value) {
    // Setting the controls would otherwise send the values back to the viewer. The guard clears
    // the flag on each way out, exceptions included.
    Showing = true;
    const auto done = qScopeGuard([this] { Showing = false; });
    switch (type) {
    case rePage: {
        const int count = FReport ? FReport->PageCount() : 0;
        // Without pages the range is 0 to 0; with 12 pages it is 1 to 12.
        spiPages->setRange(count > 0 ? 1 : 0, count);
        spiPages->setValue(FViewer->GetPage());
        labPages->setText(QStringLiteral("von ") + FormatFloat(QStringLiteral("#,##0"), count));
        break;
    }
    case rePercent:
        // A value being typed is not overwritten: the text is replaced unless the field has the
        // focus and was modified.
        if (!cmbPercent->lineEdit()->hasFocus() || !cmbPercent->lineEdit()->isModified())
            cmbPercent->setEditText(QStringLiteral("%1%").arg(FViewer->GetPercent()));
        break;
    case reSection: ComboSelectObject(*cmbFonts, value.toInt()); break;
    }
}

void TfraReport::TakeTypedPercent() {
    QLineEdit* edit = cmbPercent->lineEdit();
    // Only what the planner typed: leaving the box after a fit keeps the fit.
    if (!FViewer || !edit->isModified())
        return;
    // Cleared before SetPercent, so that ViewerEvent may replace the typed text with the percent
    // in effect. It also makes a second editingFinished, such as leaving the field after Enter, do
    // nothing.
    edit->setModified(false);
    int percent = 0;
    // Unreadable input changes no zoom; the event is called by hand to put the viewer's current
    // percent back into the field.
    if (TypedPercent(edit->text(), percent))
        FViewer->SetPercent(percent);
    else
        ViewerEvent(rePercent, QVariant());
}

void TfraReport::ChooseFont() {
    if (!FReport)
        return;
    // The clamp keeps the index inside the font table even when the combo box yields no usable
    // value.
    const auto section = TReportSection(std::clamp(ComboObject(*cmbFonts).toInt(), 0, ReportSectionCount - 1));
    const TRepFont& current = FReport->Params.Fonts[std::size_t(section)];
    QFont font = QtFontOf(current);
    QColor color = ColorFromRef(current.Color);
    if (!FontDialog || !FontDialog(font, color))
        return;
    // The tuple holds copies. current refers to the live entry that InitFont overwrites, so the
    // comparison below needs the former values kept apart.
    const auto kept = [](const TRepFont& f) { return std::tuple{f.Name, f.Size, f.Style, f.Color}; };
    const auto before = kept(current);
    // Qt reports -1 as point size for a font set in pixels; the present size is kept then.
    const int size = font.pointSize() > 0 ? font.pointSize() : current.Size;
    FReport->Params.InitFont(section, font.family(), size, StyleOf(font), ColorToRef(color));
    // Confirming the dialog without a change does not mark the plan as changed, although the pages
    // are still remade.
    if (kept(current) != before)
        Q_EMIT SettingsChanged();
    FReport->Invalidate(chPages);
    UpdateReport();
}

void TfraReport::EditCaptions() {
    if (!FReport || !Captions)
        return;
    // The dialog is loaded from the report each time, so entries left from a cancelled call or
    // another report do not show up.
    Captions->SetValues(FReport->Params);
    if (Captions->exec() != QDialog::Accepted)
        return;
    const TRepParam& p = FReport->Params;
    // Reads the live parameters through p and returns copies; called before and after GetValues,
    // it shows whether a kept caption really changed.
    const auto kept = [&p] {
        return std::tuple{p.Head, p.Foot, p.PageHeadLeft, p.PageHeadRight, p.TableHead, p.ShowFileName};
    };
    const auto before = kept();
    Captions->GetValues(FReport->Params);
    if (kept() != before)
        Q_EMIT SettingsChanged();
    FReport->Invalidate(chPages);
    UpdateReport();
}

void TfraReport::PageSetup() {
    if (!FReport)
        return;
    // Taken before the dialog, which edits the page in place; this is what a refused paper is
    // rolled back to.
    const TPageSetupKeep before(FReport->PhysicalPage);
    const TPhysicalPage& page = FReport->PhysicalPage;
    // A copy of the report's own page settings, whereas page refers to the live object and shows
    // the new values at the end.
    const auto kept = std::pair{page.Orientation, page.Margins};
    if (!ExecPageSetup(this, FReport->PhysicalPage))
        return;
    FViewer->SetPrinter();
    // Whether the paper is too small is known after pagination, so the new page has to be tried
    // before it can be refused.
    UpdateReport();
    if (FReport->PaperTooSmall()) {
        // Refused: the report, and the paper of all, stay as they were.
        before.Restore();
        // After the restore the pages still belong to the refused sheet, so printer and pages are
        // brought back as well.
        FViewer->SetPrinter();
        UpdateReport();
        // Raised last because it does not return: the old preview is already back, and
        // SettingsChanged is not emitted.
        RaisePaperTooSmall(FCaption, QStringLiteral(" Die Seite bleibt, wie sie war."));
    }
    // The paper is the program's; orientation and margins are the report's and kept in the plan.
    if (std::pair{page.Orientation, page.Margins} != kept)
        Q_EMIT SettingsChanged();
}

void TfraReport::Print() {
    if (!FReport)
        return;
    // The dialog below offers a page range, so the page count must be current before it opens.
    UpdateReport();
    if (!CanPrint())
        return;
    if (FReport->PaperTooSmall())
        RaisePaperTooSmall(FCaption, QString());
    const TPrintChoice choice = ChoosePrint(this, FReport->PageCount(), QStringLiteral("Bericht als PDF speichern"),
                                            FCaption + QStringLiteral(".pdf"));
    // Neither a printer nor a file name means the dialog was cancelled.
    if (!choice.Printer && choice.PdfFile.isEmpty())
        return;
    // The pages are made for the sheet they go on: another printer or paper may paginate the
    // report anew; the range chosen stays.
    FViewer->SetPrinter();
    UpdateReport();
    // Checked again, since the chosen printer may bring a smaller sheet than the one tested above.
    if (FReport->PaperTooSmall())
        RaisePaperTooSmall(FCaption, QString());
    if (QPrinter* printer = choice.Printer) {
        printer->setDocName(FViewer->Title());
        // From is 0 when no range was chosen. PageCount is read after the new pagination: 4 pages
        // that became 5 on another paper print as 1 to 5.
        FViewer->Print(choice.From > 0 ? choice.From : 1, choice.From > 0 ? choice.To : FReport->PageCount(),
                       PrinterTarget(*printer, FReport->PhysicalPage));
    } else {
        // No page range is passed for a PDF.
        WritePdf(*FViewer, choice.PdfFile);
    }
}

void TfraReport::Copy() {
    if (!FReport)
        return;
    // The copy and the preview show the same report.
    UpdateReport();
    // Started after UpdateReport, which shows a busy state of its own while building.
    const TBusyAction busy(QStringLiteral("Bericht kopieren"));
    FReport->ToClipboard();
}
