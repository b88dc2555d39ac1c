// The main frame over QMainWindow and QMdiArea. Posted messages travel as custom events, which
// Qt queues thread-safely for the frame's thread.
#include "outside/ui/Frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace ui {
namespace {

const QEvent::Type kPostedType = QEvent::Type(QEvent::registerEventType());

class PostedEvent : public QEvent {
public:
    PostedEvent(int message, uintptr_t wParam, std::unique_ptr<char[]> text)
        : QEvent(kPostedType), message(message), wParam(wParam), text(std::move(text)) {}
    int message;
    uintptr_t wParam;
    std::unique_ptr<char[]> text;
};

// The class library's key names as Qt spells them.
QKeySequence keysOf(std::string keys) {
    const size_t brk = keys.find("Break");
    if (brk != std::string::npos)
        keys.replace(brk, 5, "Pause");
    return QKeySequence(QString::fromStdString(keys));
}

} // namespace

Frame::Frame() : mdi_(new QMdiArea(this)), message_(new QLabel(this)), idle_(new QTimer(this)) {
    setCentralWidget(mdi_);
    statusBar()->addWidget(message_, 1);
    connect(idle_, &QTimer::timeout, this, [this] { updateCommands(); });
    idle_->start(200);
}

Frame::~Frame() = default;

QAction *Frame::makeAction(int id, const char *text) {
    auto found = actions_.find(id);
    if (found != actions_.end())
        return found->second;
    std::string label = text;
    std::string keys;
    const size_t tab = label.find('\t');
    if (tab != std::string::npos) {
        keys = label.substr(tab + 1);
        label.erase(tab);
    }
    auto *action = new QAction(QString::fromStdString(label), this);
    if (!keys.empty()) {
        action->setShortcut(keysOf(keys));
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    addAction(action);
    actions_[id] = action;
    return action;
}

QMenu *Frame::addMenu(const std::string &title, const std::vector<MenuItem> &items) {
    QMenu *menu = menuBar()->addMenu(QString::fromStdString(title));
    for (const MenuItem &item : items) {
        if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(makeAction(item.id, item.text));
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { updateCommands(); });
    return menu;
}

QAction *Frame::command(int id, const std::string &text) {
    QAction *made = makeAction(id, text.c_str());
    made->setText(QString::fromStdString(text));
    return made;
}

QAction *Frame::action(int id) {
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void Frame::setToolbar(const std::vector<int> &ids) {
    if (!toolbar_)
        toolbar_ = addToolBar("toolbar");
    toolbar_->clear();
    for (int id : ids) {
        if (id == 0)
            toolbar_->addSeparator();
        else if (QAction *a = action(id))
            toolbar_->addAction(a);
    }
}

void Frame::addAccelerator(const std::string &keys, int id) {
    auto *shortcut = new QShortcut(keysOf(keys), this);
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, id] { runCommand(id); });
}

void Frame::setMessageText(const std::string &text) {
    message_->setText(QString::fromStdString(text));
}

std::string Frame::messageText() const { return message_->text().toStdString(); }

void Frame::addPane(int id, const std::string &widest) {
    auto *pane = new QLabel(this);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromStdString(widest)));
    statusBar()->addPermanentWidget(pane);
    panes_[id] = pane;
}

void Frame::setPaneText(int id, const std::string &text) {
    auto found = panes_.find(id);
    if (found != panes_.end())
        found->second->setText(QString::fromStdString(text));
}

void Frame::post(int message, uintptr_t wParam, std::unique_ptr<char[]> text) {
    QCoreApplication::postEvent(this, new PostedEvent(message, wParam, std::move(text)));
}

bool Frame::setTimer(int id, int milliseconds, bool once) {
    QTimer *&timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { onTimer(id); });
    }
    timer->setSingleShot(once);
    timer->start(milliseconds);
    return true;
}

bool Frame::killTimer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end() || !found->second->isActive())
        return false;
    found->second->stop();
    return true;
}

bool Frame::timerRunning(int id) const {
    auto found = timers_.find(id);
    return found != timers_.end() && found->second->isActive();
}

void Frame::updateCommands() {
    for (auto &[id, action] : actions_) {
        action->setEnabled(commandEnabled(id));
        if (action->isCheckable())
            action->setChecked(commandChecked(id));
    }
}

void Frame::runCommand(int id) {
    if (commandEnabled(id))
        onCommand(id);
    updateCommands();
}

QMenu *Frame::makePopup(const std::vector<MenuItem> &items) {
    auto *menu = new QMenu(this);
    for (const MenuItem &item : items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction *entry = action(item.id);
        if (!entry) {
            entry = menu->addAction(QString::fromUtf8(item.text));
            const int id = item.id;
            connect(entry, &QAction::triggered, this, [this, id] { runCommand(id); });
        } else {
            menu->addAction(entry);
        }
        entry->setEnabled(commandEnabled(item.id));
        const bool checked = commandChecked(item.id);
        if (checked || entry->isCheckable()) {
            entry->setCheckable(checked);
            entry->setChecked(checked);
        }
    }
    return menu;
}

void Frame::showPopup(const std::vector<MenuItem> &items, const QPoint &at) {
    std::unique_ptr<QMenu> menu(makePopup(items));
    menu->exec(at);
}

bool Frame::event(QEvent *event) {
    if (event->type() == kPostedType) {
        auto *posted = static_cast<PostedEvent *>(event);
        onMessage(posted->message, posted->wParam, std::move(posted->text));
        updateCommands();
        return true;
    }
    return QMainWindow::event(event);
}

void Frame::closeEvent(QCloseEvent *event) {
    if (onClose())
        event->accept();
    else
        event->ignore();
}

} // namespace ui
