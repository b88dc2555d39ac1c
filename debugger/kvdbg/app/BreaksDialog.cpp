// The breakpoints dialog's window.
#include "debugger/kvdbg/app/BreaksDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CBreaksDialog::CBreaksDialog(QWidget *parent, kvdbg::DebugSession &session)
    : QDialog(parent), model_(session), list_(new QListWidget(this)), address_(new QLineEdit(this)),
      location_(new QLineEdit(this)), skip_(new QLineEdit(this)), condition_(new QLineEdit(this)) {
    setWindowTitle("Точки останова");
    address_->setMaxLength(8);
    address_->setInputMask("");
    skip_->setValidator(nullptr);
    auto *form = new QFormLayout;
    form->addRow("&адресу:", address_);
    form->addRow("или &строке:", location_);
    form->addRow("Прежде чем остановиться &пропустить (раз):", skip_);
    form->addRow("Остановиться, если истинно &выражение:", condition_);
    auto *change = new QPushButton("&Изменить", this);
    auto *remove = new QPushButton("&Удалить", this);
    auto *close = new QPushButton("&Закрыть", this);
    change->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (model_.readOnly) {
        for (QLineEdit *edit : {address_, location_, skip_, condition_})
            edit->setReadOnly(true);
        change->setEnabled(false);
        remove->setEnabled(false);
    }
    connect(address_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.address = text.toStdString();
        model_.addressModified = true;
    });
    connect(location_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.location = text.toStdString();
        model_.locationModified = true;
    });
    connect(skip_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.setSkipCount(text.toStdString());
        fillList();
    });
    connect(condition_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.setCondition(text.toStdString());
        fillList();
    });
    connect(change, &QPushButton::clicked, this, [this] {
        model_.change();
        fillList();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        std::vector<int> rows;
        for (QListWidgetItem *item : list_->selectedItems())
            rows.push_back(list_->row(item));
        model_.deleteRows(rows);
        fillList();
        showFields();
    });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0)
            return;
        model_.select(row);
        fillList();
        showFields();
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (filling_)
            return;
        model_.toggleEnabled(list_->row(item));
        fillList();
    });
    fillList();
    showFields();
    resize(520, 420);
}

void CBreaksDialog::fillList() {
    filling_ = true;
    list_->clear();
    for (kvdbg::DBG_GD_BREAKPOINT *b : model_.rows) {
        auto *item = new QListWidgetItem(
            QString::fromStdString(b ? kvdbg::BreakpointsDialog::textOf(*b) : std::string()),
            list_);
        if (b) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(b->enabled ? Qt::Checked : Qt::Unchecked);
        }
    }
    list_->setCurrentRow(model_.selected);
    filling_ = false;
}

void CBreaksDialog::showFields() {
    address_->setText(QString::fromStdString(model_.address));
    location_->setText(QString::fromStdString(model_.location));
    skip_->setText(QString::fromStdString(model_.skipCount));
    condition_->setText(QString::fromStdString(model_.condition));
}

void CBreaksDialog::reject() {
    if (model_.close())
        QDialog::reject();
}
