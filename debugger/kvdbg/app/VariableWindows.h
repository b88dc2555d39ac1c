// The locals and globals windows: the rows of the window logic in a two-column table whose
// first column shows the tree (a click on a row's button expands or collapses it) and whose
// value cells of scalars are edited in place.
#pragma once

#include "debugger/kvdbg/ui/NameValues.h"
#include "outside/ui/Document.h"

class QTableWidget;

class CNameValueDoc : public ui::Document {
public:
    CNameValueDoc(kvdbg::DebugSession &session, bool globals);
    kvdbg::NameValueList rows;
};

class CNameValueView : public ui::View {
public:
    explicit CNameValueView(CNameValueDoc *document);
    void OnUpdate(int hint) override;
    QTableWidget *table() { return table_; }
    // Shows the rows again.
    void fill();

private:
    kvdbg::NameValueList &rows();
    QTableWidget *table_;
    bool filling_ = false;
};
