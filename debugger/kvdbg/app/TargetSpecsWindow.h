// The target-specifics window: the pages the connected target supplies, as tabs inside a child
// window. Its document is a debug document, so every stop refreshes the active page; the view
// owns the pages and deletes them (through their virtual destructors) when it closes, which the
// application makes happen before the target's connection goes.
#pragma once

#include "debugger/kvdbg/ui/DebugDocs.h"
#include "outside/ui/Document.h"

#include <vector>

class CTargetSpecPage;
class DBG_UI_TARGET;
class QTabWidget;

class CTargetSpecsDoc : public kvdbg::DBGDOC, public ui::Document {
public:
    void update(int hint) override { UpdateAllViews(hint); }
};

class CTargetSpecsView : public ui::View {
public:
    // Asks the target for new pages and adds each one's window as a tab, in order.
    CTargetSpecsView(CTargetSpecsDoc *document, DBG_UI_TARGET &target);
    ~CTargetSpecsView() override;
    // The active page only.
    void OnUpdate(int hint) override;
    size_t pageCount() const { return pages_.size(); }
    CTargetSpecPage *page(size_t i) const { return pages_[i]; }
    QTabWidget *sheet() const { return sheet_; }

private:
    QTabWidget *sheet_;
    std::vector<CTargetSpecPage *> pages_;
};
