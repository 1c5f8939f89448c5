// app/main/frPlaceholder.cpp
#include "main/frPlaceholder.h"

#include "main/unMenus.h"

#include <QLabel>
#include <QVBoxLayout>

// Fills a tab with one centred line of text and the tab's menu actions, which stay disabled
// because no command is ever connected to them here.
TfraPlaceholder::TfraPlaceholder(const TTabInfo& tab, QWidget* parent) : TTabFrame(tab, parent), Section(tab.Block) {
    auto* layout = new QVBoxLayout(this);
    auto* line = new QLabel(QStringLiteral("„%1“ folgt in einer späteren Ausgabe von Orv.").arg(tab.Caption), this);
    line->setObjectName(QStringLiteral("labPlaceholder"));
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(line);
    for (const TMenuItem* a : TabActions(tab.Index))
        Actions().Add(a->Action, a->Caption, a->Shortcut);
}

void TfraPlaceholder::Init(TPlan& /*plan*/, TTabShell& /*shell*/) {}

void TfraPlaceholder::SetNew() { Section.Clear(); }

void TfraPlaceholder::BlockLoad(TBlockStream& s, bool insert) {
    // An inserted plan's section is left out: a tab keeps its own state on insert.
    if (insert) {
        // Moves past the section in the stream and leaves the kept one alone, so BlockStore still
        // writes the latter.
        TKeptSection::Skip(s, Section.Section());
        return;
    }
    // What an earlier plan left is cleared before the new section is read.
    SetNew();
    Section.Load(s);
}

void TfraPlaceholder::BlockStore(TBlockStream& s) { Section.Store(s); }
