// app/main/frPlaceholder.h
#pragma once
#include "files/unKeptSection.h"
#include "main/frTab.h"

// A tab whose own frame is not built yet: it names the tab in one line, offers its menu items
// disabled, and keeps its section of a plan file as read, so that saving writes it back
// unchanged and no plan loses what the tab stored.
class TfraPlaceholder : public TTabFrame {
    Q_OBJECT
public:
    explicit TfraPlaceholder(const TTabInfo& tab, QWidget* parent = nullptr);

    void Init(TPlan& plan, TTabShell& shell) override;
    void Done() override {}
    void SetNew() override;
    void NewPlan() override {}
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) override;
    void UpdateData() override {}

    const TKeptSection& Kept() const { return Section; }

private:
    TKeptSection Section;
};
