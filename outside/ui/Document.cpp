// Documents, views and child frames over QMdiSubWindow.
#include "outside/ui/Document.h"

#include <QCloseEvent>
#include <QMdiArea>

#include <algorithm>

namespace ui {

Document::~Document() = default;

void Document::UpdateAllViews(int hint) {
    const std::vector<View *> views = views_;
    for (View *view : views)
        view->OnUpdate(hint);
}

void Document::closeViews() {
    const std::vector<View *> views = views_;
    for (View *view : views)
        if (auto *frame = qobject_cast<QMdiSubWindow *>(view->parentWidget()))
            frame->close();
}

View::View(Document *document) : document_(document) { document->views_.push_back(this); }

View::~View() {
    auto &views = document_->views_;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (views.empty())
        delete document_;
}

ChildFrame::ChildFrame(QMdiArea *area, View *view, int kind, const std::string &title,
                       std::function<void(const Placement &, int kind)> closed)
    : kind_(kind), closed_(std::move(closed)) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(title));
    area->addSubWindow(this);
}

void ChildFrame::place(const Placement &p) {
    setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
    if (p.showCommand == 2)
        setWindowState(Qt::WindowMinimized);
    else if (p.showCommand == 3)
        setWindowState(Qt::WindowMaximized);
}

void ChildFrame::showInside() {
    show();
    if (isMinimized() || isMaximized() || !mdiArea())
        return;
    const QSize area = mdiArea()->viewport()->size();
    QRect r = geometry();
    r.setSize(r.size().boundedTo(area));
    r.moveLeft(std::max(0, std::min(r.left(), area.width() - r.width())));
    r.moveTop(std::max(0, std::min(r.top(), area.height() - r.height())));
    setGeometry(r);
}

Placement ChildFrame::placement() const {
    const QRect r = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    return Placement{r.left(), r.top(), r.left() + r.width(), r.top() + r.height(),
                     isMinimized()   ? 2
                     : isMaximized() ? 3
                                     : 1};
}

void ChildFrame::closeEvent(QCloseEvent *event) {
    if (closed_)
        closed_(placement(), kind_);
    QMdiSubWindow::closeEvent(event);
}

} // namespace ui
