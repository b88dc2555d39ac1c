// The register windows: a form of the chip's registers, one hexadecimal field each, and the
// status word's condition flags. Both register window kinds use it.
#pragma once

#include "debugger/kvdbg/ui/DebugDocs.h"
#include "debugger/kvdbg/ui/RegisterForm.h"
#include "outside/ui/Document.h"

#include <vector>

class QLabel;
class QLineEdit;

class CRegistersDoc : public ui::Document, public kvdbg::DBGDOC {
public:
    void update(int hint) override { UpdateAllViews(hint); }
};

class CRegistersView : public ui::View {
public:
    CRegistersView(CRegistersDoc *document, kvdbg::DebugSession &session);
    void OnUpdate(int hint) override;
    kvdbg::RegisterForm &form() { return form_; }
    QLineEdit *field(size_t index) { return edits_[index]; }
    QLabel *flags() { return flags_; }

private:
    kvdbg::RegisterForm form_;
    std::vector<QLineEdit *> edits_;
    QLabel *flags_;
    bool loading_ = false;
};
