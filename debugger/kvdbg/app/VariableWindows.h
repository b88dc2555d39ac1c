// The locals and globals windows: the rows of the window logic in the list kit's owner-drawn
// tree list, whose first column shows the tree (a click on a row's button expands or collapses
// it) and whose value cells of scalars are edited in place while the program is stopped.
#pragma once

#include "debugger/kvdbg/ui/NameValues.h"
#include "outside/ui/Document.h"
#include "outside/ui/ListView.h"

#include <map>
#include <string>
#include <utility>

class CNameValueDoc : public ui::Document {
public:
    CNameValueDoc(kvdbg::DebugSession &session, bool globals);
    kvdbg::NameValueList rows;
};

class CNameValueView : public ui::View, private ui::TreeSource {
public:
    explicit CNameValueView(CNameValueDoc *document);
    void OnUpdate(int hint) override;
    ui::ListView *list() { return list_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    kvdbg::NameValueList &rows();
    kvdbg::ListRow &row(int index) { return rows().list.row(index); }

    int rowCount() override { return rows().list.count(); }
    int indent(int index) override { return row(index).indent; }
    int children(int index) override { return row(index).children; }
    bool expanded(int index) override { return row(index).expanded; }
    std::string text(int index, int column) override;
    int image(int index) override;
    int rowImage(int index);
    void toggleExpand(int index) override { rows().list.ToggleExpand(index); }
    bool beginEdit(int index, int column) override;
    void setText(int index, int column, const std::string &text) override;

    ui::ListView *list_;
    bool sized_ = false;
    // What the rows showed when the program last stopped. While the worker runs it rebuilds the
    // scopes the rows' objects live in, so a repaint then shows these instead of reading them.
    std::map<std::pair<int, int>, std::string> shownTexts_;
    std::map<int, int> shownImages_;
};
