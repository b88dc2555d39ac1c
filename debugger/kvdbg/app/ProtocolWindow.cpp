// The protocol window over a read-only text widget. The view appends the lines that arrived
// since it last looked, or reloads everything when the ring dropped lines meanwhile.
#include "debugger/kvdbg/app/ProtocolWindow.h"

#include "debugger/kvdbg/ui/Protocol.h"

#include <QFont>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

CProtocolDoc::CProtocolDoc(kvdbg::CLineArray &store) : store_(store) {}

void CProtocolDoc::Refresh() { UpdateAllViews(0); }

CProtocolView::CProtocolView(CProtocolDoc *document)
    : ui::View(document), text_(new QPlainTextEdit(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    text_->setFont(font);
    OnUpdate(0);
}

void CProtocolView::OnUpdate(int hint) {
    kvdbg::CLineArray &store = static_cast<CProtocolDoc *>(document())->store();
    const size_t size = store.size();
    // The last line is open; it is shown once it is closed.
    const size_t closed = size - 1;
    if (store.dropped() != shownDropped_ || closed < shownLines_) {
        text_->clear();
        shownLines_ = 0;
        shownDropped_ = store.dropped();
    }
    for (; shownLines_ < closed; ++shownLines_)
        text_->appendPlainText(QString::fromStdString(store.line(shownLines_)));
    if (!(hint & 2))
        text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void CProtocolView::autoHide(int milliseconds) {
    if (hide_)
        return;
    hide_ = new QTimer(this);
    hide_->setSingleShot(true);
    connect(hide_, &QTimer::timeout, this, [this] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
    });
    hide_->start(milliseconds);
}
