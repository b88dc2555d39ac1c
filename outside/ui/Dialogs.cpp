// The dialogs over Qt Widgets.
#include "outside/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QVBoxLayout>

namespace ui {
namespace {

// Not owned: only the pointer is kept, so the pointed-to object must outlive every dialog call
// made while it is installed. Null means real dialogs.
const TestResponses *gResponses = nullptr;

QString text(const std::string &s) { return QString::fromStdString(s); }

// "name|pattern|name|pattern||" as Qt's "name (pattern);;..." with ';' between patterns.
QString qtFilter(const std::string &filter) {
    // "Images|*.png;*.jpg|All|*.*||" splits into Images, *.png;*.jpg, All, *.* and two empty
    // parts. The empty name at index 4 stops the loop, giving "Images (*.png *.jpg);;All (*.*)". A
    // last name with no pattern after it is dropped.
    QStringList parts = text(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;");
}

} // namespace

// Passing null brings the real dialogs back. Each function tests its own callback as well, so a
// partly filled set replaces only some dialogs.
void SetTestResponses(const TestResponses *responses) { gResponses = responses; }
const TestResponses *InstalledTestResponses() { return gResponses; }

int MessageBox(QWidget *parent, const std::string &title, const std::string &message, int buttons) {
    if (gResponses && gResponses->box)
        return gResponses->box(message, buttons);
    QMessageBox box(buttons == kOk ? QMessageBox::Information : QMessageBox::Question, text(title),
                    text(message), QMessageBox::NoButton, parent);
    if (buttons == kOk)
        box.setStandardButtons(QMessageBox::Ok);
    else if (buttons == kYesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const int result = box.exec();
    // OK has no result of its own: it falls through to kYes, like Yes.
    return result == QMessageBox::No ? kNo : result == QMessageBox::Cancel ? kCancel : kYes;
}

std::string OpenFileDialog(QWidget *parent, const std::string &filter) {
    if (gResponses && gResponses->file)
        return gResponses->file(filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), qtFilter(filter))
        .toStdString();
}

std::vector<std::string> OpenFilesDialog(QWidget *parent, const std::string &title,
                                         const std::string &filter) {
    std::vector<std::string> paths;
    // The file callback yields one path, so this route returns at most one entry. An empty path
    // counts as cancelled and gives an empty vector.
    if (gResponses && gResponses->file) {
        if (std::string path = gResponses->file(filter); !path.empty())
            paths.push_back(std::move(path));
        return paths;
    }
    for (const QString &path :
         QFileDialog::getOpenFileNames(parent, text(title), QString(), qtFilter(filter)))
        paths.push_back(path.toStdString());
    return paths;
}

int ChooseItem(QWidget *parent, const std::string &title, const std::string &label,
               const std::vector<std::string> &items) {
    if (gResponses && gResponses->item)
        return gResponses->item(items);
    QStringList list;
    for (const std::string &item : items)
        list << text(item);
    bool ok = false;
    // The list is not editable and starts on item 0, so the accepted text is one of the items and
    // indexOf can turn it back into an index. Equal items give the index of the first; cancelling
    // gives -1.
    const QString chosen =
        QInputDialog::getItem(parent, text(title), text(label), list, 0, false, &ok);
    return ok ? int(list.indexOf(chosen)) : -1;
}

// Qt stacks override cursors, so nested instances work as long as each push here is matched by the
// pop in the destructor.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

bool LoadQtTranslation(const std::string &language) {
    // Set only after a successful install, so a failed load can be tried again. Once set, later
    // calls return true without looking at the language.
    static bool loaded = false;
    if (loaded)
        return true;
    // installTranslator does not take ownership; the application object as parent keeps the
    // translator alive and deletes it at the end.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QString::fromStdString("qtbase_" + language),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    loaded = QCoreApplication::installTranslator(translator);
    return loaded;
}

int RunModal(QDialog &dialog) {
    // Both widgets are recorded before exec, which moves the focus. QPointer turns null if a
    // widget is destroyed while the dialog runs, so the checks below skip it.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> window =
        QApplication::activeWindow() ? QApplication::activeWindow() : dialog.parentWidget();
    const int result = dialog.exec();
    if (window) {
        window->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

// The label is built with dialog_ as its parent, so dialog_ must be declared before text_ in the
// class.
TextDialog::TextDialog(QWidget *parent, const std::string &title, const std::string &explanation)
    : dialog_(new QDialog(parent)), text_(new QLabel(dialog_)) {
    dialog_->setWindowTitle(text(title));
    dialog_->setModal(true);
    auto *layout = new QVBoxLayout(dialog_);
    layout->addWidget(new QLabel(text(explanation), dialog_));
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(text_);
}

// Deleting the dialog also deletes its child labels and layout.
TextDialog::~TextDialog() { delete dialog_; }

void TextDialog::setText(const std::string &line) { text_->setText(text(line)); }

void TextDialog::runModal() {
    // Tells end() that exec is in progress; exec blocks, so end() has to be called from an event
    // handled inside its loop.
    running_ = true;
    dialog_->exec();
    running_ = false;
}

void TextDialog::hide() { dialog_->hide(); }

void TextDialog::end() {
    // Outside runModal this does nothing. Inside it, done(0) closes the dialog and lets exec
    // return.
    if (running_)
        dialog_->done(0);
}

} // namespace ui
