// The memory block dialog's window.
#include "debugger/kvdbg/app/MemblockDialog.h"

#include "debugger/kvdbg/app/KvDbgApp.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "outside/dbguikit/DbgUiKit.h"
#include "outside/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kStatusMilliseconds = 4000;
QString qs(const std::string &s) { return QString::fromStdString(s); }
} // namespace

CLoadStoreMemblockDialog::CLoadStoreMemblockDialog(bool load, CKvDbgApp &app, QWidget *parent)
    : QDialog(parent), app_(app), model_(load), file_(new QLineEdit(this)),
      pattern_(new QComboBox(this)), auto_(new QCheckBox("делать это автоматически", this)),
      status_(new QLabel(this)), progress_(new QProgressBar(this)),
      ok_(new QPushButton(load ? "Загрузить" : "Сохранить", this)), statusTimer_(new QTimer(this)) {
    setWindowTitle(load ? "Загрузить блок памяти" : "Сохранить блок памяти");
    DBG_UI_TARGET *target = app.session.state.currentTarget;
    const char *program = app.session.targetExecutableName();
    if (program)
        model_.fileName = program;
    file_->setText(qs(model_.fileName));
    auto *browse = new QPushButton("...", this);
    auto *form = new QFormLayout;
    form->addRow("Цель:", new QLabel(qs(target ? target->name : std::string()), this));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse);
    form->addRow("Файл:", fileRow);
    const char *labels[3] = {"Начальный адрес (%a):", "Конечный адрес (%e):", "Размер (%n):"};
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    for (int i = 0; i < 3; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setMaxLength(CParseEdit(8).maximumLength());
        fields_[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression("[0-9a-fA-F]{0,8}"), fields_[i]));
        fields_[i]->setFont(fixed);
        form->addRow(labels[i], fields_[i]);
        connect(fields_[i], &QLineEdit::textEdited, this,
                [this, i](const QString &text) { fieldEdited(i, text); });
    }
    auto *format = new QComboBox(this);
    format->addItem("raw binary");
    format->setEnabled(false);
    form->addRow("Формат:", format);
    pattern_->setEditable(true);
    for (const std::string &p : model_.history.patterns)
        pattern_->addItem(qs(p));
    form->addRow("Шаблон кодирования блока в имени файла:", pattern_);
    auto *apply = new QPushButton(load ? kvdbg::LoadString(61315) : "Вставить", this);
    auto *applyRow = new QHBoxLayout;
    applyRow->addWidget(apply);
    applyRow->addWidget(auto_);
    applyRow->addWidget(status_, 1);
    auto_->setChecked(model_.autoApply);
    auto *cancel = new QPushButton("Отмена", this);
    ok_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(applyRow);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    progress_->setValue(0);
    statusTimer_->setSingleShot(true);
    connect(statusTimer_, &QTimer::timeout, status_, &QLabel::clear);
    connect(apply, &QPushButton::clicked, this, [this] { applyPattern(); });
    connect(auto_, &QCheckBox::toggled, this, [this](bool on) { model_.autoApply = on; });
    connect(file_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.fileName = text.toStdString();
        if (model_.autoApply && model_.load)
            applyPattern();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = model_.load
                                 ? QFileDialog::getOpenFileName(this, windowTitle(), file_->text())
                                 : QFileDialog::getSaveFileName(this, windowTitle(), file_->text());
        if (path.isEmpty())
            return;
        file_->setText(path);
        model_.fileName = path.toStdString();
        if (model_.autoApply)
            applyPattern();
    });
    connect(ok_, &QPushButton::clicked, this, [this] { startTransfer(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showBlock();
}

// A transfer still running is cancelled by the model's destructor.
CLoadStoreMemblockDialog::~CLoadStoreMemblockDialog() = default;

void CLoadStoreMemblockDialog::showBlock() {
    const uint32_t values[3] = {model_.block.start, model_.block.end, model_.block.size};
    for (int i = 0; i < 3; ++i)
        fields_[i]->setText(qs(FormatHex(values[i])));
}

void CLoadStoreMemblockDialog::fieldEdited(int i, const QString &text) {
    if (guard_)
        return;
    guard_ = true;
    uint64_t value = 0;
    if (ParseHex(text.toStdString(), value)) {
        takePattern();
        model_.fileName = file_->text().toStdString();
        if (i == 0)
            model_.setStart(uint32_t(value));
        else if (i == 1)
            model_.setEnd(uint32_t(value));
        else
            model_.setSize(uint32_t(value));
        const uint32_t values[3] = {model_.block.start, model_.block.end, model_.block.size};
        for (int j = 0; j < 3; ++j)
            if (j != i)
                fields_[j]->setText(qs(FormatHex(values[j])));
        file_->setText(qs(model_.fileName));
    }
    guard_ = false;
}

void CLoadStoreMemblockDialog::takePattern() {
    model_.pattern = pattern_->currentText().toStdString();
}

// The decode takes the name's numbers into the fields; the encode writes the name.
void CLoadStoreMemblockDialog::applyPattern() {
    takePattern();
    const QFileInfo info(file_->text());
    const std::string directory =
        file_->text().contains('/') ? info.path().toStdString() + "/" : std::string();
    model_.fileName = info.fileName().toStdString();
    const int status = model_.apply();
    model_.fileName = directory + model_.fileName;
    if (!status)
        return;
    file_->setText(qs(model_.fileName));
    showBlock();
    if (model_.load && status == 61316) {
        const QSignalBlocker quiet(pattern_);
        pattern_->clear();
        for (const std::string &p : model_.history.patterns)
            pattern_->addItem(qs(p));
    }
    status_->setText(QString::fromUtf8(kvdbg::LoadString(status)));
    statusTimer_->start(kStatusMilliseconds);
}

void CLoadStoreMemblockDialog::startTransfer() {
    ui::WaitCursor wait;
    ok_->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        uint64_t value = 0;
        if (!ParseHex(fields_[i]->text().toStdString(), value)) {
            ok_->setEnabled(true);
            return;
        }
    }
    takePattern();
    model_.history.use(model_.pattern);
    const std::string path = file_->text().toStdString();
    if (const int question = model_.replaceQuestion(path, app_.session.targetExecutableName());
        question &&
        ui::MessageBox(this, windowTitle().toStdString(),
                       kvdbg::FormatString(question, path.c_str()), ui::kYesNo) != ui::kYes) {
        ok_->setEnabled(true);
        return;
    }
    DBG_UI_TARGET *target = app_.session.state.currentTarget;
    DBG_UNICHIP *chip = target ? target->chip : nullptr;
    const bool idle = app_.session.state.idle && !app_.session.state.animating;
    const uint32_t w = target && target->machineSpecifics && target->machineSpecifics->unitCount
                           ? target->machineSpecifics->units[0].size
                           : 4;
    const uint32_t chunk = kvdbg::MemblockTransfer::chunkWords(w);
    const uint32_t size = model_.block.size;
    progress_->setRange(0, int(size / chunk + (size % chunk ? 1 : 0)));
    progress_->setValue(0);
    QPointer<CLoadStoreMemblockDialog> self(this);
    std::string error;
    const bool started = model_.startTransfer(
        chip, idle, path, w,
        [self](uint32_t soFar) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, soFar] {
                    if (self)
                        self->onProgress(soFar);
                },
                Qt::QueuedConnection);
        },
        [self](uint32_t copied, std::unique_ptr<char[]> text) {
            const std::string shown = text ? text.get() : "";
            QMetaObject::invokeMethod(
                self.data(),
                [self, copied, shown] {
                    if (self)
                        self->onFinished(copied, shown);
                },
                Qt::QueuedConnection);
        },
        error);
    if (!started) {
        if (!error.empty())
            ui::MessageBox(this, windowTitle().toStdString(), error, ui::kOk);
        ok_->setEnabled(true);
    }
}

void CLoadStoreMemblockDialog::onProgress(uint32_t soFar) {
    const uint32_t top = uint32_t(std::max(1, progress_->maximum()));
    const uint32_t perStep = std::max<uint32_t>(1, model_.moving.size / top);
    progress_->setValue(int(soFar / perStep));
}

void CLoadStoreMemblockDialog::onFinished(uint32_t copied, const std::string &text) {
    std::string error;
    const bool whole = model_.transferFinished(copied, text.c_str(), error);
    ok_->setEnabled(true);
    if (whole) {
        progress_->setValue(progress_->maximum());
        accept();
        return;
    }
    ui::MessageBox(this, windowTitle().toStdString(), error, ui::kOk);
}
