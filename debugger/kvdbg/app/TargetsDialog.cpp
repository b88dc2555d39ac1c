// The target selection dialog's window.
#include "debugger/kvdbg/app/TargetsDialog.h"

#include "debugger/kvdbg/ui/Strings.h"
#include "outside/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick a debug target, with the widgets only mirroring the state that model_ keeps.
// A row change goes to model_.select and then showButtons, which copies the model's enabled flags;
// toggling the default rebuilds the whole list, since the bold row moves. choose runs the dialog
// and passes the outcome to model_.close, on a cancel as well, and that call supplies the result.
CTargetsDialog::CTargetsDialog(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *current, QWidget *parent)
    : QDialog(parent), model_(manager, current), list_(new QListWidget(this)),
      connect_(new QPushButton("&Подключиться", this)), cancel_(new QPushButton("&Отмена", this)),
      default_(new QPushButton("По-&умолчанию", this)),
      parameters_(new QPushButton("П&араметры...", this)) {
    setWindowTitle("Выбор отладочной цели");
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {connect_, cancel_, parameters_, default_}) {
        // Push buttons in a dialog are auto-default, so Enter would press whichever one has the
        // focus; with this off, connect_ stays the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect_->setDefault(true);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    model_.fill();
    showItems();
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.select(row);
        showButtons();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (model_.parametersEnabled)
            parameters();
    });
    connect(connect_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(parameters_, &QPushButton::clicked, this, [this] { parameters(); });
    connect(default_, &QPushButton::clicked, this, [this] {
        model_.toggleDefault();
        showItems();
    });
}

QPushButton *CTargetsDialog::button(int id) const {
    switch (id) {
    case 1:
        return connect_;
    case 2:
        return cancel_;
    case 3:
        return default_;
    default:
        return parameters_;
    }
}

void CTargetsDialog::showItems() {
    // Clearing the list changes the current row, and currentRowChanged would pass that to
    // model_.select and overwrite the selection restored below. With the signals blocked, the
    // buttons have to be refreshed by hand at the end.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (size_t i = 0; i < model_.items.size(); ++i) {
        TARGET_INFO *record = model_.items[i];
        auto *item = new QListWidgetItem(
            QString::fromStdString(record ? record->name : kvdbg::LoadString(61296)), list_);
        // A null record is a placeholder row: it shows a fixed text and has no item flags, so the
        // user can't select it.
        if (!record) {
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::NoItemFlags);
        }
        QFont font = list_->font();
        font.setWeight(model_.isDefault(int(i)) ? QFont::ExtraBold : QFont::Normal);
        item->setFont(font);
    }
    // The selection may be negative, for none, so it is tested before it is used as an index; a
    // placeholder row isn't made current either.
    if (model_.selection >= 0 && model_.items[size_t(model_.selection)])
        list_->setCurrentRow(model_.selection);
    showButtons();
}

void CTargetsDialog::showButtons() {
    connect_->setEnabled(model_.connectEnabled);
    parameters_->setEnabled(model_.parametersEnabled);
    default_->setEnabled(model_.defaultEnabled);
    default_->setText(QString::fromUtf8(kvdbg::LoadString(model_.defaultText)));
}

void CTargetsDialog::parameters() {
    std::string error;
    // A failure that leaves the error text empty is passed over without a box.
    if (!model_.parameters(error) && !error.empty())
        ui::MessageBox(this, windowTitle().toStdString(), error, ui::kOk);
}

TARGET_INFO *CTargetsDialog::choose() {
    const bool ok = ui::RunModal(*this) == QDialog::Accepted;
    return model_.close(ok);
}
