// The register form over line edits in a grid, two registers to a row.
#include "debugger/kvdbg/app/RegisterWindows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Shows the form's registers as hexadecimal edit fields and keeps the two in step both ways. The
// constructor adds one edit per form field in the same order, so an index names the same register
// in edits_ and form_.fields. Typing goes through form_.accepts and form_.store, and a refusal
// puts the form's own text back. OnUpdate goes the other way: it loads the form, then rewrites the
// edits and the flags.
CRegistersView::CRegistersView(CRegistersDoc *document, kvdbg::DebugSession &session)
    : ui::View(document), form_(session), flags_(new QLabel(this)) {
    auto *grid = new QGridLayout(this);
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(14);
    for (size_t i = 0; i < form_.fields.size(); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setMaxLength(8);
        edit->setFont(font);
        // Grid row 1 is left free for the flags label, so fields from the third on move down one
        // row: i = 3 gives row 1 + 1 = 2, with its label in column 2 and its edit in column 3.
        const int row = int(i / 2) + (i >= 2 ? 1 : 0), column = int(i % 2) * 2;
        grid->addWidget(new QLabel(form_.fields[i].name, this), row, column);
        grid->addWidget(edit, row, column + 1);
        connect(edit, &QLineEdit::textEdited, this, [this, i, edit](const QString &text) {
            if (loading_)
                return;
            const std::string typed = text.toStdString();
            // A refused character leaves the field as the register is.
            if (!form_.accepts(i, typed) || (!typed.empty() && !form_.store(i, typed)))
                edit->setText(QString::fromStdString(form_.fields[i].text));
            flags_->setText(QString::fromStdString(form_.flags));
        });
        edits_.push_back(edit);
    }
    grid->addWidget(flags_, 1, 0, 1, 4);
    OnUpdate(0);
}

void CRegistersView::OnUpdate(int) {
    loading_ = true;
    form_.load();
    for (size_t i = 0; i < edits_.size(); ++i)
        edits_[i]->setText(QString::fromStdString(form_.fields[i].text));
    flags_->setText(QString::fromStdString(form_.flags));
    loading_ = false;
}
