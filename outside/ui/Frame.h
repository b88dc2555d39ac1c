// The multiple-document main frame: menus and a toolbar built from command numbers, keys from
// the text after a menu item's tab, a status bar of panes, numbered timers, messages posted
// from any thread, and the update of every command's enabled state while the frame is idle.
//
// A derived frame answers `onCommand`, `commandEnabled`, `onMessage` and `onTimer`; a closing
// frame asks `onClose` first.
#pragma once

#include <QMainWindow>
#include <QPoint>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QTimer;

namespace ui {

// One item of a menu: a command number and its text ("&Run\tF5"), or a separator (id 0).
struct MenuItem {
    int id;
    const char *text;
};

class Frame : public QMainWindow {
public:
    Frame();
    ~Frame() override;

    // A popup of the menu bar; returns it so that a caller can fill it later.
    QMenu *addMenu(const std::string &title, const std::vector<MenuItem> &items);
    QAction *action(int id);
    // The action of a command, made on first use (a menu item built at run time).
    QAction *command(int id, const std::string &text);
    // The toolbar: command numbers, 0 a separator.
    void setToolbar(const std::vector<int> &ids);
    // Another key for a command ("Ctrl+Insert").
    void addAccelerator(const std::string &keys, int id);
    // The status bar: the message pane and the fixed panes after it.
    void setMessageText(const std::string &text);
    std::string messageText() const;
    void addPane(int id, const std::string &widest);
    void setPaneText(int id, const std::string &text);
    QMdiArea *mdiArea() { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }

    // Thread-safe: the message reaches `onMessage` on the frame's thread.
    void post(int message, uintptr_t wParam, std::unique_ptr<char[]> text);

    // Numbered timers; setting a running timer again restarts it.
    bool setTimer(int id, int milliseconds, bool once = false);
    // True when the timer was running.
    bool killTimer(int id);
    bool timerRunning(int id) const;

    // Runs every command's enabled rule now, and the check rule of the checkable ones.
    void updateCommands();
    // Runs a command as its menu item would, when it is enabled.
    void runCommand(int id);

    // A popup menu of commands (id 0 a separator), as a view's context menu shows it with the
    // frame as the command target: a command the frame has an action for appears as that action;
    // any other appears with its text, the keys after the tab shown but bound to nothing, so that
    // a popup never takes a key from the frame. Enabled and check marks follow the frame's rules;
    // a chosen item runs through runCommand. The caller owns the menu.
    QMenu *makePopup(const std::vector<MenuItem> &items);
    // Shows the popup at a point of the screen until an item is chosen or it is dismissed.
    void showPopup(const std::vector<MenuItem> &items, const QPoint &at);

protected:
    virtual void onCommand(int id) = 0;
    virtual bool commandEnabled(int id) = 0;
    virtual void onMessage(int message, uintptr_t wParam, std::unique_ptr<char[]> text) = 0;
    virtual void onTimer(int id) = 0;
    // False keeps the frame open.
    virtual bool onClose() { return true; }
    // Whether a command's item in a popup carries a check mark.
    virtual bool commandChecked(int) { return false; }

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(int id, const char *text);

    QMdiArea *mdi_;
    QToolBar *toolbar_ = nullptr;
    QLabel *message_;
    std::map<int, QAction *> actions_;
    std::map<int, QLabel *> panes_;
    std::map<int, QTimer *> timers_;
    QTimer *idle_;
};

} // namespace ui
