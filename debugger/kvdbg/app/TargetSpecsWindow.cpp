// The target-specifics window's pages and refresh.
#include "debugger/kvdbg/app/TargetSpecsWindow.h"

#include "debugger/kvdbg/app/KvDbgApp.h"
#include "debugger/kvdbg/app/MainFrame.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/targets/TargetInterface.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>

CTargetSpecsView::CTargetSpecsView(CTargetSpecsDoc *document, DBG_UI_TARGET &target)
    : ui::View(document), sheet_(new QTabWidget(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet_);
    CTargetSpecPage **array = nullptr;
    unsigned count = 0;
    target.createSpecPages(array, count);
    for (unsigned i = 0; i < count; ++i)
        if (array[i])
            pages_.push_back(array[i]);
    delete[] array;
    for (CTargetSpecPage *page : pages_) {
        QWidget *window = page->createWindow(sheet_);
        sheet_->addTab(window ? window : new QLabel(sheet_), QString::fromUtf8(page->caption()));
    }
    connect(sheet_, &QTabWidget::currentChanged, this, [this] { OnUpdate(kvdbg::kHintAll); });
}

// The tabs (and the pages' windows in them) go first, then the pages.
CTargetSpecsView::~CTargetSpecsView() {
    delete sheet_;
    for (CTargetSpecPage *page : pages_)
        delete page;
}

void CTargetSpecsView::OnUpdate(int hint) {
    const int active = sheet_->currentIndex();
    if (active >= 0 && size_t(active) < pages_.size())
        pages_[size_t(active)]->refresh(hint);
}

void CKvDbgApp::openTargetSpecs() {
    DBG_UI_TARGET *target = session.state.currentTarget;
    if (!target)
        return;
    auto *doc = new CTargetSpecsDoc;
    auto *view = new CTargetSpecsView(doc, *target);
    ui::ChildFrame *child = showChild(view, kvdbg::kKindTargetSpecs, kvdbg::LoadString(61251));
    if (!layout->entry(kvdbg::kKindTargetSpecs).valid)
        child->resize(view->sheet()->sizeHint() + QSize(16, 40));
    view->OnUpdate(kvdbg::kHintAll);
}

// Closed and deleted at once, not at the next turn of the event loop: the pages may read the
// connection, and their code lies in the target's library. A window closed before waits for its
// deletion as a child of the frame's area, so the children are searched, not the window list.
void CKvDbgApp::closeTargetPages() {
    if (!frame_)
        return;
    for (ui::ChildFrame *child : frame_->mdiArea()->findChildren<ui::ChildFrame *>())
        if (child->kind() == kvdbg::kKindTargetSpecs) {
            if (child->isVisible())
                child->close();
            delete child;
        }
}
