// The preferences sheet's window.
#include "debugger/kvdbg/app/PrefsSheet.h"

#include "debugger/kvdbg/ui/Strings.h"
#include "outside/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString text(int id) { return QString::fromUtf8(kvdbg::LoadString(id)); }

// A list that reports losing the focus.
class FocusList : public QListWidget {
public:
    FocusList(QWidget *parent, std::function<void()> lost)
        : QListWidget(parent), lost_(std::move(lost)) {}

protected:
    void focusOutEvent(QFocusEvent *event) override {
        QListWidget::focusOutEvent(event);
        lost_();
    }

private:
    std::function<void()> lost_;
};
} // namespace

CPrefsSheet::CPrefsSheet(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *connected,
                         kvdbg::WorkspaceLayout *layout, int page, QWidget *parent)
    : QDialog(parent), libraries_(manager, connected), general_(layout), layout_(layout),
      tabs_(new QTabWidget(this)) {
    setWindowTitle(text(61265));
    tabs_->addTab(librariesPage(), "Библиотеки отладочных целей");
    tabs_->addTab(generalPage(), "Общие");
    tabs_->setCurrentIndex(page);
    auto *ok = new QPushButton("OK", this);
    cancel_ = new QPushButton("Отмена", this);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel_);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(tabs_);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        takeGeneral();
        general_.apply(layout_);
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CPrefsSheet::~CPrefsSheet() = default;

int CPrefsSheet::run() { return ui::RunModal(*this); }

QWidget *CPrefsSheet::librariesPage() {
    auto *page = new QWidget(this);
    auto *add = new QPushButton("&Добавить", page);
    remove_ = new QPushButton("&Удалить", page);
    default_ = new QPushButton("Цель по-&умолчанию", page);
    // The focus that goes to a list's own button keeps the button usable: the click that took
    // the focus is to act on the remembered line.
    libraryList_ = new FocusList(page, [this] {
        if (QApplication::focusWidget() == remove_) {
            libraries_.rememberedLibrary = libraries_.library;
            return;
        }
        libraries_.libraryFocusLost();
        showLibraryButtons();
    });
    targetList_ = new FocusList(page, [this] {
        if (QApplication::focusWidget() == default_) {
            libraries_.rememberedTarget = libraries_.target;
            return;
        }
        libraries_.targetFocusLost();
        showLibraryButtons();
    });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Библиотеки:", page));
    layout->addWidget(libraryList_);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove_);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(new QLabel("Цели:", page));
    layout->addWidget(targetList_);
    layout->addWidget(default_);
    showLibraries();
    connect(libraryList_, &QListWidget::currentRowChanged, this, [this](int row) {
        libraries_.selectLibrary(row);
        showLibraries();
    });
    connect(targetList_, &QListWidget::currentRowChanged, this, [this](int row) {
        libraries_.selectTarget(row);
        showLibraryButtons();
    });
    connect(add, &QPushButton::clicked, this, [this] { addLibraries(); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        libraries_.remove([this](const std::string &question) {
            return ui::MessageBox(this, windowTitle().toStdString(), question, ui::kYesNo) ==
                   ui::kYes;
        });
        showLibraries();
    });
    connect(default_, &QPushButton::clicked, this, [this] {
        libraries_.toggleDefault();
        showLibraries();
    });
    remove_->setEnabled(false);
    default_->setEnabled(false);
    return page;
}

// The lists from the model: the default target bold, the others of an unselected library grey.
void CPrefsSheet::showLibraries() {
    const QSignalBlocker quietLibraries(libraryList_), quietTargets(targetList_);
    if (libraryList_->count() != int(libraries_.libraries.size())) {
        libraryList_->clear();
        for (LIB_INFO *lib : libraries_.libraries)
            libraryList_->addItem(QString::fromStdString(lib->name));
    }
    targetList_->clear();
    for (size_t i = 0; i < libraries_.targets.size(); ++i) {
        auto *item =
            new QListWidgetItem(QString::fromStdString(libraries_.targets[i]->name), targetList_);
        QFont font = targetList_->font();
        font.setWeight(libraries_.isDefault(int(i)) ? QFont::ExtraBold : QFont::Normal);
        item->setFont(font);
        if (libraries_.grayed(int(i)))
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    }
    if (libraries_.target >= 0)
        targetList_->setCurrentRow(libraries_.target);
    showLibraryButtons();
}

void CPrefsSheet::showLibraryButtons() {
    remove_->setEnabled(libraries_.removeEnabled);
    default_->setEnabled(libraries_.defaultEnabled);
    default_->setText(text(libraries_.defaultText));
    if (libraries_.changed && cancel_)
        cancel_->setText("Закрыть");
}

void CPrefsSheet::addLibraries() {
    const std::vector<std::string> paths =
        ui::OpenFilesDialog(this, kvdbg::LoadString(61268), "Library Files|*.so||");
    for (const std::string &message : libraries_.add(paths))
        ui::MessageBox(this, windowTitle().toStdString(), message, ui::kOk);
    libraries_.changed = true;
    showLibraries();
}

QWidget *CPrefsSheet::generalPage() {
    auto *page = new QWidget(this);
    preserve_ = new QCheckBox("Сохранять &рабочее пространство (расположение окон и пр.)", page);
    autoOpen_ = new QCheckBox("&Открывать автоматически при добавлении новых записей", page);
    autoHide_ = new QCheckBox("&Закрывать по истечении", page);
    seconds_ = new QSpinBox(page);
    seconds_->setRange(0, 32767);
    copy_ = new QCheckBox("&Дублировать в файл", page);
    file_ = new QLineEdit(page);
    browse_ = new QPushButton("...", page);
    sizeLimit_ = new QSpinBox(page);
    sizeLimit_->setRange(0, 0x7FFFFFFF);
    stepToSource_ = new QCheckBox("Сразу после загрузки программы автоматически делать шаг к "
                                  "первой строке исходного текста",
                                  page);
    preserve_->setChecked(general_.preservePlacement);
    autoOpen_->setChecked(general_.autoOpen);
    autoHide_->setChecked(general_.autoHide);
    seconds_->setValue(int(general_.intervalSeconds));
    copy_->setChecked(general_.copyToFile);
    file_->setText(QString::fromStdString(general_.file));
    sizeLimit_->setValue(int(std::min<uint32_t>(general_.sizeLimit, 0x7FFFFFFF)));
    stepToSource_->setChecked(general_.stepToSource);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(preserve_);
    layout->addWidget(autoOpen_);
    auto *hide = new QHBoxLayout;
    hide->addWidget(autoHide_);
    hide->addWidget(seconds_);
    hide->addWidget(new QLabel("сек. после автооткрытия", page));
    layout->addLayout(hide);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(copy_);
    fileRow->addWidget(file_);
    fileRow->addWidget(browse_);
    layout->addLayout(fileRow);
    auto *size = new QHBoxLayout;
    auto *sizeLabel = new QLabel("Размер отображаемого &буфера", page);
    sizeLabel->setBuddy(sizeLimit_);
    size->addWidget(sizeLabel);
    size->addWidget(sizeLimit_);
    size->addWidget(new QLabel("строк", page));
    layout->addLayout(size);
    layout->addWidget(stepToSource_);
    layout->addStretch();
    showGeneralEnables();
    copy_->setEnabled(false); // the file copy cannot be switched in this version
    connect(autoOpen_, &QCheckBox::toggled, this, [this](bool on) {
        general_.autoOpen = on;
        showGeneralEnables();
    });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QString(), QString(), "All files (*.*);;Text files (*.txt);;Log files (*.log)");
        if (!path.isEmpty())
            file_->setText(path);
    });
    return page;
}

void CPrefsSheet::showGeneralEnables() {
    autoHide_->setEnabled(general_.hideEnabled());
    seconds_->setEnabled(general_.hideEnabled());
    seconds_->setReadOnly(!general_.hideEnabled());
    file_->setEnabled(general_.fileEnabled());
    file_->setReadOnly(!general_.fileEnabled());
    browse_->setEnabled(general_.fileEnabled());
}

void CPrefsSheet::takeGeneral() {
    general_.preservePlacement = preserve_->isChecked();
    general_.autoOpen = autoOpen_->isChecked();
    general_.autoHide = autoHide_->isChecked();
    general_.intervalSeconds = uint32_t(seconds_->value());
    general_.copyToFile = copy_->isChecked();
    general_.file = file_->text().toStdString();
    general_.sizeLimit = uint32_t(sizeLimit_->value());
    general_.stepToSource = stepToSource_->isChecked();
}
