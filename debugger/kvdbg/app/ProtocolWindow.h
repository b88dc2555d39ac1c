// The protocol window (window kind 8): a document over the protocol line store and a view that
// shows its lines and follows the newest one.
#pragma once

#include "outside/ui/Document.h"

class QPlainTextEdit;
class QTimer;

namespace kvdbg {
class CLineArray;
}

class CProtocolDoc : public ui::Document {
public:
    explicit CProtocolDoc(kvdbg::CLineArray &store);
    // The store's newest state goes to the views.
    void Refresh();
    kvdbg::CLineArray &store() { return store_; }

private:
    kvdbg::CLineArray &store_;
};

class CProtocolView : public ui::View {
public:
    explicit CProtocolView(CProtocolDoc *document);
    void OnUpdate(int hint) override;
    // Closes the window after `milliseconds`, unless that timer runs already.
    void autoHide(int milliseconds);
    QPlainTextEdit *text() { return text_; }

private:
    QPlainTextEdit *text_;
    QTimer *hide_ = nullptr;
    size_t shownLines_ = 0;
    uint32_t shownDropped_ = 0;
};
