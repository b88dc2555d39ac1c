// The variable windows over the list kit's control.
#include "debugger/kvdbg/app/VariableWindows.h"
#include "debugger/kvdbg/ui/DebugSession.h"

#include <QVBoxLayout>

// Shows a tree of names and values that the list control pulls cell by cell. The document owns the
// rows, and their changed callback goes through UpdateAllViews to the view's OnUpdate, which tells
// the list that its rows changed. The list then asks the view, its source, for texts and images.
// These are read from the rows and remembered while the session is idle, and come from that memory
// while it isn't.
CNameValueDoc::CNameValueDoc(kvdbg::DebugSession &session, bool globals) : rows(session, globals) {
    rows.changed = [this](int hint) { UpdateAllViews(hint); };
}

CNameValueView::CNameValueView(CNameValueDoc *document)
    : ui::View(document), list_(new ui::ListView(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // Values in a fixed-pitch face, the header in a proportional one.
    QFont values("Courier New Cyr");
    values.setStyleHint(QFont::TypeWriter);
    values.setFixedPitch(true);
    values.setPixelSize(14);
    list_->setFont(values);
    QFont names("Arial Cyr");
    names.setStyleHint(QFont::SansSerif);
    names.setPixelSize(12);
    list_->setHeaderFont(names);
    list_->insertColumn("Entity", false, 180);
    list_->insertColumn("Value", true, -1);
    list_->highlightMode = 2;
    list_->setStretch(true);
    rows().list.indentStep = list_->indentStep();
    list_->setSource(this);
    rows().update(kvdbg::kHintAll);
}

kvdbg::NameValueList &CNameValueView::rows() {
    return static_cast<CNameValueDoc *>(document())->rows;
}

void CNameValueView::OnUpdate(int) { list_->rowsChanged(); }

// The names take a third of the first width the window gets, the values the rest.
void CNameValueView::resizeEvent(QResizeEvent *event) {
    ui::View::resizeEvent(event);
    // Done once, at the first non-zero width: 900 pixels give the names 300, and later resizes
    // don't set this column again.
    if (!sized_ && width() > 0) {
        sized_ = true;
        list_->setColumnWidth(0, width() / 3);
    }
}

std::string CNameValueView::text(int index, int column) {
    const auto key = std::make_pair(index, column);
    if (!rows().session.state.idle) {
        auto shown = shownTexts_.find(key);
        // A cell that wasn't asked for while the session was idle has no remembered text and shows
        // empty.
        return shown != shownTexts_.end() ? shown->second : std::string();
    }
    return shownTexts_[key] = rows().text(index, column);
}

int CNameValueView::image(int index) {
    if (!rows().session.state.idle) {
        auto shown = shownImages_.find(index);
        return shown != shownImages_.end() ? shown->second : -1;
    }
    return shownImages_[index] = rowImage(index);
}

int CNameValueView::rowImage(int index) {
    if (!rows().globals)
        return -1;
    const auto *object = static_cast<kvdbg::OBJINFO *>(row(index).object);
    // The null test must come before kind is read. Kind 0 gives image 3, kind 1 gives 4 and other
    // kinds give 5; -1 stands for no image, as in the locals window.
    return !object ? -1 : object->kind == 0 ? 3 : object->kind == 1 ? 4 : 5;
}

bool CNameValueView::beginEdit(int index, int column) {
    return column == 1 && rows().canEdit(index);
}

void CNameValueView::setText(int index, int column, const std::string &text) {
    if (column == 1)
        rows().setValue(index, text);
    // Runs whether or not a value was set, so that the list goes back to the rows for what it
    // shows instead of relying on the typed text.
    list_->rowsChanged();
}
