// The variable windows over a table widget.
#include "debugger/kvdbg/app/VariableWindows.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

CNameValueDoc::CNameValueDoc(kvdbg::DebugSession &session, bool globals) : rows(session, globals) {
    rows.changed = [this](int hint) { UpdateAllViews(hint); };
}

CNameValueView::CNameValueView(CNameValueDoc *document)
    : ui::View(document), table_(new QTableWidget(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->setColumnCount(2);
    table_->setHorizontalHeaderLabels({"Entity", "Value"});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    table_->setFont(font);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0 || row >= rows().list.count() || rows().list.row(row).children < 0)
            return;
        rows().list.ToggleExpand(row);
        fill();
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_ || item->column() != 1)
            return;
        rows().setValue(item->row(), item->text().toStdString());
        fill();
    });
    fill();
}

kvdbg::NameValueList &CNameValueView::rows() {
    return static_cast<CNameValueDoc *>(document())->rows;
}

void CNameValueView::OnUpdate(int) { fill(); }

void CNameValueView::fill() {
    filling_ = true;
    kvdbg::NameValueList &list = rows();
    const int count = list.list.count();
    table_->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const kvdbg::ListRow &row = list.list.row(i);
        const char *button = row.children < 0 ? "  " : row.expanded ? "- " : "+ ";
        auto *name = new QTableWidgetItem(QString(row.indent / list.list.indentStep * 2, ' ') +
                                          button + QString::fromStdString(list.text(i, 0)));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *value = new QTableWidgetItem(QString::fromStdString(list.text(i, 1)));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (list.canEdit(i))
            flags |= Qt::ItemIsEditable;
        value->setFlags(flags);
        table_->setItem(i, 0, name);
        table_->setItem(i, 1, value);
    }
    table_->resizeColumnToContents(0);
    filling_ = false;
}
